/*
 * Shows a member's two first-appointment dates and ten rows of appointment history. The
 * constructor creates the controls and then fills them from the opened member's general record, so
 * the fill can rely on the pointers that build() sets. History rows are edited through the row
 * frame and its grid_row_editor, and grid_ok_Click does not read the grid back. What it does read
 * are the two date boxes: with ruvavo_mode_flag off they are parsed into the record in memory, and
 * the page then closes as accepted.
 */
#include "ruvavo/staff/sk415_prg.h"

#include "common/records/staff_lists.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_page_texts.h"

#include <QFrame>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavro {

namespace {

// Serves both as the grid's row count and as the last index read from the record's history arrays,
// so it must not pass what those arrays hold.
constexpr int history_rows = 10;
// Index into prs_data, which counts from 1 like the box names; element 0 stays null.
constexpr int type_box = 3;
constexpr int date_box = 4;

} // namespace

sk415_prg::sk415_prg(opened_staff_records& member, QWidget* parent)
    : staff_page(QStringLiteral("sk415_prg"), member.general, parent), m_member(member)
{
    build();
    Form_Load();
}

void sk415_prg::build()
{
    auto* outer = new QVBoxLayout(this);
    auto caption = [&](QWidget* parent, const char* name, int i) {
        return make_row_caption(parent, QLatin1String(name), i);
    };
    // Both box arrays are made here, but the key rule goes to the prs_data boxes alone; the two
    // first-appointment dates are left without it.
    auto box = [&](QWidget* parent, const char* name, int i) {
        auto* edit = new QLineEdit(parent);
        set_array_element(edit, QLatin1String(name), i);
        if (QLatin1String(name) == QLatin1String("prs_data"))
            follow_key_rule(edit);
        return edit;
    };

    datum_raam = new QFrame(this);
    datum_raam->setObjectName(QStringLiteral("datum_raam"));
    auto* dates = new QHBoxLayout(datum_raam);
    for (int i : {1, 2}) {
        datum_teks[static_cast<std::size_t>(i)] = caption(datum_raam, "datum_teks", i);
        dtm_data[static_cast<std::size_t>(i)] = box(datum_raam, "dtm_data", i);
        dates->addWidget(datum_teks[static_cast<std::size_t>(i)]);
        dates->addWidget(dtm_data[static_cast<std::size_t>(i)]);
    }
    outer->addWidget(datum_raam);

    aan_grid = new QTableWidget(history_rows, 4, this);
    aan_grid->setObjectName(QStringLiteral("aan_grid"));
    aan_grid->verticalHeader()->hide();
    outer->addWidget(aan_grid);

    data_raam = new QFrame(this);
    data_raam->setObjectName(QStringLiteral("data_raam"));
    auto* row_frame = new QGridLayout(data_raam);
    // Indexed by box number, so the leading 0 is a filler that the loop skips. The type box takes
    // one character, the length that tp_lys_Click puts in it; 32767 is QLineEdit's own default and
    // leaves the date box without a practical limit.
    const int limits[] = {0, 50, 30, 1, 32767};
    for (int i = 1; i <= 4; ++i) {
        data_teks[static_cast<std::size_t>(i)] = caption(data_raam, "data_teks", i);
        prs_data[static_cast<std::size_t>(i)] = box(data_raam, "prs_data", i);
        prs_data[static_cast<std::size_t>(i)]->setMaxLength(limits[i]);
        row_frame->addWidget(data_teks[static_cast<std::size_t>(i)], i - 1, 0);
        row_frame->addWidget(prs_data[static_cast<std::size_t>(i)], i - 1, 1);
    }
    data_ok = make_picture_button(data_raam, QStringLiteral("data_ok"), QStyle::SP_DialogApplyButton);
    row_frame->addWidget(data_ok, 4, 1, Qt::AlignRight);
    outer->addWidget(data_raam);
    // The list belongs to the page but to no layout, so it takes no room and can be dropped over
    // the other controls.
    tp_lys = new QListWidget(this);
    tp_lys->setObjectName(QStringLiteral("tp_lys"));
    tp_lys->hide();

    add_ok_exit_row(outer, QStringLiteral("grid_ok"), grid_ok, staff_exit);

    // The boxes are handed over in the order of the grid's columns: institution, description,
    // type, date.
    m_editor = new grid_row_editor(aan_grid, data_raam,
                                   {prs_data[1], prs_data[2], prs_data[3], prs_data[4]}, data_ok, {grid_ok});
    // The three date boxes share one picker call. The pointer is captured by value, because the
    // loop variable is gone by the time a box is pressed.
    for (QLineEdit* date : {dtm_data[1], dtm_data[2], prs_data[date_box]})
        act_on_press(
            date, [date] { pick_date_into(date, true); }, press_keys::typed_box);
    act_on_press(
        prs_data[type_box],
        [this] {
            drop_list_from(tp_lys, prs_data[type_box], 120);
            tp_lys->setFocus(Qt::OtherFocusReason);
        },
        press_keys::typed_box);
    act_on_entry(tp_lys, [this](const QModelIndex&) { tp_lys_Click(); });
    connect(grid_ok, &QPushButton::clicked, this, &sk415_prg::grid_ok_Click);
    connect(staff_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the texts in the language chosen when the page opens, then shows the record. The local tr
// hides QObject::tr inside this function, so these texts do not pass through Qt's translation
// files.
void sk415_prg::Form_Load()
{
    const bool afrikaans = ui_language_afrikaans;
    const auto tr = [afrikaans](const char* af, const char* en) {
        return afrikaans ? QString::fromUtf8(af) : QString::fromUtf8(en);
    };
    datum_teks[1]->setText(tr("AANSTEL. DATUM - O.DPT", "APP. DATE - E.DPT"));
    datum_teks[2]->setText(tr("AANSTEL. DATUM - SKOOL", "APP. DATE - SCHOOL"));
    dtm_data[1]->setToolTip(tr("1ste Aanstellingsdatum in Onderwys", "1st Appointment date in Education"));
    dtm_data[2]->setToolTip(tr("1ste Aanstellingsdatum by ", "1st Appointment date at ") + school_name);
    const char* labels[][2] = {{"INSTANSIE", "INSTITUTION"},
                               {"POSBESKRYWING", "DESCRIPTION"},
                               {"TIPE POS", "TYPE OF POST"},
                               {"DATUM", "DATE"}};
    // The labels count from 0 and the captions from 1, hence i - 1: caption 3 takes labels[2], the
    // type of post.
    for (int i = 1; i <= 4; ++i)
        data_teks[static_cast<std::size_t>(i)]->setText(tr(labels[i - 1][0], labels[i - 1][1]));
    tp_lys->clear();
    tp_lys->addItems(appointment_type_items(afrikaans));

    const staff_general_record& g = m_member.general;
    dtm_data[1]->setText(show_date(value(date_value{g.department_appointment_date})));
    dtm_data[2]->setText(show_date(value(date_value{g.school_appointment_date})));
    fill_appointment_history_grid();

    // The member's own class decides, as in the general details.
    const bool educator = is_educator_post(g);
    // For a member who is no educator the history is hidden and the department date is locked,
    // while the school date stays open to change. grid_ok_Click still reads the locked box, so its
    // text must remain a date that can be read back.
    aan_grid->setVisible(educator);
    dtm_data[1]->setEnabled(educator);
}

// Redraws the whole history from the record, so rows changed in the grid beforehand are lost. The
// headings and column widths are set last, once the cells are in place.
void sk415_prg::fill_appointment_history_grid()
{
    aan_grid->clearContents();
    aan_grid->setRowCount(history_rows);
    aan_grid->setColumnCount(4);
    const staff_general_record& g = m_member.general;
    // Record entries count from 1 and grid rows from 0: entry 1 lands in row 0 and entry 10 in row
    // 9.
    for (int n = 1; n <= history_rows; ++n) {
        const auto e = static_cast<std::size_t>(n);
        set_grid_cell(aan_grid, n - 1, 0, trimmed_field_text(g.appointment_institution[e]));
        set_grid_cell(aan_grid, n - 1, 1, trimmed_field_text(g.appointment_post_type[e]));
        set_grid_cell(aan_grid, n - 1, 2, trimmed_field_text(g.appointment_tenure[e]));
        set_grid_cell(aan_grid, n - 1, 3, show_date(value(date_value{g.appointment_date[e]})));
    }
    set_grid_format(aan_grid,
                    in_language(QStringLiteral("<INSTANSIE|<POSBESKRYWING|<TIPE|<DATUM"),
                                QStringLiteral("<INSTITUTION|<POST DESCRIPTION|<TYPE|<DATE")),
                    {3400, 3000, 800, 1500});
}

// Ends the choice that a press on the type box began: the code goes into the box, the list closes
// and the focus moves on to the date.
void sk415_prg::tp_lys_Click()
{
    if (!tp_lys->currentItem())
        return;
    // The box holds one character, so the item's first character is stored as the type and the
    // rest of its text is dropped.
    prs_data[type_box]->setText(tp_lys->currentItem()->text().left(1));
    tp_lys->hide();
    prs_data[date_box]->setFocus(Qt::OtherFocusReason);
}

void sk415_prg::grid_ok_Click()
{
    if (!ruvavo_mode_flag) {
        // The editing programs: the dates reach the record in memory; the save writes them.
        // An empty box clears the date; a text that is no date leaves the date as it was.
        // Given back by value: a member of the packed record may be misaligned for a reference.
        const auto taken = [](const QLineEdit* box, double date) {
            const QString text = trim_blanks(box->text());
            if (text.isEmpty())
                return zero_date;
            // The helper's result tests false when the text cannot be read as a date, and control
            // then falls through to the old value.
            if (const auto read = read_date_text(text))
                return read->days;
            return date;
        };
        auto& g = m_member.general;
        g.department_appointment_date = taken(dtm_data[1], g.department_appointment_date);
        g.school_appointment_date = taken(dtm_data[2], g.school_appointment_date);
    }
    // Reached in both modes, so with ruvavo_mode_flag on the page closes as accepted and the
    // record keeps its dates.
    accept();
}

} // namespace tavro
