/*
 * Builds, shows and paints a start-up splash in separate steps that keep no state of their own
 * here. make_splash_face makes the labels, language buttons and timer, hands them back through the
 * references in members and starts the timer. It lays the face out by the splash's width and
 * height at that moment, so the splash must have its final size first. The steps that show the
 * splash and round its corners do the same to its parent widget, when it has one.
 */
#include "common/windows/splash_face.h"

#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace tavro {

namespace {

constexpr int language_wait_ms = 2000;

QFont splash_font(int pixel_size, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

} // namespace

void make_splash_face(QWidget* splash, const splash_face_members& members)
{
    struct line {
        // A reference to the caller's pointer, so the assignment in the loop below fills the
        // splash's own member although the table is const.
        QLabel*& label;
        const char* name;
        int pixel_size;
        bool bold;
        QColor colour;
        int top;
        int height;
    };
    // Centred one under the other, across the whole splash.
    const line lines[] = {
        {members.lblBrand, "lblBrand", 18, true, QColor(0, 90, 90), 22, 26},
        {members.lblProductName, "lblProductName", 40, true, QColor(128, 0, 0), 56, 56},
        {members.lblSlogan, "lblSlogan", 13, false, QColor(40, 40, 40), 116, 22},
        {members.lblVersion, "lblVersion", 12, true, QColor(0, 0, 128), 144, 20},
    };
    for (const line& l : lines) {
        l.label = make_label(splash, QLatin1String(l.name), splash_font(l.pixel_size, l.bold), l.colour,
                             Qt::AlignCenter);
        l.label->setGeometry(0, l.top, splash->width(), l.height);
    }
    // The product name and the version get no text here.
    members.lblBrand->setText(QStringLiteral("KORVANDIS"));
    members.lblSlogan->setText(QStringLiteral("SCHOOL ADMINISTRATION SOLUTIONS"));

    for (int i : {1, 2})
        members.chk_lang[static_cast<std::size_t>(i)] =
            make_candy_button(splash, QStringLiteral("chk_lang_%1").arg(i), true);
    members.chk_lang[1]->setText(QStringLiteral("AFRIKAANS"));
    members.chk_lang[2]->setText(QStringLiteral("ENGLISH"));
    place_language_buttons(splash, members.chk_lang, splash->height() - 80, 36);

    members.Timer1 = make_language_timer(splash);
    members.Timer1->start();
}

void place_language_buttons(QWidget* splash, const std::array<QPushButton*, 3>& chk_lang, int top,
                            int button_height)
{
    const int button_width = 150;
    const int gap = 40;
    // The two buttons and the gap take 340 pixels: on a splash 500 wide the first starts at 80 and
    // the second at 270.
    const int left = (splash->width() - 2 * button_width - gap) / 2;
    chk_lang[1]->setGeometry(left, top, button_width, button_height);
    chk_lang[2]->setGeometry(left + button_width + gap, top, button_width, button_height);
}

QTimer* make_language_timer(QWidget* splash)
{
    auto* timer = new QTimer(splash);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(language_wait_ms);
    // It comes back stopped, so the wait runs from the caller's start(). The splash is its parent
    // and deletes it.
    timer->setSingleShot(true);
    return timer;
}

void show_splash_now(QWidget* splash)
{
    centre_form(splash);
    // A child widget stays invisible until its parent is shown.
    if (QWidget* sub = splash->parentWidget())
        sub->show();
    splash->show();
    // repaint() draws at once, where update() would wait for the event loop, which a long load
    // keeps from running.
    splash->repaint();
}

void round_splash_corners(QWidget* splash)
{
    round_window_corners(splash, 30);
    if (QWidget* sub = splash->parentWidget())
        round_window_corners(sub, 30);
}

void paint_splash_skin(QWidget* splash, const QColor& skin, double corner_radius)
{
    QPainter painter(splash);
    QLinearGradient gradient(0, 0, 0, splash->height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.45, skin);
    gradient.setColorAt(1, skin.darker(125));
    painter.fillRect(splash->rect(), gradient);
    painter.setPen(QPen(skin.darker(170), 3));
    // Half the pen's width of 3, so that the whole stroke falls inside the widget and is not cut
    // at its edge.
    const QRectF edge = QRectF(splash->rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (corner_radius > 0)
        painter.drawRoundedRect(edge, corner_radius, corner_radius);
    else
        painter.drawRect(edge);
}

} // namespace tavro
