#include "common/services/settings_files.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <algorithm>

namespace tavro {

bool is_settings_text(const QByteArray& bytes)
{
    const qsizetype end = bytes.endsWith('\x1A') ? bytes.size() - 1 : bytes.size();
    qsizetype line = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            line = 0;
            continue;
        }
        if ((c < 0x20 && c != '\t') || ++line > longest_settings_line)
            return false;
    }
    return true;
}

namespace {

void tell_unreadable(const QString& path, const QString& afrikaans_tail, const QString& english_tail)
{
    message_box(in_language(QStringLiteral("DIE INSTELLINGSLÊER '") + path +
                                QStringLiteral("' KAN NIE GELEES WORD NIE: DIT IS NIE 'N TEKSLÊER VAN "
                                               "INSTELLINGS NIE.\r\n\r\n") +
                                afrikaans_tail,
                            QStringLiteral("THE SETTINGS FILE '") + path +
                                QStringLiteral("' CANNOT BE READ: IT IS NOT A TEXT FILE OF SETTINGS.\r\n\r\n") +
                                english_tail),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

void report_unreadable_settings_file(const QString& path)
{
    if (first_report_of(path, "settings"))
        tell_unreadable(path, QStringLiteral("DIE LÊER BLY SOOS DIT IS, EN NIKS DAARVAN WORD GEBRUIK NIE."),
                        QStringLiteral("THE FILE IS LEFT AS IT IS, AND NOTHING OF IT IS USED."));
}

std::optional<QByteArray> read_settings_file_keeping_copy(const QString& path)
{
    auto bytes = read_file(path);
    if (!bytes || is_settings_text(*bytes))
        return bytes;
    repair_on_reading copy(path);
    // Without a copy the user has been told why, and the writes that follow are the user's.
    if (copy.copy_aside() && first_report_of(path, "settings"))
        tell_unreadable(path,
                        QStringLiteral("NIKS DAARVAN WORD GEBRUIK NIE; DIT IS BEWAAR AS '") + copy.copy_path() +
                            QStringLiteral("'."),
                        QStringLiteral("NOTHING OF IT IS USED; IT IS KEPT AS '") + copy.copy_path() +
                            QStringLiteral("'."));
    return std::nullopt;
}

std::optional<QByteArray> read_settings_file(const QString& path)
{
    if (folder_exists(path))
        report_folder_in_the_way(path);
    auto bytes = read_file(path);
    if (bytes && !is_settings_text(*bytes)) {
        report_unreadable_settings_file(path);
        return std::nullopt;
    }
    return bytes;
}

} // namespace tavro
