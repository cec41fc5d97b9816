/*
 * Builds the program's main frame, opens the splash and the data-path window as MDI children, and
 * ends the program when the frame closes. The constructor records the frame in running_frame,
 * which instance() returns until the destructor clears it. Form_Load is a separate step after
 * construction and brings up the splash; both child windows go through add_child.
 */
#include "setup/startup.h"

#include "common/services/window_helpers.h"
#include "common/windows/program_frame.h"
#include "common/windows/progress_bar.h"
#include "platform/program_runner.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"

#include <QCloseEvent>
#include <QColor>
#include <QIcon>
#include <QMdiSubWindow>

namespace tavro::setup {

namespace {

startup* running_frame = nullptr;

} // namespace

startup::startup(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("startup"));
    running_frame = this;
    setWindowTitle(frame_caption());
    use_program_icon(this,
                     program_icon(QColor(96, 128, 208), QColor(32, 48, 128), QColor(200, 216, 255), u'Q'));

    const frame_area area = make_frame_area(this);
    mdi_area = area.mdi_area;
    ProgressBar1 = area.ProgressBar1;
}

startup::~startup()
{
    // ProgressBar1 belongs to this frame, so the shared pointer to it is cleared before the
    // frame's widgets go.
    set_progress_bar(nullptr);
    // Clears the pointer only if it still names this frame; a frame constructed later has replaced
    // it and stays registered.
    if (running_frame == this)
        running_frame = nullptr;
}

startup* startup::instance()
{
    return running_frame;
}

QString startup::frame_caption()
{
    return QStringLiteral("QUORIN-LINK - KORVANDIS - SCHOOL ADMINISTRATION SOLUTIONS (") +
           windows_user_name() + u')';
}

void startup::Form_Load()
{
    fill_screen(this);
    auto* splash = new briskel_splash;
    add_child(splash, Qt::FramelessWindowHint);
    splash->Form_Load();
}

QMdiSubWindow* startup::add_child(QWidget* child, Qt::WindowFlags flags)
{
    return add_mdi_child(mdi_area, child, flags);
}

netwerk_data_gidse* startup::show_data_path_window()
{
    auto* window = new netwerk_data_gidse;
    QMdiSubWindow* sub =
        add_child(window, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixes the subwindow at the size it has after being added, before the window's own Form_Load
    // runs.
    sub->setFixedSize(sub->size());
    window->Form_Load();
    return window;
}

void startup::closeEvent(QCloseEvent* event)
{
    // Closing the frame unloads the data-path window, which ends the program.
    event->accept();
    end_program(0);
}

} // namespace tavro::setup
