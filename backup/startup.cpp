/*
 * Builds the program's MDI frame and hands out the windows inside it. Form_Load shows the frame
 * and puts the splash in it; show_main_window and show_launcher add the other two. Two file-level
 * pointers carry the shared state: the running frame, set by the constructor, and the launcher,
 * held by a QPointer that turns null once that widget is destroyed.
 */
#include "backup/startup.h"

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/backup_start.h"
#include "backup/sk0_floating.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/window_helpers.h"
#include "common/windows/form_helpers.h"
#include "common/windows/program_frame.h"
#include "common/windows/window_look.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tavro::backup {

namespace {

startup* running_frame = nullptr;
QPointer<sk0_floating> running_launcher;

} // namespace

QIcon backup_icon()
{
    return program_icon(QColor(255, 160, 64), QColor(160, 72, 0), QColor(255, 224, 192), u'B');
}

startup::startup(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("startup"));
    running_frame = this;
    setWindowTitle(frame_design_caption());
    use_program_icon(this, backup_icon());
    mdi_area = new QMdiArea(this);
    mdi_area->setObjectName(QStringLiteral("mdi_area"));
    // Blue 80, green 80, red 0, which is teal.
    mdi_area->setBackground(bgr_colour(0x00808000));
    setCentralWidget(mdi_area);
}

startup::~startup()
{
    // Only the registered frame clears the pointer, so the end of another one leaves instance() as
    // it was.
    if (running_frame == this)
        running_frame = nullptr;
}

startup* startup::instance()
{
    return running_frame;
}

void startup::Form_Load()
{
    fill_screen(this);
    show();
    setWindowTitle(frame_design_caption() + QStringLiteral(" (") + windows_user_name() + u')');
    windows_name = fix_number_separators();

    auto* splash = new backup_splash;
    add_child(splash, Qt::FramelessWindowHint);
    splash->Form_Load();
}

QMdiSubWindow* startup::add_child(QWidget* child, Qt::WindowFlags flags)
{
    return add_mdi_child(mdi_area, child, flags);
}

backup_mnu* startup::show_main_window()
{
    auto* window = new backup_mnu;
    QMdiSubWindow* sub = add_child(window, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setFixedSize(sub->size());
    window->Form_Load();
    sub->show();
    centre_form(window);
    return window;
}

sk0_floating* startup::show_launcher()
{
    // Null on the first call and again after the launcher is destroyed; otherwise the existing
    // launcher is shown and raised, without a second load.
    if (!running_launcher) {
        auto* launcher = new sk0_floating;
        running_launcher = launcher;
        QMdiSubWindow* sub = add_child(launcher, Qt::FramelessWindowHint);
        sub->setFixedSize(sub->size());
        sub->move(3, 3);
        launcher->Form_Load();
    }
    running_launcher->parentWidget()->show();
    running_launcher->parentWidget()->raise();
    return running_launcher;
}

// Gives nullptr when there is no launcher; unlike show_launcher, it never makes one.
sk0_floating* startup::launcher() const
{
    return running_launcher;
}

} // namespace tavro::backup
