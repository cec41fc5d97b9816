/*
 * Shows a small notice that the system is closing, with the countdown figure between two caption
 * lines. The constructor builds the labels and sets the timer intervals but starts neither timer,
 * so the figure stands still until tmrLabel is started from outside. Each tick of tmrLabel then
 * fills blank captions and puts the text from closing_countdown_tick in the middle label.
 */
#include "common/windows/frmMessage.h"

#include "common/services/closing_countdown.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tavro {

// CustomizeWindowHint drops Qt's default title bar buttons, and only the title itself is asked
// back, so these flags request no close box.
frmMessage::frmMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMessage"));
    // At 96 pixels to the inch this comes to 341 by 185 pixels (5115 / 1440 * 96 = 341).
    setFixedSize(twips_to_size(this, 5115, 2775));
    set_back_colour(this, bgr_colour(0x00E0E0E0));

    for (std::size_t i = 0; i < lblMessage.size(); ++i) {
        lblMessage[i] =
            make_label(this, QStringLiteral("lblMessage(%1)").arg(i), point_font(QStringLiteral("Arial"), 12),
                       bgr_colour(0x00C00000), Qt::AlignCenter);
        lblMessage[i]->setFrameShape(QFrame::Box);
    }
    lblClose = make_label(this, QStringLiteral("lblClose"), point_font(QStringLiteral("Arial"), 20.25),
                          bgr_colour(0x0000C000), Qt::AlignCenter);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    auto* middle = new QHBoxLayout;
    middle->addWidget(Image1);
    middle->addWidget(lblClose, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage[0]);
    layout->addLayout(middle, 1);
    layout->addWidget(lblMessage[1]);

    tmrLabel = new QTimer(this);
    tmrLabel->setObjectName(QStringLiteral("tmrLabel"));
    tmrLabel->setInterval(100);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);

    // Centring depends on the window's size, so it follows setFixedSize.
    centre_form(this);

    connect(tmrLabel, &QTimer::timeout, this, &frmMessage::tmrLabel_Timer);
    connect(Timer1, &QTimer::timeout, this, &frmMessage::Timer1_Timer);
}

void frmMessage::set_captions(bool afrikaans)
{
    lblMessage[0]->setText(afrikaans ? QStringLiteral("Stelsel sluit oor ")
                                     : QStringLiteral("System closing down in "));
    lblMessage[1]->setText(afrikaans ? QStringLiteral(" sekondes !") : QStringLiteral(" seconds !"));
}

void frmMessage::tmrLabel_Timer()
{
    // The language is read at the tick that finds the top label blank, not at construction; later
    // ticks leave the captions as they are.
    if (lblMessage[0]->text().trimmed().isEmpty())
        set_captions(ui_language_afrikaans);
    // Passing the timer's own interval keeps the countdown step equal to the tick if setInterval
    // is changed.
    lblClose->setText(closing_countdown_tick(tmrLabel->interval()));
}

void frmMessage::Timer1_Timer()
{
    Timer1->stop();
}

} // namespace tavro
