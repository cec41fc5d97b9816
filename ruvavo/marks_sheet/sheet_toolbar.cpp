// The sheet's toolbar: the raw/percentage switch, conditional transfers, the pass
// requirements box and its timer, the calculator, and the level and remarks buttons, which
// call up editors of other products and do nothing here.

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/window_look.h"
#include "ruvavo/marks_sheet/pass_requirements.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/shell/MathCalc.h"

#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

namespace tavro {

// In milliseconds, so the box stays up for 10 seconds. Being static, one value serves every sheet,
// both at the opening and when the button shows the box again.
int sk127_prg_punte::pass_requirements_ms = 10000;

// Run this once per sheet, after its controls exist and before start_toolbar, which takes a
// picture from the list filled here. A second run would connect each button twice, and one click
// would then switch a setting there and back.
void sk127_prg_punte::connect_toolbar()
{
    // Index 0 is shown while transfers are on and index 1 while they are off.
    m_transfer_pictures = {style()->standardIcon(QStyle::SP_DialogNoButton),
                           style()->standardIcon(QStyle::SP_DialogYesButton)};
    QFont font(QStringLiteral("Lucida Console"));
    font.setPointSizeF(9.75);
    slaagvereistes->setFont(font);
    QPalette palette = slaagvereistes->palette();
    palette.setColor(QPalette::Text, bgr_colour(0xC00000));
    slaagvereistes->setPalette(palette);
    slaagvereistes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    set_back_colour(slaagvereistes, bgr_colour(0xFFFFC0));
    // Each start gives one timeout, so the box is hidden once per showing.
    Timer1->setSingleShot(true);
    connect(pnt_roupunt_persentasie, &QPushButton::clicked, this,
            &sk127_prg_punte::pnt_roupunt_persentasie_Click);
    connect(v_oorplasing, &QPushButton::clicked, this, &sk127_prg_punte::v_oorplasing_Click);
    connect(vertoon_slaagvereistes, &QPushButton::clicked, this,
            &sk127_prg_punte::vertoon_slaagvereistes_Click);
    connect(Timer1, &QTimer::timeout, this, &sk127_prg_punte::Timer1_Timer);
    connect(wys_calculator, &QPushButton::clicked, this, [this] {
        MathCalc calculator(this);
        calculator.exec();
    });
}

// At the opening: transfers off (the second picture in front) and the box's timer running.
void sk127_prg_punte::start_toolbar()
{
    v_oorplasing->setIcon(m_transfer_pictures[1]);
    set_transfer_tooltip();
    Timer1->start(pass_requirements_ms);
}

// The tooltip names what the next click will do, not the present state, so it must be set again
// after each change of conditional_transfers_on.
void sk127_prg_punte::set_transfer_tooltip()
{
    v_oorplasing->setToolTip(
        conditional_transfers_on
            ? in_language(QStringLiteral(" Klik om 'VOORWAARDELIKE OORPLASINGS' AF te skakel "),
                          QStringLiteral(" Click to DESELECT 'CONDITIONAL TRANSFERS' "))
            : in_language(QStringLiteral(" Klik om 'VOORWAARDELIKE OORPLASINGS' AAN te skakel "),
                          QStringLiteral(" Click to SELECT 'CONDITIONAL TRANSFERS' ")));
}

void sk127_prg_punte::pnt_roupunt_persentasie_Click()
{
    // With mark_rounding on this is forced to false; otherwise each click flips it along with the
    // view.
    unrounded_marks = mark_rounding ? false : !unrounded_marks;
    // Only "P" leads to raw marks; any other mode, "R" included, leads to percentages.
    const bool to_raw = marks_view_mode == u"P";
    marks_view_mode = to_raw ? QStringLiteral("R") : QStringLiteral("P");
    QTableWidget* front = to_raw ? vak_pnt_grid : vak_prs_grid;
    front->show();
    front->raise();
    pnt_roupunt_persentasie->setToolTip(
        to_raw ? in_language(QStringLiteral(" Klik vir Persentasies "),
                             QStringLiteral(" Click for Percentages "))
               : in_language(QStringLiteral(" Klik vir Roupunte "), QStringLiteral(" Click for Raw marks ")));
    // Comes last, once the mode and the rounding choice are both set.
    refresh();
}

// The promotion rules take no such setting: the button shows the choice and nothing more.
void sk127_prg_punte::v_oorplasing_Click()
{
    conditional_transfers_on = !conditional_transfers_on;
    v_oorplasing->setIcon(m_transfer_pictures[conditional_transfers_on ? 0 : 1]);
    set_transfer_tooltip();
    refresh();
}

void sk127_prg_punte::vertoon_slaagvereistes_Click()
{
    // isHidden tells the box's own state, even while the sheet itself is not on screen, so the
    // call works as a switch.
    slaagvereistes->setVisible(slaagvereistes->isHidden());
    if (slaagvereistes->isHidden()) {
        Timer1->stop();
        return;
    }
    // Starting a running timer begins the full time afresh.
    Timer1->start(pass_requirements_ms);
    slaagvereistes->raise();
    slaagvereistes->clear();
    // Fetched at each showing, so the box follows the grade, province and language of that moment.
    slaagvereistes->setPlainText(pass_requirements_text());
}

void sk127_prg_punte::Timer1_Timer()
{
    slaagvereistes->hide();
    Timer1->stop();
}

} // namespace tavro
