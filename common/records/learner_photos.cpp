/*
 * Finds a learner's picture by joining folder, number and extension, and loads it with QImage for
 * a window, a printer or a caller. Single lookups go through first_photo and test the disk on each
 * call, while learner_photo_folder answers from a hash filled in its constructor, so a file added
 * later is not seen by that object. A missing file gives an empty path or a null image; a file
 * that is found but does not load throws photo_error.
 */
#include "common/records/learner_photos.h"

#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/text_helpers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace tavro {

namespace {

// The order here is the precedence in both lookups: with 12.bmp and 12.jpg side by side, 12.bmp is
// taken.
constexpr const char* photo_extensions[] = {".bmp", ".jpg", ".gif"};

// The first of the learner's photo files in the folder (a folder of "" is the current one).
QString first_photo(const QString& folder, const QString& number_text)
{
    const QString name = folder + number_text;
    for (const char* extension : photo_extensions) {
        const QString path = name + QLatin1String(extension);
        if (file_exists(path))
            return path;
    }
    return QString();
}

QString photo_folder()
{
    return admin_data_path + QStringLiteral("\\fotos");
}

// The folder the lookup uses, with its backslash: the fotos folder, else the same path in upper
// case, else the current one (empty text).
QString photo_folder_prefix()
{
    if (folder_exists(photo_folder()))
        return photo_folder() + u'\\';
    if (folder_exists(to_upper_text(photo_folder())))
        return to_upper_text(photo_folder()) + u'\\';
    return QString();
}

QImage load_photo(const QString& path)
{
    QImage image;
    // A path that has no host form is reported the same way as a file that does not decode.
    const auto host = host_path(path);
    if (!host || !image.load(*host))
        throw photo_error(path);
    return image;
}

} // namespace

photo_error::photo_error(const QString& path)
    : std::runtime_error(QStringLiteral("%1: not a picture").arg(path).toStdString()), m_path(path)
{
}

QString learner_photo_file()
{
    return learner_photo_file(single_text(current_learner_number).trimmed());
}

QString learner_photo_file(const QString& number_text)
{
    return first_photo(photo_folder_prefix(), number_text);
}

QImage learner_photo(const QString& number_text)
{
    const QString path = learner_photo_file(number_text);
    return path.isEmpty() ? QImage() : load_photo(path);
}

learner_photo_folder::learner_photo_folder() : m_folder(photo_folder_prefix())
{
    // The prefix ends in a backslash, which is dropped for the listing; an empty prefix stands for
    // the current folder, which has to be named here.
    const QString folder = m_folder.isEmpty() ? current_folder() : m_folder.chopped(1);
    m_host_folder = host_path(folder).value_or(QString());
    // Names are found without regard to letter case, as file_exists finds them.
    for (const QString& name : list_files(folder))
        m_files.insert(name.toLower(), name);
}

QImage learner_photo_folder::photo(const QString& number_text) const
{
    for (const char* extension : photo_extensions) {
        const auto found = m_files.constFind((number_text + QLatin1String(extension)).toLower());
        if (found == m_files.cend())
            continue;
        QImage image;
        // The name is opened as it was listed, since the host may tell letter case apart: 12.JPG
        // is found under the key 12.jpg but opened as 12.JPG.
        if (!image.load(m_host_folder + u'/' + *found))
            throw photo_error(m_folder + *found);
        return image;
    }
    return QImage();
}

bool show_learner_photo(picture_control& control)
{
    const QString path = learner_photo_file();
    if (path.isEmpty()) {
        // Clears whatever picture the control held for the learner shown before; its stretch
        // setting is not touched.
        control.set_picture(QImage());
        return false;
    }
    control.set_picture(load_photo(path));
    control.set_stretch(true);
    return true;
}

bool print_learner_photo(QPainter& printer, double x, double y, double width, double height)
{
    // Looks in the fotos folder alone, without the fallbacks of photo_folder_prefix.
    const QString path = first_photo(photo_folder() + u'\\', single_text(current_learner_number).trimmed());
    if (path.isEmpty())
        return false;
    printer.drawImage(QRectF(x, y, width, height), load_photo(path));
    return true;
}

} // namespace tavro
