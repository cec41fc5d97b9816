#pragma once

#include <QHash>
#include <QString>

#include <stdexcept>

class QImage;
class QPainter;

namespace tavro {

// Learner photos: <admin_data_path>\fotos\<admission number>.bmp, .jpg or .gif, the first of
// that order counting. The learner is current_learner_number's. Nothing here writes photos.

// A window's picture box, as the photo routines fill it; the windows that show photos
// implement it over their own control.
class picture_control {
public:
    virtual ~picture_control() = default;
    // A null image clears the picture.
    virtual void set_picture(const QImage& picture) = 0;
    // Whether the picture is stretched to the control's own size.
    virtual void set_stretch(bool stretch) = 0;
};

// A photo file that exists but cannot be read as a picture.
class photo_error : public std::runtime_error {
public:
    explicit photo_error(const QString& path);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The photo file of the current learner as show_learner_photo finds it (the fotos folder,
// else the same path in upper case, else the current folder); empty text when there is none.
QString learner_photo_file();
// The same for an admission number given as its whole digits.
QString learner_photo_file(const QString& number_text);
// The photo of the learner with the admission digits: a null image when there is none.
// Throws photo_error for an unreadable file.
QImage learner_photo(const QString& number_text);

// The photos of many learners as learner_photo finds them, from one listing of the photo
// folder taken when it is made: a print job of a whole grade lists the folder once instead of
// once a learner.
class learner_photo_folder {
public:
    learner_photo_folder();
    // As learner_photo: a null image when there is none; throws photo_error.
    QImage photo(const QString& number_text) const;

private:
    QString m_folder;                // as learner_photo_file prefixes it
    QString m_host_folder;           // the same on the host, resolved once
    QHash<QString, QString> m_files; // lower-case name to the name as listed
};

// Shows the current learner's photo stretched in the control and gives True; without one the
// control is left empty and False comes back. Throws photo_error for an unreadable file.
bool show_learner_photo(picture_control& control);

// Draws the current learner's photo stretched into the rectangle (in the painter's current
// units) and gives True; False, drawing nothing, when there is none. Throws photo_error for an
// unreadable file.
bool print_learner_photo(QPainter& printer, double x, double y, double width, double height);

} // namespace tavro
