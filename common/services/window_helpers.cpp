/*
 * Small independent services for windows: finding the login's user name, cutting text into list
 * lines, asking before an irreversible change, filling the tray icon record and making folders.
 * They keep no state between calls and need no order among themselves. Two of them write into the
 * caller's object: wrapped_list_items uses up its text and make_tray_icon_data overwrites its
 * record.
 */
#include "common/services/window_helpers.h"

#include "common/services/language.h"
#include "common/services/running_check.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tavro {

QString windows_user_name()
{
    // The login's name, as the session reports it; the account database when it does not.
    const QString user = qEnvironmentVariable("USER").trimmed();
    if (!user.isEmpty())
        return user;
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // The name found points into buffer, so it is converted before buffer goes. A zero result with
    // found still null means no such account, and a record too large for the buffer is an error;
    // both end in empty text.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString();
}

QStringList wrapped_list_items(QString& text, int width)
{
    QStringList items;
    if (text.trimmed().isEmpty())
        return items;
    // Without a positive width no characters would leave the text and the loop would not end.
    width = std::max(width, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.endsWith(u'\n'))
        text.append(u'\n');

    int line_ends = 0;
    // With width 4, "abcdef\n\ngh" gives "abcd", "ef", an empty item and "gh". The first line end
    // after a piece only closes that line; each further one adds an empty item. The last "\n"
    // stays in the text.
    while (text.contains(u'\n') && text != QLatin1String("\n")) {
        if (text.startsWith(u'\n')) {
            if (++line_ends > 1)
                items.append(QString());
            text.remove(0, 1);
        } else {
            line_ends = 0;
            const qsizetype n = std::min<qsizetype>(text.indexOf(u'\n'), width);
            items.append(text.left(n));
            text.remove(0, n);
        }
    }
    return items;
}

bool warn_irreversible_change()
{
    const QString text = in_language(
        QStringLiteral("HIERDIE FUNKSIE GAAN ONOMKEERBARE VERANDERINGS AAN U DATA AANBRING !!!\r\n\r\n"
                       "WIL U EERS 'N RUGSTEUN MAAK OF HIERDIE FUNKSIE KANSELLEER ?"),
        QStringLiteral("THIS FUNCTION WILL MAKE IRRECOVERABLE CHANGES TO YOUR DATA !!!\r\n\r\n"
                       "DO YOU WISH TO BACKUP FIRST OR CANCEL THIS FUNCTION ?"));
    return message_box(text, dialog_buttons::yes_no, dialog_icon::critical) == dialog_answer::yes;
}

QString notify_icon_data::tip_text() const
{
    return text_before_nul(tip.get());
}

void make_tray_icon_data(notify_icon_data& record, QWidget* window, std::int32_t icon_id, std::int32_t flags,
                         std::int32_t callback_message, const QIcon& icon, const QString& tip)
{
    // A fresh record first, so nothing from an earlier use of it stays behind.
    record = notify_icon_data{};
    record.size = notify_icon_data_size;
    record.window = window;
    record.icon_id = icon_id;
    record.flags = flags;
    record.callback_message = callback_message;
    record.icon = icon;
    record.tip.set(tip + QChar(0));
}

bool make_folder_path(const QString& path)
{
    if (path.trimmed().isEmpty())
        return true;
    return create_folder_path(path);
}

} // namespace tavro
