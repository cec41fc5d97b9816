#include "backup/startup.h"

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/backup_start.h"
#include "backup/sk0_floating.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/window_helpers.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"

#include <QIcon>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace tavro::backup {

namespace {

startup* running_frame = nullptr;
QPointer<sk0_floating> running_launcher;

} // namespace

QIcon backup_icon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, size);
        gradient.setColorAt(0, QColor(255, 160, 64));
        gradient.setColorAt(1, QColor(160, 72, 0));
        painter.setBrush(gradient);
        painter.setPen(QPen(QColor(255, 224, 192), size / 16.0 + 0.5));
        painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size * 2 / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("B"));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

startup::startup(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("startup"));
    running_frame = this;
    setWindowTitle(frame_design_caption());
    setWindowIcon(backup_icon());
    mdi_area = new QMdiArea(this);
    mdi_area->setObjectName(QStringLiteral("mdi_area"));
    mdi_area->setBackground(bgr_colour(0x00808000));
    setCentralWidget(mdi_area);
}

startup::~startup()
{
    if (running_frame == this)
        running_frame = nullptr;
}

startup* startup::instance()
{
    return running_frame;
}

void startup::Form_Load()
{
    if (const QScreen* screen = this->screen())
        resize(screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    setWindowTitle(frame_design_caption() + QStringLiteral(" (") + windows_user_name() + u')');
    windows_name = fix_number_separators();

    auto* splash = new backup_splash;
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

sk0_floating* startup::launcher() const
{
    return running_launcher;
}

} // namespace tavro::backup
