#pragma once

namespace tavro {

struct notify_icon_data;

enum class notify_icon_action { add, modify, remove };

// Adds, changes or removes the notification-area icon of a record filled by
// make_tray_icon_data. An icon belongs to its window and goes with it; adding an icon that
// the window already shows under the same id fails, as removing one it does not show.
bool shell_notify_icon(notify_icon_action action, const notify_icon_data& record);

} // namespace tavro
