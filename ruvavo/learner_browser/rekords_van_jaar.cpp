/*
 * Shows the years on offer with the LURITS check box and passes the choice to
 * `choose_records_year`, which does the real work. The constructor only lays the controls out;
 * `Form_Load` gives them captions, years and the check's state, so it has to run before the user
 * sees the dialog. A double click and the OK button both end in `choose`, and differ only in
 * whether a year without a folder is refused.
 */
#include "ruvavo/learner_browser/rekords_van_jaar.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "common/windows/press_roads.h"
#include "platform/clock.h"
#include "ruvavo/learner_browser/records_year.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace tavro {

rekords_van_jaar::rekords_van_jaar(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("rekords_van_jaar"));
    // Without tracking, Qt reports mouse moves only while a button is held, and `mouseMoveEvent`
    // would not restart the idle clock for plain movement.
    setMouseTracking(true);
    setFixedSize(twips_to_size(this, 4200, 3900));

    rekords_jaar_lys = new QListWidget(this);
    rekords_jaar_lys->setObjectName(QStringLiteral("rekords_jaar_lys"));
    rekords_jaar_lys->setFont(point_font(QStringLiteral("Arial"), 9));
    rekords_jaar_lys->setSortingEnabled(true);
    rekords_jaar_lys->setGeometry(QRect(QPoint(twips_to_pixels_x(this, 240), twips_to_pixels_y(this, 240)),
                                        twips_to_size(this, 1500, 2600)));

    gj_shadow = new QFrame(this);
    gj_shadow->setObjectName(QStringLiteral("gj_shadow"));
    gjkp_raam = new QFrame(this);
    gjkp_raam->setObjectName(QStringLiteral("gjkp_raam"));
    gjkp_raam->setFrameShape(QFrame::Box);
    gjkp_raam->setAutoFillBackground(true);
    gjkp_raam->setGeometry(QRect(QPoint(twips_to_pixels_x(this, 1920), twips_to_pixels_y(this, 240)),
                                 twips_to_size(this, 2040, 1000)));
    gj_lurits = new QCheckBox(gjkp_raam);
    gj_lurits->setObjectName(QStringLiteral("gj_lurits"));
    gj_lurits->setGeometry(8, 8, gjkp_raam->width() - 16, gjkp_raam->height() - 16);

    rekords_jaar_exit =
        make_picture_button(this, QStringLiteral("rekords_jaar_exit"), QStyle::SP_DialogOkButton);
    rekords_jaar_exit->setGeometry(QRect(QPoint(twips_to_pixels_x(this, 3240), twips_to_pixels_y(this, 2640)),
                                         twips_to_size(this, 720, 600)));

    // A double click passes false, so a listed year whose general folder is missing, as next
    // year's may be, is still taken; OK passes true and leaves the dialog open for such a year.
    act_on_entry(
        rekords_jaar_lys, [this](const QModelIndex&) { choose(false); }, entry_press::double_click);
    connect(rekords_jaar_exit, &QPushButton::clicked, this, [this] { choose(true); });
}

void rekords_van_jaar::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("REKORDS VAN WATTER JAAR?")
                             : QStringLiteral("RECORDS FROM WHICH YEAR?"));
    gj_lurits->setText(afrikaans ? QStringLiteral("KONTROLEER LURITS NRS")
                                 : QStringLiteral("CHECK LURITS NO'S"));
    gj_lurits->setToolTip(
        afrikaans
            ? QStringLiteral(
                  " Skakel aan indien die stelsel moet kontroleer of alle leerders LURITS nommers het ")
            : QStringLiteral(" Switch on if the system must check for completeness of learners LURITS nos "));
    // Comes after `setText`, because the size hint it measures depends on the caption.
    fit_check_box();
}

void rekords_van_jaar::fit_check_box()
{
    // The check box's frame, and the dialog with it, grow to the caption of either language.
    const int inset = 8;
    const int needed = gj_lurits->sizeHint().width() + 2 * inset;
    // Measured from the designed size, not the present one, so a shorter caption lets the frame
    // shrink back.
    const QRect laid_out(QPoint(twips_to_pixels_x(this, 1920), twips_to_pixels_y(this, 240)),
                         twips_to_size(this, 2040, 1000));
    gjkp_raam->resize(std::max(laid_out.width(), needed), laid_out.height());
    gj_lurits->setGeometry(inset, inset, gjkp_raam->width() - 2 * inset, gjkp_raam->height() - 2 * inset);
    // `QRect::right()` is left plus width minus 1, hence the added 1. At 96 dpi the frame starts
    // at 128 and is 136 wide, which gives 264 + 16 = 280, exactly the designed 4200 twips. A
    // caption needing 196 pixels gives 324 + 16 = 340, and the dialog widens.
    const int right = gjkp_raam->geometry().right() + 1 + twips_to_pixels_x(this, 240);
    setFixedSize(std::max(twips_to_pixels_x(this, 4200), right), height());
    rekords_jaar_exit->move(gjkp_raam->geometry().right() + 1 - rekords_jaar_exit->width(), rekords_jaar_exit->y());
}

void rekords_van_jaar::Form_Load()
{
    // Captions come first because they can widen the dialog and the frame, which the centring and
    // the shadow then rely on.
    set_captions(ui_language_afrikaans);
    centre_form(this);
    paint_backdrop(gj_shadow, gjkp_raam);

    // Set before `read_records_grade`, which writes this year into the grade and year file when
    // that file is empty.
    working_year = QString::number(today().year());
    read_records_grade();
    rekords_jaar_lys->clear();
    rekords_jaar_lys->addItems(records_years());
    const auto matches = rekords_jaar_lys->findItems(working_year, Qt::MatchExactly);
    // This year is missing from the list when its folder does not exist. Nothing is then selected,
    // and `choose_records_year` falls back to the current year.
    if (!matches.isEmpty())
        rekords_jaar_lys->setCurrentItem(matches.first());
    gj_lurits->setChecked(lurits_check_on());
}

QString rekords_van_jaar::selected_year() const
{
    const QListWidgetItem* item = rekords_jaar_lys->currentItem();
    // A current item may have been deselected, so both are checked; empty text stands for no
    // choice.
    return item && item->isSelected() ? item->text() : QString();
}

void rekords_van_jaar::choose(bool exit_button)
{
    if (choose_records_year(selected_year(), gj_lurits->isChecked(), exit_button))
        accept();
}

// The dialog is left by choosing a year; Esc does not close it.
void rekords_van_jaar::keyPressEvent(QKeyEvent* event)
{
    // Passed on, Esc would make `QDialog` reject the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void rekords_van_jaar::mouseMoveEvent(QMouseEvent* event)
{
    reset_idle_clock();
    QDialog::mouseMoveEvent(event);
}

} // namespace tavro
