/*
 * Runs the modal choice between single classes and the entire grade. choose_classes builds the
 * dialog, has Form_Load reset the shared selection values and fill the lists, and reads the ticks
 * once exec returns. entire_grade_chosen outlives the dialog and sets the box at the next load.
 * Ticking the box clears the class ticks, and clicking a class on clears the box. Code that sets
 * the box relies on its toggled signal to keep entire_grade_chosen in step, except where that
 * signal is deliberately blocked.
 */
#include "common/printing/druk_klas_kies.h"

#include "common/printing/class_selection.h"
#include "common/records/learner_state.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace tavro {

namespace {

// Positions and sizes in twips, converted to pixels where they are used. At 300 a row, the maximum
// height shows a little over nine rows.
constexpr int list_left = 480;
constexpr int list_top = 600;
constexpr int list_width = 5055;
constexpr int list_item_height = 300;
constexpr int list_max_height = 2760;

} // namespace

// The window flags leave a title without a close button, so the dialog is left by OK, EXIT or
// Escape.
druk_klas_kies::druk_klas_kies(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("druk_klas_kies"));
    setFixedSize(twips_to_size(this, 6270, 5415));
    const auto at = [this](int left, int top) {
        return QPoint(twips_to_pixels_x(this, left), twips_to_pixels_y(this, top));
    };

    dk_raam = new QFrame(this);
    dk_raam->setObjectName(QStringLiteral("dk_raam"));
    // size() is the pixel size fixed above, so setFixedSize has to come first.
    dk_raam->setGeometry(QRect(at(0, 0), size()));

    dkk_graad = new QCheckBox(dk_raam);
    dkk_graad->setObjectName(QStringLiteral("dkk_graad"));
    dkk_graad->setFont(point_font(QStringLiteral("Tahoma"), 9));
    set_text_colour(dkk_graad, bgr_colour(0x00800000));
    // Only the position lasts: set_captions resizes the box to its caption.
    dkk_graad->setGeometry(QRect(at(list_left, 180), twips_to_size(this, list_width, 300)));

    klas_lys_0 = new check_list_box(dk_raam, QStringLiteral("klas_lys_0"));
    klas_lys_0->setSortingEnabled(true);
    klas_lys_0->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFC0; }"));
    // One row high for now; size_class_list sets the height after each filling.
    klas_lys_0->setGeometry(
        QRect(at(list_left, list_top), twips_to_size(this, list_width, list_item_height)));
    // The filter sees the list's key presses before the list does, which is how eventFilter can
    // take ALT-down arrow for itself.
    klas_lys_0->installEventFilter(this);

    klas_lys_1 = new QListWidget(dk_raam);
    klas_lys_1->setObjectName(QStringLiteral("klas_lys_1"));
    klas_lys_1->setSortingEnabled(true);
    klas_lys_1->hide();

    dkk_herorganiseer =
        make_picture_button(dk_raam, QStringLiteral("dkk_herorganiseer"), QStyle::SP_BrowserReload);
    dkk_herorganiseer->setGeometry(QRect(at(240, 4680), twips_to_size(this, 495, 495)));
    dkk_ok = make_picture_button(dk_raam, QStringLiteral("dkk_ok"), QStyle::SP_DialogOkButton);
    dkk_ok->setGeometry(QRect(at(4920, 4680), twips_to_size(this, 495, 495)));
    admin_exit = make_picture_button(dk_raam, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(QRect(at(5580, 4680), twips_to_size(this, 495, 495)));

    set_captions(ui_language_afrikaans);

    // Connected to toggled, not clicked, so that setChecked from Form_Load and fill_class_list
    // also runs dkk_graad_Click.
    connect(dkk_graad, &QCheckBox::toggled, this, &druk_klas_kies::dkk_graad_Click);
    connect(klas_lys_0, &check_list_box::item_clicked, this, &druk_klas_kies::klas_lys_Click);
    // Reloading rebuilds the rows from class_list_items, so ticks changed by hand are not carried
    // over.
    connect(dkk_herorganiseer, &QPushButton::clicked, this, &druk_klas_kies::fill_class_list);
    connect(dkk_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(admin_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void druk_klas_kies::set_captions(bool afrikaans)
{
    dkk_graad->setText(afrikaans ? QStringLiteral("HELE GRAAD") : QStringLiteral("ENTIRE GRADE"));
    dkk_graad->setToolTip(
        afrikaans ? QStringLiteral(" Skakel aan om hele graad alfabeties (nie klasgewys) te gebruik ")
                  : QStringLiteral(" Switch on to use entire grade alphabetically (not by class) "));
    // Sized to its caption, so a click anywhere on the box turns it over.
    dkk_graad->adjustSize();
    klas_lys_0->setToolTip(
        afrikaans
            ? QStringLiteral(" Klik op klas(se) om te selekteer/deselekteer, ALT-afpyltjie om na onder te "
                             "kopieer; Regsklik om klasse te herorganiseer ")
            : QStringLiteral(
                  " Click on class(es) to select/deselect, ALT-down arrow to copy downwards; Right "
                  "click to reorganise classes "));
    dkk_herorganiseer->setToolTip(afrikaans ? QStringLiteral(" Herorganiseer Klasnommers (nutsprogramme) ")
                                            : QStringLiteral(" Reorganize Class numbers (utilities) "));
}

QStringList druk_klas_kies::choose_classes(QWidget* parent)
{
    // The lists belong to this local dialog and go with it on return, so the ticked texts are
    // copied out first.
    druk_klas_kies dialog(parent);
    dialog.Form_Load();
    // OK, EXIT and Escape only hide the dialog: the ticks are the choice however it was left.
    dialog.exec();
    const QStringList classes = dialog.klas_lys_0->ticked_texts();
    selected_class_count = static_cast<std::int16_t>(classes.size());
    return classes;
}

void druk_klas_kies::Form_Load()
{
    set_captions(ui_language_afrikaans);
    // The count and the filter of an earlier choice are dropped, but entire_grade_chosen is kept
    // to set the box below. The rows must be loaded before that, because dkk_graad_Click can only
    // untick rows that are already there.
    selected_class_count = 0;
    class_filter.clear();
    fill_class_list();
    // A change of the box runs ENTIRE GRADE, which unticks every class when it is ticked.
    dkk_graad->setChecked(entire_grade_chosen);
}

void druk_klas_kies::fill_class_list()
{
    klas_lys_0->clear();
    klas_lys_1->clear();
    // Both lists take the same items, so a change to the filling has to be made to both.
    for (const QString& item : class_list_items()) {
        klas_lys_0->add_item(item, true);
        klas_lys_1->addItem(item);
    }
    size_class_list();
    // With no class to tick, only the entire grade is left to choose. Turning the box on sets
    // entire_grade_chosen through dkk_graad_Click, so Form_Load, which reads it afterwards, leaves
    // the box on.
    if (klas_lys_0->count() == 0)
        dkk_graad->setChecked(true);
}

void druk_klas_kies::size_class_list()
{
    // An empty list keeps the height of one row, 300. Five rows take 1500; ten would need 3000 and
    // are held to 2760.
    const int height = std::min(list_item_height * std::max(klas_lys_0->count(), 1), list_max_height);
    klas_lys_0->resize(twips_to_size(this, list_width, height));
    klas_lys_0->show();
    klas_lys_0->raise();
}

void druk_klas_kies::dkk_graad_Click()
{
    entire_grade_chosen = dkk_graad->isChecked();
    // Turning the box off brings back no ticks; the rows stay as they are.
    if (!entire_grade_chosen)
        return;
    for (int row = 0; row < klas_lys_0->count(); ++row)
        klas_lys_0->set_ticked(row, false);
    // With no current row, copy_tick_downwards does nothing until a row is current again.
    klas_lys_0->setCurrentRow(-1);
    klas_lys_1->setCurrentRow(-1);
}

// Unticking a class leaves the box and entire_grade_chosen alone, even when no tick remains.
void druk_klas_kies::klas_lys_Click(int row)
{
    // A class ticked turns ENTIRE GRADE off without unticking anything.
    if (!klas_lys_0->ticked(row))
        return;
    // While the signal is blocked dkk_graad_Click does not run, so entire_grade_chosen is set by
    // hand below.
    const QSignalBlocker quiet(dkk_graad);
    dkk_graad->setChecked(false);
    entire_grade_chosen = false;
}

void druk_klas_kies::copy_tick_downwards()
{
    const int current = klas_lys_0->currentRow();
    if (current < 0)
        return;
    // The current row's own state is copied, on or off. With row 2 unticked in a list of six, rows
    // 2 to 5 end up unticked and rows 0 and 1 keep theirs.
    const bool on = klas_lys_0->ticked(current);
    for (int row = current; row < klas_lys_0->count(); ++row)
        klas_lys_0->set_ticked(row, on);
}

bool druk_klas_kies::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == klas_lys_0 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers held together with ALT do not prevent the copy.
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            copy_tick_downwards();
            // Returning true keeps the key from the list, which would otherwise handle the arrow
            // itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavro
