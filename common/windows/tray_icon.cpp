/*
 * Keeps notification-area icons as children of their window, under an object name made from the
 * record's icon id. The window's children are the only register: each action starts by looking the
 * icon up there, and fails when it finds one to add or none to change or remove.
 */
#include "common/windows/tray_icon.h"

#include "common/services/window_helpers.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace tavro {

namespace {

QString icon_name(const notify_icon_data& record)
{
    return QStringLiteral("tray_icon_%1").arg(record.icon_id);
}

QSystemTrayIcon* find_icon(const notify_icon_data& record)
{
    return record.window->findChild<QSystemTrayIcon*>(icon_name(record), Qt::FindDirectChildrenOnly);
}

void apply(QSystemTrayIcon* icon, const notify_icon_data& record)
{
    // Parts whose flag is not set stay as they are, so a change of the tip alone keeps the
    // picture.
    if (record.flags & notify_icon_icon)
        icon->setIcon(record.icon.isNull() ? record.window->windowIcon() : record.icon);
    if (record.flags & notify_icon_tip)
        icon->setToolTip(record.tip_text());
}

} // namespace

bool shell_notify_icon(notify_icon_action action, const notify_icon_data& record)
{
    if (!record.window)
        return false;
    QSystemTrayIcon* icon = find_icon(record);
    switch (action) {
    case notify_icon_action::add:
        if (icon)
            return false;
        icon = new QSystemTrayIcon(record.window);
        icon->setObjectName(icon_name(record));
        apply(icon, record);
        // Without a tray the icon is still made and kept, so later changes and removal find it.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            icon->show();
        return true;
    case notify_icon_action::modify:
        if (!icon)
            return false;
        apply(icon, record);
        return true;
    case notify_icon_action::remove:
        if (!icon)
            return false;
        delete icon;
        return true;
    }
    return false;
}

} // namespace tavro
