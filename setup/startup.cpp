#include "setup/startup.h"

#include "common/services/window_helpers.h"
#include "common/windows/progress_bar.h"
#include "platform/program_runner.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tavro::setup {

namespace {

startup* running_frame = nullptr;

} // namespace

startup::startup(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("startup"));
    running_frame = this;
    setWindowTitle(frame_caption());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_area = new QMdiArea(central);
    mdi_area->setObjectName(QStringLiteral("mdi_area"));
    mdi_area->setBackground(QColor(0, 128, 128));
    layout->addWidget(mdi_area, 1);
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);
    setCentralWidget(central);
    set_progress_bar(ProgressBar1);
}

startup::~startup()
{
    set_progress_bar(nullptr);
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
    if (const QScreen* screen = this->screen())
        resize(screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* splash = new briskel_splash;
    add_child(splash, Qt::FramelessWindowHint);
    splash->Form_Load();
}

QMdiSubWindow* startup::add_child(QWidget* child, Qt::WindowFlags flags)
{
    QMdiSubWindow* sub = mdi_area->addSubWindow(child, Qt::SubWindow | flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    return sub;
}

netwerk_data_gidse* startup::show_data_path_window()
{
    auto* window = new netwerk_data_gidse;
    QMdiSubWindow* sub =
        add_child(window, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
