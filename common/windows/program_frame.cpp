/*
 * Builds the parts a main window is made of: a drawn icon, a central widget holding the MDI area
 * over a progress bar, the maximised state and the child windows. The frame area is built once for
 * a frame, since it replaces the central widget and registers its bar as the shared one. Qt's
 * parent links own what is created here, so nothing needs deleting by hand.
 */
#include "common/windows/program_frame.h"

#include "common/windows/progress_bar.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tavro {

QIcon program_icon(const QColor& top, const QColor& bottom, const QColor& edge, QChar letter)
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, size);
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.setBrush(gradient);
        // The edge thickens more slowly than the icon grows: 1.5 pixels at 16, 2.5 at 32 and 4.5
        // at 64, so it still shows at the smallest size.
        painter.setPen(QPen(edge, size / 16.0 + 0.5));
        painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size * 2 / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(letter));
        // Painting must end before the pixmap is handed on, as the painter still holds it until
        // then.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void use_program_icon(QMainWindow* frame, const QIcon& icon)
{
    frame->setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
}

frame_area make_frame_area(QMainWindow* frame)
{
    frame_area area;
    auto* central = new QWidget(frame);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    area.mdi_area = new QMdiArea(central);
    area.mdi_area->setObjectName(QStringLiteral("mdi_area"));
    area.mdi_area->setBackground(QColor(0, 128, 128));
    // A window that closes hands the front to the one the user came from, not to the first.
    area.mdi_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Only the MDI area has a stretch factor, so it takes the height left over, and all of it
    // while the bar is hidden.
    layout->addWidget(area.mdi_area, 1);
    area.ProgressBar1 = new QProgressBar(central);
    area.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    area.ProgressBar1->setTextVisible(false);
    area.ProgressBar1->hide();
    layout->addWidget(area.ProgressBar1);
    frame->setCentralWidget(central);
    set_progress_bar(area.ProgressBar1);
    return area;
}

void fill_screen(QMainWindow* frame)
{
    if (const QScreen* screen = frame->screen())
        frame->resize(screen->availableGeometry().size());
    // Adding the flag to the present state keeps the other state bits as they are.
    frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
}

QMdiSubWindow* add_mdi_child(QMdiArea* area, QWidget* child, Qt::WindowFlags flags)
{
    QMdiSubWindow* sub = area->addSubWindow(child, Qt::SubWindow | flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    return sub;
}

} // namespace tavro
