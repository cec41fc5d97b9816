/*
 * Builds widgets that the shell's windows share and gives a window first sight of its key presses.
 * The two make functions create their widgets under the given window, which owns them, and return
 * plain pointers that the caller can copy to its own members with hand_to. key_preview is a filter
 * on the whole application that hands on only the presses meant for its window.
 */
#include "ruvavo/shell/shell_helpers.h"

#include "common/windows/controls.h"
#include "common/windows/program_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QFrame>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace tavro {

QFont shell_font(int pixel_size, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QIcon ruvavo_icon()
{
    return program_icon(QColor(0, 150, 150), QColor(0, 80, 80), QColor(255, 192, 158), u'R');
}

password_panel make_password_panel(QWidget* window)
{
    password_panel p;
    p.ww_raam = new QFrame(window);
    p.ww_raam->setObjectName(QStringLiteral("ww_raam"));
    p.ww_raam->setFixedSize(300, 112);
    // The selector names this one frame. A plain QFrame rule would also reach the caption, since
    // QLabel derives from QFrame, and draw a border around it.
    p.ww_raam->setStyleSheet(QStringLiteral("QFrame#ww_raam { background: #f4f0e0; border: 2px solid #006060;"
                                            " border-radius: 10px; }"));
    p.ww_teks = make_label(p.ww_raam, QStringLiteral("ww_teks"), shell_font(14, true), QColor(0, 70, 70),
                           Qt::AlignCenter);
    p.ww_teks->setGeometry(10, 10, 280, 24);
    p.ww_data = new QLineEdit(p.ww_raam);
    p.ww_data->setObjectName(QStringLiteral("ww_data"));
    p.ww_data->setEchoMode(QLineEdit::Password);
    p.ww_data->setGeometry(30, 44, 180, 28);
    p.ww_ok = new QPushButton(QStringLiteral("OK"), p.ww_raam);
    p.ww_ok->setObjectName(QStringLiteral("ww_ok"));
    p.ww_ok->setGeometry(220, 44, 50, 28);
    return p;
}

window_header make_window_header(QWidget* window, int title_pixel_size)
{
    // Read once and not followed later, so the window needs its final width before this call. At a
    // width of 800 the date panel starts at 676 and ends at the right edge.
    const int width = window->width();
    auto* header = new QFrame(window);
    header->setObjectName(QStringLiteral("kop_raam"));
    header->setGeometry(0, 0, width, 76);
    header->setStyleSheet(QStringLiteral("QFrame#kop_raam { background: qlineargradient(x1:0, y1:0, x2:0, "
                                         "y2:1, stop:0 #006060, stop:1 #003838); }"));
    window_header h;
    h.admin_ops =
        make_label(header, QStringLiteral("admin_ops"), shell_font(title_pixel_size, true), Qt::white);
    h.admin_ops->setGeometry(12, 6, 420, 34);
    h.ops_ops1 = make_label(header, QStringLiteral("ops_ops1"), shell_font(13, true), QColor(255, 224, 160));
    h.ops_ops1->setGeometry(14, 44, 330, 22);
    h.dir_disp = make_label(header, QStringLiteral("dir_disp"), shell_font(12, true), QColor(128, 0, 128));
    h.dir_disp->setGeometry(350, 50, 170, 22);
    auto* date_panel = new QFrame(header);
    date_panel->setObjectName(QStringLiteral("datum_raam"));
    date_panel->setGeometry(width - 124, 0, 124, 76);
    h.ops_datum = make_label(date_panel, QStringLiteral("ops_datum"), shell_font(11, false), Qt::white);
    h.ops_datum->setGeometry(8, 8, 110, 15);
    h.ops_tyd = make_label(date_panel, QStringLiteral("ops_tyd"), shell_font(11, false), Qt::white);
    h.ops_tyd->setGeometry(8, 24, 110, 15);
    h.prg_version = make_label(date_panel, QStringLiteral("prg_version"), shell_font(11, false), Qt::white);
    h.prg_version->setGeometry(8, 40, 110, 15);
    return h;
}

// The window is the parent, so the filter goes when the window does. The application object must
// exist by then.
key_preview::key_preview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // The application sees each key press once, before the control it is meant for; a key
    // that a control ignores climbs to its parents, which must not handle it again.
    QCoreApplication::instance()->installEventFilter(this);
}

bool key_preview::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends a key press to the native window object before the widget. Passing over objects
    // that are no widgets keeps the handler from running twice for one press.
    if (event->type() != QEvent::KeyPress || !m_handler || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // isAncestorOf holds only within one window, so keys typed in a dialog opened from this window
    // are left alone.
    if (widget != m_window && !m_window->isAncestorOf(widget))
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}

} // namespace tavro
