#pragma once

#include "platform/record_layout.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

namespace tavro {

// The host user's name, or empty text when it cannot be read.
QString windows_user_name();

// The items that fill_list_wrapped puts into its list box: one a line, a line longer than the
// width cut into pieces of at most the width, an empty item for each empty line between lines.
// The routine consumes the caller's text; a width below 1 is taken as 1.
QStringList wrapped_list_items(QString& text, int width);

// Asks before an irreversible change: True when the user answered Yes (the caller stops to
// back up first), False for No (go on).
bool warn_irreversible_change();

// The notification-area icon record. Windows kept it as an 88-byte call record; here the
// window and icon are Qt's, and the tip keeps its 64 single-byte characters.
inline constexpr std::int32_t notify_icon_data_size = 88;
inline constexpr std::int32_t notify_icon_message = 1; // flags: the callback message is set
inline constexpr std::int32_t notify_icon_icon = 2;    // the icon is set
inline constexpr std::int32_t notify_icon_tip = 4;     // the tip is set

struct notify_icon_data {
    std::int32_t size = 0;
    QWidget* window = nullptr;
    std::int32_t icon_id = 0;
    std::int32_t flags = 0;
    std::int32_t callback_message = 0;
    QIcon icon;
    fixed_text<64> tip{}; // the tip text, a NUL, then blanks; cut to 64 characters

    // The tip's characters before its NUL.
    QString tip_text() const;
};

void make_tray_icon_data(notify_icon_data& record, QWidget* window, std::int32_t icon_id, std::int32_t flags,
                         std::int32_t callback_message, const QIcon& icon, const QString& tip);

// Creates every missing folder along a suite path; a blank path does nothing. False when a
// level could not be created, which the caller handles.
bool make_folder_path(const QString& path);

} // namespace tavro
