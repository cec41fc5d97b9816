/*
 * Shows and edits the learners held in numbered slots of one debtor record, with a grid of the
 * stored learners above and boxes for one slot below. Display reads the shared buffer
 * keys::DBTCMP.record, which must already hold the debtor when Form_Load runs; shown_slot ties the
 * boxes to a slot, and grid row n is slot n. Edits stay in the boxes until data_ok_Click stores
 * those that differ from the texts kept by keep_shown_boxes. Slots are kept filled from 1 upwards
 * without gaps: a new learner takes the slot after the last, and a removal moves the last one into
 * the hole. An asterisk in the grade marks a learner as inactive.
 */
#include "ruvavo/fees/sk23_kinders.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "common/windows/press_roads.h"
#include "platform/dialogs.h"
#include "ruvavo/fees/fees_state.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace tavro {

namespace {

// Slots are numbered 1 to 10, and element 0 of the record's arrays is not used here.
constexpr int max_learners = 10;

// A slot's text as stored; a text never written holds zero bytes and shows empty.
template <std::size_t N> QString stored_text(const fixed_text<N>& text)
{
    const QString stored = text.get();
    return stored.startsWith(QChar(0)) ? QString() : stored;
}
// Widths in twips, in the order of the grid's columns; together they take 9450 of the grid's 9600.
const int column_widths[] = {750, 2500, 2500, 750, 750, 1000, 700, 500};

QString language_text(const char* af, const char* en)
{
    return in_language(QString::fromUtf8(af), QString::fromUtf8(en));
}

bool is_inactive_text(const QString& status)
{
    // Both languages are tested, so the answer does not depend on the language in which the status
    // was put in the box.
    return status == u"INACTIVE" || status == u"ONAKTIEF";
}

QString number_text(float stored)
{
    return single_text(stored);
}

void clear_slot(debtor_record& d, std::size_t n)
{
    d.DK_TNR_.set(n, 0);
    d.DK_VAN_[n].set(u"");
    d.DK_NME_[n].set(u"");
    d.DK_GRD_[n].set(u"");
    d.DK_KLS_[n].set(u"");
    d.DK_DTM_.set(n, 0);
    d.DK_KHS_[n].set(u"");
    d.DK_BUS_[n].set(u"");
}

// Fields are copied one by one because a slot is spread over eight parallel arrays. A field added
// to the slot must be added here and in clear_slot, or a moved learner would lose it or leave it
// behind.
void copy_slot(debtor_record& d, std::size_t from, std::size_t to)
{
    d.DK_TNR_.set(to, d.DK_TNR_[from]);
    d.DK_VAN_[to] = d.DK_VAN_[from];
    d.DK_NME_[to] = d.DK_NME_[from];
    d.DK_GRD_[to] = d.DK_GRD_[from];
    d.DK_KLS_[to] = d.DK_KLS_[from];
    d.DK_DTM_.set(to, d.DK_DTM_[from]);
    d.DK_KHS_[to] = d.DK_KHS_[from];
    d.DK_BUS_[to] = d.DK_BUS_[from];
}

} // namespace

sk23_kinders::sk23_kinders(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("sk23_kinders"));
    setFixedSize(twips_to_size(this, 9960, 8160));
    set_back_colour(this, palette().color(QPalette::Dark));
    const auto rect = [this](double left, double top, double w, double h) { return twips_rect(this, left, top, w, h); };
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont arial = point_font(QStringLiteral("Arial"), 9);

    leerder_grid = new QTableWidget(this);
    leerder_grid->setObjectName(QStringLiteral("leerder_grid"));
    leerder_grid->horizontalHeader()->hide();
    leerder_grid->verticalHeader()->hide();
    leerder_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leerder_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    leerder_grid->setFont(arial);
    leerder_grid->setGeometry(rect(180, 120, 9600, 3300));

    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    dr_shadow->setGeometry(rect(2070, 3690, 6015, 3735));
    // Created after the shadow so that it lies on top of it; the shadow sticks out 90 twips to the
    // right and below.
    dk_raam = new QFrame(this);
    dk_raam->setObjectName(QStringLiteral("dk_raam"));
    dk_raam->setGeometry(rect(1980, 3600, 6015, 3735));
    set_back_colour(dk_raam, QColor(224, 224, 224));
    dk_opskrif = make_label(dk_raam, QStringLiteral("dk_opskrif"), point_font(QStringLiteral("MS Sans Serif"), 10, true),
                            Qt::blue, Qt::AlignCenter);
    dk_opskrif->setGeometry(rect(120, 60, 5775, 300));
    for (std::size_t i = 0; i < dk_data.size(); ++i) {
        dk_teks[i] = make_label(dk_raam, QString(), bold, Qt::black);
        set_array_element(dk_teks[i], QStringLiteral("dk_teks"), int(i));
        // Each row is 360 twips below the one before: the last, i = 8, starts at 3300 and ends at
        // 3585, inside the frame's 3735.
        dk_teks[i]->setGeometry(rect(120, 420 + 360 * double(i), 2200, 285));
        dk_data[i] = new QLineEdit(dk_raam);
        set_array_element(dk_data[i], QStringLiteral("dk_data"), int(i));
        dk_data[i]->setFont(arial);
        dk_data[i]->setGeometry(rect(2400, 420 + 360 * double(i), 3375, 285));
        // textEdited fires only for the user's typing, so the setText below does not call this
        // again, and texts set by the program are left as they are.
        connect(dk_data[i], &QLineEdit::textEdited, this, [box = dk_data[i]](const QString& text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                // setText moves the cursor to the end; putting it back lets the user go on typing
                // in the middle of a word.
                const int at = box->cursorPosition();
                box->setText(upper);
                box->setCursorPosition(at);
            }
        });
    }
    // The status follows from the asterisk in the grade and is not stored itself, so it cannot be
    // typed.
    dk_data[6]->setReadOnly(true);
    grd_lys = new QListWidget(dk_raam);
    grd_lys->setObjectName(QStringLiteral("grd_lys"));
    // Just under the grade box, which ends at 1425, and over the boxes that follow it.
    grd_lys->setGeometry(rect(2400, 1500, 1200, 1800));
    grd_lys->hide();
    // The grade is typed, or chosen from its list as a click on the box shows it.
    act_on_press(
        dk_data[2],
        [this] {
            // With no row current, choosing the same grade as last time is still a change of row
            // and so reaches grd_lys_Click.
            grd_lys->setCurrentRow(-1);
            grd_lys->show();
            grd_lys->raise();
        },
        press_keys::typed_box);

    QFrame* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("voet_raam"));
    bottom->setGeometry(rect(0, 7545, 9960, 615));
    lrdr_inlees[1] = make_picture_button(bottom, QString(), QStyle::SP_FileDialogNewFolder);
    set_array_element(lrdr_inlees[1], QStringLiteral("lrdr_inlees"), 1);
    lrdr_inlees[1]->setGeometry(rect(120, 120, 375, 375));
    lrdr_uitvee[0] = make_picture_button(bottom, QString(), QStyle::SP_TrashIcon);
    set_array_element(lrdr_uitvee[0], QStringLiteral("lrdr_uitvee"), 0);
    lrdr_uitvee[0]->setGeometry(rect(600, 120, 375, 375));
    data_ok = make_picture_button(bottom, QStringLiteral("data_ok"), QStyle::SP_DialogSaveButton);
    data_ok->setGeometry(rect(1080, 120, 375, 375));
    funds_exit = make_picture_button(bottom, QStringLiteral("funds_exit"), QStyle::SP_DialogCloseButton);
    funds_exit->setGeometry(rect(9360, 120, 495, 375));

    act_on_entry(leerder_grid, [this](const QModelIndex& entry) { leerder_grid_Click(entry.row()); });
    connect(grd_lys, &QListWidget::currentRowChanged, this, &sk23_kinders::grd_lys_Click);
    connect(lrdr_inlees[1], &QPushButton::clicked, this, &sk23_kinders::lrdr_inlees_Click);
    connect(lrdr_uitvee[0], &QPushButton::clicked, this, &sk23_kinders::lrdr_uitvee_Click);
    connect(data_ok, &QPushButton::clicked, this, &sk23_kinders::data_ok_Click);
    connect(funds_exit, &QPushButton::clicked, this, &sk23_kinders::funds_exit_Click);
}

sk23_kinders::~sk23_kinders() = default;

void sk23_kinders::Form_Load()
{
    setWindowTitle(language_text("DEBITEUR LEERDERS  (", "DEBTOR LEARNERS  (") + funds_data_path + u')');
    // Set before show_heading is called, which puts the slot number behind it.
    heading_prefix = language_text("LEERDER ", "LEARNER ");
    const char* labels[9][2] = {{"VAN", "SURNAME"},
                                {"NAME", "NAMES"},
                                {"GRAAD", "GRADE"},
                                {"KLAS", "CLASS"},
                                {"TOELATINGSNOMMER", "ADMISSION NUMBER"},
                                {"TOELATINGSDATUM", "ADMISSION DATE"},
                                {"STATUS", "STATUS"},
                                {"KOSHUISKODE", "HOSTEL CODE"},
                                {"BUSVERVOER KODE", "BUS TRANSPORT CODE"}};
    for (std::size_t i = 0; i < dk_teks.size(); ++i)
        dk_teks[i]->setText(language_text(labels[i][0], labels[i][1]));
    paint_backdrop(dr_shadow, dk_raam);
    fill_debtor_learner_grid();
    // Slot 1 is shown even for a debtor without learners; a surname saved there makes the first
    // learner, with the count going from 0 to 1.
    shown_slot = 1;
    show_heading();
    grd_lys->clear();
    // The list starts at the second entry of valid_grades; element 0 is left out.
    grd_lys->addItems(public_arrays.valid_grades.mid(1));
    show_debtor_learner();
}

int sk23_kinders::learner_count() const
{
    const double count = round_half_even(leading_number(single_text(keys::DBTCMP.record.DK_AANTAL)));
    // The stored count is a float and is used as a slot index, so it is rounded and held within 0
    // to 10. The count comes from the buffer, and so changes as soon as a record is read or
    // altered there.
    return std::clamp(int(count), 0, max_learners);
}

void sk23_kinders::show_heading()
{
    dk_opskrif->setText(heading_prefix + QString::number(shown_slot));
}

void sk23_kinders::fill_debtor_learner_grid()
{
    const debtor_record& d = keys::DBTCMP.record;
    const int count = learner_count();
    leerder_grid->clear();
    leerder_grid->setColumnCount(8);
    // Row 0 is for the headings, so three learners need four rows, and a grid row number can serve
    // directly as a slot number.
    leerder_grid->setRowCount(count + 1);
    for (int n = 1; n <= count; ++n) {
        const auto slot = std::size_t(n);
        const QString texts[8] = {number_text(d.DK_TNR_[slot]), stored_text(d.DK_VAN_[slot]),
                                  stored_text(d.DK_NME_[slot]), stored_text(d.DK_GRD_[slot]),
                                  stored_text(d.DK_KLS_[slot]),
                                  show_date(value(field_text(value(date_value{d.DK_DTM_[slot]})))),
                                  stored_text(d.DK_KHS_[slot]), stored_text(d.DK_BUS_[slot])};
        // The asterisk may stand anywhere in the grade text. Such a learner is shown in red in the
        // first six columns, while the hostel and bus codes keep the normal colour.
        const bool inactive = texts[3].contains(u'*');
        for (int column = 0; column < 8; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (column == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (inactive && column <= 5)
                item->setForeground(QColor(255, 0, 0));
            leerder_grid->setItem(n, column, item);
        }
    }
    // Without learners only the empty row 0 is left, and it gets no headings.
    if (leerder_grid->rowCount() < 2)
        return;
    const QStringList headings = ui_language_afrikaans
                                     ? QStringList{QStringLiteral("T.NR"), QStringLiteral("VAN"), QStringLiteral("NAME"),
                                                   QStringLiteral("GRD"), QStringLiteral("KLS"), QStringLiteral("T/W.DATUM"),
                                                   QStringLiteral("KOSHS"), QStringLiteral("BUS")}
                                     : QStringList{QStringLiteral("A.NO"), QStringLiteral("SURNAME"), QStringLiteral("NAMES"),
                                                   QStringLiteral("GRD"), QStringLiteral("CLS"), QStringLiteral("A/D DATE"),
                                                   QStringLiteral("HOSTL"), QStringLiteral("BUS")};
    for (int column = 0; column < 8; ++column) {
        auto* item = new QTableWidgetItem(headings.at(column));
        item->setTextAlignment((column == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        leerder_grid->setItem(0, column, item);
        leerder_grid->setColumnWidth(column, twips_to_pixels_x(this, column_widths[column]));
    }
}

void sk23_kinders::show_debtor_learner()
{
    // Guards the array index, as shown_slot is a public member that other code can set.
    if (shown_slot < 1 || shown_slot > max_learners)
        return;
    const debtor_record& d = keys::DBTCMP.record;
    const auto n = std::size_t(shown_slot);
    dk_data[0]->setText(stored_text(d.DK_VAN_[n]));
    dk_data[1]->setText(stored_text(d.DK_NME_[n]));
    dk_data[2]->setText(stored_text(d.DK_GRD_[n]));
    dk_data[3]->setText(stored_text(d.DK_KLS_[n]));
    dk_data[4]->setText(number_text(d.DK_TNR_[n]));
    dk_data[5]->setText(show_date(value(field_text(value(date_value{d.DK_DTM_[n]})))));
    // The status is worked out anew from the stored grade at each showing, in the current
    // language.
    dk_data[6]->setText(d.DK_GRD_[n].get().contains(u'*') ? language_text("ONAKTIEF", "INACTIVE")
                                                         : language_text("AKTIEF", "ACTIVE"));
    dk_data[7]->setText(stored_text(d.DK_KHS_[n]));
    dk_data[8]->setText(stored_text(d.DK_BUS_[n]));
    // Must come after the last box is filled: these texts are what OK compares with to find the
    // user's changes.
    keep_shown_boxes();
}

void sk23_kinders::keep_shown_boxes()
{
    for (std::size_t i = 0; i < dk_data.size(); ++i)
        m_shown_boxes[i] = dk_data[i]->text();
}

void sk23_kinders::leerder_grid_Click(int row)
{
    // A click on the heading row, row 0, shows slot 1.
    shown_slot = std::clamp(row, 1, max_learners);
    show_heading();
    show_debtor_learner();
}

void sk23_kinders::grd_lys_Click(int row)
{
    // The signal also comes when the program resets the row to -1 or changes it while the list is
    // hidden; neither is a choice by the user.
    if (row < 0 || !grd_lys->isVisible())
        return;
    // Only the box changes; the grade is stored by OK, like a typed one.
    dk_data[2]->setText(grd_lys->item(row)->text());
    grd_lys->hide();
}

void sk23_kinders::lrdr_inlees_Click()
{
    // Always the slot after the last learner, so no stored learner is replaced and no empty
    // slot lies before one (the levy stops at the first empty surname).
    const int count = learner_count();
    if (shown_slot >= max_learners || count >= max_learners) {
        message_box(language_text("DIE STELSEL KAN SLEGS 10 LEERDERS PER DEBITEUR HANTEER ...",
                                  "THE SYSTEM CAN ONLY ACCOMMODATE 10 LEARNERS PER DEBTOR ..."),
                    dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    // With three learners the new one gets slot 4. The record and its count stay as they are until
    // OK, so leaving now adds nothing.
    shown_slot = count + 1;
    show_heading();
    for (int i = 0; i <= 6; ++i)
        dk_data[std::size_t(i)]->clear();
    // A new learner's slot: everything typed into it is new.
    m_shown_boxes.fill(QStringLiteral("\x01"));
}

void sk23_kinders::data_ok_Click()
{
    if (trim_blanks(dk_data[0]->text()).isEmpty()) {
        // An empty surname stores nothing and gives up the edit: after a new slot 4 the view goes
        // back to slot 3, and from slot 1 it stays at 1.
        shown_slot = std::max(shown_slot - 1, 1);
        show_heading();
        show_debtor_learner();
        return;
    }
    const QString date_text = trim_blanks(dk_data[5]->text());
    // An empty date box is allowed and stands for zero_date; nullopt is left for text that cannot
    // be read as a date. This is settled before the record is locked, so no message waits while
    // the lock is held.
    std::optional<date_value> admitted = date_value{zero_date};
    if (!date_text.isEmpty())
        admitted = read_date_text(date_text);
    if (!admitted) {
        message_box(language_text("TIK DIE TOELATINGSDATUM AS JJJJ.MM.DD ASB.: NIKS IS GESTOOR NIE.",
                                  "TYPE THE ADMISSION DATE AS YYYY.MM.DD PLEASE: NOTHING WAS SAVED."),
                    dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    // Read and written under the record's lock: another workstation may be posting to the
    // debtor; a failed store is said. Only the boxes the user changed are stored: the others
    // keep what the record holds now.
    const auto changed = [this](std::size_t i) { return dk_data[i]->text() != m_shown_boxes[i]; };
    auto& dbt = keys::DBTCMP;
    const bool stored = change_record(dbt, current_debtor_record, [&](std::span<char>) {
        debtor_record& d = dbt.record;
        // The count is taken again from the record just read. With 3 learners, saving slot 4 gives
        // 4 and saving slot 2 leaves 3, so a save never lowers it.
        d.DK_AANTAL = float(std::max(learner_count(), shown_slot));
        const auto n = std::size_t(shown_slot);
        if (changed(0))
            d.DK_VAN_[n].set(dk_data[0]->text());
        if (changed(1))
            d.DK_NME_[n].set(dk_data[1]->text());
        if (changed(2))
            d.DK_GRD_[n].set(dk_data[2]->text());
        if (changed(3))
            d.DK_KLS_[n].set(dk_data[3]->text());
        if (changed(4))
            d.DK_TNR_.set(n, float(leading_number(dk_data[4]->text())));
        if (changed(5))
            d.DK_DTM_.set(n, admitted->days);
        // Box 6 is passed over, since the status has no field of its own.
        if (changed(7))
            d.DK_KHS_[n].set(dk_data[7]->text());
        if (changed(8))
            d.DK_BUS_[n].set(dk_data[8]->text());
    });
    // After a failed store the old texts are kept, so the same boxes still count as changed and
    // the next OK tries them again.
    if (stored)
        keep_shown_boxes();
    fill_debtor_learner_grid();
}

bool sk23_kinders::shown_inactive() const
{
    return is_inactive_text(dk_data[6]->text());
}

void sk23_kinders::lrdr_uitvee_Click()
{
    // The first press only marks the boxes: grade "7" becomes "7*" and the status turns inactive.
    // The grade now differs from the kept text, so OK would store the mark.
    if (!shown_inactive()) {
        dk_data[2]->setText(trim_blanks(dk_data[2]->text()) + u'*');
        dk_data[6]->setText(language_text("ONAKTIEF", "INACTIVE"));
        return;
    }
    const double number = leading_number(dk_data[4]->text());
    int found = 0;
    // A second press before OK finds the learner in the grid, which still shows the stored grade
    // without an asterisk. Once the mark has been stored that row is passed over, and if no other
    // row matches nothing is removed.
    for (int row = 1; row <= learner_count(); ++row) {
        const QTableWidgetItem* admission = leerder_grid->item(row, 0);
        const QTableWidgetItem* grade = leerder_grid->item(row, 3);
        if (admission && grade && leading_number(admission->text()) == number && !grade->text().contains(u'*')) {
            found = row;
            break;
        }
    }
    if (found == 0)
        return;
    auto& dbt = keys::DBTCMP;
    const int count = learner_count();
    const bool stored = change_record(dbt, current_debtor_record, [&](std::span<char>) {
        debtor_record& d = dbt.record;
        // The slot of the row found, never another stored learner.
        copy_slot(d, std::size_t(count), std::size_t(found));
        clear_slot(d, std::size_t(count));
        d.DK_AANTAL = float(count - 1);
    });
    fill_debtor_learner_grid();
    if (!stored)
        return;
    // The slot shown before may now hold another learner or none, so the view starts again at the
    // first.
    shown_slot = 1;
    show_heading();
    show_debtor_learner();
}

void sk23_kinders::funds_exit_Click()
{
    // Closes without storing, so changes not yet confirmed with OK are dropped.
    done(QDialog::Rejected);
    hide();
}

void sk23_kinders::reject()
{
    // Escape and the window's close button arrive here and so leave by the same way as the exit
    // button. done() does not call reject(), so the two do not call each other in a circle.
    funds_exit_Click();
}

} // namespace tavro
