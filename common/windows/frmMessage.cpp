#include "common/windows/frmMessage.h"

#include "common/windows/form_helpers.h"

#include "common/services/closing_countdown.h"
#include "common/services/language.h"
#include "common/windows/window_look.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tavro {

namespace {

QLabel* make_label(QWidget* parent, const QString& name, double points, unsigned int bgr)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, bgr_colour(bgr));
    label->setPalette(palette);
    return label;
}

} // namespace

frmMessage::frmMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMessage"));
    setFixedSize(twips_to_pixels(5115), twips_to_pixels(2775));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, bgr_colour(0x00E0E0E0));
    setPalette(palette);

    for (std::size_t i = 0; i < lblMessage.size(); ++i) {
        lblMessage[i] = make_label(this, QStringLiteral("lblMessage(%1)").arg(i), 12, 0x00C00000);
        lblMessage[i]->setFrameShape(QFrame::Box);
    }
    lblClose = make_label(this, QStringLiteral("lblClose"), 20.25, 0x0000C000);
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
    if (lblMessage[0]->text().trimmed().isEmpty())
        set_captions(ui_language_afrikaans);
    lblClose->setText(closing_countdown_tick(tmrLabel->interval()));
}

void frmMessage::Timer1_Timer()
{
    Timer1->stop();
}

} // namespace tavro
