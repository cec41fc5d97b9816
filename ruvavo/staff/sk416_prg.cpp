/*
 * Lets the user view and change a member's post level, years of experience, other schools,
 * subjects and activities. The four grid areas are built from one table, and a snapshot of the
 * shown texts is kept in m_opened when the page is filled. OK gathers the present texts and passes
 * them with the snapshot to store_experience, which uses the difference to decide what to store.
 * Closing through reject() compares the same two sets to decide whether to ask about unsaved
 * changes. Clearing the subjects is a separate path that writes at once and then renews just the
 * subjects part of the snapshot.
 */
#include "ruvavo/staff/sk416_prg.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/window_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "platform/dialogs.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_experience.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavro {

namespace {

// One grid area: its grid, row frame, boxes with their limits and captions.
struct area_spec {
    // Object name of the grid, and also the key by which build() decides which member pointers
    // belong to the area.
    const char* grid;
    int rows;
    // One width for each column; the number of entries sets the grid's column count, so it must
    // agree with the parts of both headings.
    std::vector<int> widths;
    const char* heading_af;
    const char* heading_en;
    const char* frame;
    const char* frame_af;
    const char* frame_en;
    const char* boxes;
    // Longest text for each box, in column order. The number of entries decides how many boxes are
    // made, and labels must have at least as many.
    std::vector<int> limits;
    const char* captions;
    std::vector<std::pair<const char*, const char*>> labels;
    const char* ok;
    const char* button;
    const char* tip_af;
    const char* tip_en;
};

// The order matters twice: build() places the areas two to a row in this order, and the fill
// methods address them by number, with 0 for b_m_grid, 1 for b_o_grid, 2 for vak_grid and 3 for
// skl_grid.
const area_spec areas[] = {
    {"b_m_grid", 5, {2750, 2750, 1000}, "<SPORT/AKTIWITEIT|<SPAN|>JARE", "<SPORT/ACTIVITY|<TEAM|>YEARS",
     "b_m_raam", "BUITEMUURS", "EXTRA-MURAL", "b_m_data", {20, 20, 2}, "b_m_teks",
     {{"SPORT/AKTIWITEIT", "SPORT/ACTIVITY"}, {"SPAN", "TEAM"}, {"JARE", "YEARS"}}, "b_m_data_ok",
     "kwl_buitemuurs", "ONDERVINDING : Buitemuurs", "EXPERIENCE : Extra-mural"},
    {"b_o_grid", 5, {2750, 2750, 1000}, "<PLEK/INSTANSIE|<POSISIE|>JARE", "<PLACE/INSTITUTION|<POSITION|>YEARS",
     "b_o_raam", "BUITE-ONDERRIG", "EXTRA-CURRICULAR", "b_o_data", {30, 20, 2}, "b_o_teks",
     {{"PLEK/INSTANSIE", "PLACE/INSTITUTION"}, {"POSISIE", "POSITION"}, {"JARE", "YEARS"}}, "b_o_data_ok",
     "kwl_buite_onderrig", "ONDERVINDING : Buite-onderrig", "EXPERIENCE : Extra-curricular"},
    {"vak_grid", 20, {4000, 500, 900, 900}, "<VAK|<GR|>JRE OPL|>JRE OND", "<SUBJECT|<GR|>YRS TRN|>YRS TCH",
     "vak_raam", "VAKBESONDERHEDE", "SUBJECT DETAILS", "vak_data", {8, 8, 2, 2}, "vak_teks",
     {{"VAK", "SUBJECT"}, {"GRAAD", "GRADE"}, {"JARE OPLEIDING", "YEARS TRAINING"}, {"JARE ONDERWYS", "YEARS TEACHING"}},
     "vakke_data_ok", "kwl_vakke", "ONDERVINDING : Vakke/Grade", "EXPERIENCE : Subjects/Grades"},
    {"skl_grid", 5, {3700, 1000, 1000, 800}, "<INSTANSIE|<VAN DTM|<TOT DTM|>JARE", "<INSTITUTION|<FRM DTE|<TO DTE|>YEARS",
     "skl_raam", "ANDER SKOLE", "OTHER SCHOOLS", "prs_data", {30, 10, 10, 2}, "data_teks",
     {{"INSTANSIE", "INSTITUTION"}, {"VAN DATUM", "FROM DATE"}, {"TOT DATUM", "TO DATE"}, {"JARE", "YEARS"}},
     "skole_data_ok", "kwl_skole", "ONDERVINDING : Ander Skole", "EXPERIENCE : Other Schools"},
};

// The English list is empty in the older programs; each item begins with its level.
const QStringList post_levels_af = {QStringLiteral("4 = HOOF"), QStringLiteral("3 = ADJUNKHOOF"),
                                    QStringLiteral("2 = DEPARTEMENTSHOOF"), QStringLiteral("1 = ONDERWYSER")};
// The number in front is what the code reads back; the words after it are for the user. Both lists
// must keep that form, or the level can be neither found nor stored.
const QStringList post_levels_en = {QStringLiteral("4 = PRINCIPAL"), QStringLiteral("3 = DEPUTY PRINCIPAL"),
                                    QStringLiteral("2 = DEPARTMENTAL HEAD"), QStringLiteral("1 = EDUCATOR")};

} // namespace

sk416_prg::sk416_prg(opened_staff_records& member, QWidget* parent)
    : staff_page(QStringLiteral("sk416_prg"), member.general, parent), m_member(member)
{
    build();
    Form_Load();
}

// Makes the years frame first, then one area for each entry of the table. The key rules and
// actions come last because they use the member pointers that the loop assigns.
void sk416_prg::build()
{
    auto* outer = new QVBoxLayout(this);
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    kwl_raam = new QFrame(this);
    kwl_raam->setObjectName(QStringLiteral("kwl_raam"));
    auto* years = new QGridLayout(kwl_raam);
    for (int i = 0; i < 9; ++i) {
        jare_teks[static_cast<std::size_t>(i)] = make_row_caption(kwl_raam, QStringLiteral("jare_teks"), i);
        auto* box = new QLineEdit(kwl_raam);
        set_array_element(box, QStringLiteral("jre_data"), i);
        box->setMaxLength(50);
        // Any of the years boxes drops the post levels, whose choice goes to the post level box.
        act_on_double_click(box, [this] { drop_post_levels(); });
        jre_data[static_cast<std::size_t>(i)] = box;
        // Five boxes fill the left half and four the right, with caption and box side by side. Box
        // 7 gives 7 % 5 = 2 and (7 / 5) * 2 = 2, so its caption stands in row 2, column 2 and the
        // box in column 3.
        years->addWidget(jare_teks[static_cast<std::size_t>(i)], i % 5, (i / 5) * 2);
        years->addWidget(box, i % 5, (i / 5) * 2 + 1);
    }
    jre_ok = make_picture_button(kwl_raam, QStringLiteral("jre_ok"), QStyle::SP_DialogOkButton);
    staff_exit = make_picture_button(kwl_raam, QStringLiteral("staff_exit"), QStyle::SP_DialogCloseButton);
    staff_exit->setToolTip(QStringLiteral("EXIT"));
    // Boxes 5 to 8 use rows 0 to 3 of the right half, which leaves row 4 there free for the two
    // buttons.
    years->addWidget(jre_ok, 4, 2);
    years->addWidget(staff_exit, 4, 3);
    outer->addWidget(kwl_raam);
    set_backdrop(dr_shadow, kwl_raam);
    // Kept out of the layouts so that it can drop over the boxes.
    posvlak_lys = new QListWidget(this);
    posvlak_lys->setObjectName(QStringLiteral("posvlak_lys"));
    posvlak_lys->hide();

    auto* area_grid = new QGridLayout;
    outer->addLayout(area_grid);
    int position = 0;
    for (const area_spec& a : areas) {
        auto* area = new QVBoxLayout;
        auto* button = make_picture_button(this, QLatin1String(a.button), QStyle::SP_FileDialogInfoView);
        button->setToolTip(in_language(QString::fromUtf8(a.tip_af), QString::fromUtf8(a.tip_en)));
        area->addWidget(button, 0, Qt::AlignLeft);
        auto* grid = new QTableWidget(a.rows, static_cast<int>(a.widths.size()), this);
        grid->setObjectName(QLatin1String(a.grid));
        grid->verticalHeader()->hide();
        area->addWidget(grid);
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(a.frame));
        frame->setWindowTitle(in_language(QString::fromUtf8(a.frame_af), QString::fromUtf8(a.frame_en)));
        auto* form = new QGridLayout(frame);
        std::vector<QLineEdit*> boxes;
        for (std::size_t i = 0; i < a.limits.size(); ++i) {
            // Names and member arrays count from 1 while the table's lists count from 0, so n is
            // used for the names and i for the lists.
            const int n = static_cast<int>(i) + 1;
            QLabel* label = make_row_caption(frame, QLatin1String(a.captions), n);
            label->setText(in_language(QString::fromUtf8(a.labels[i].first), QString::fromUtf8(a.labels[i].second)));
            auto* box = new QLineEdit(frame);
            set_array_element(box, QLatin1String(a.boxes), n);
            box->setMaxLength(a.limits[i]);
            form->addWidget(label, n - 1, 0);
            form->addWidget(box, n - 1, 1);
            boxes.push_back(box);
        }
        auto* ok = make_picture_button(frame, QLatin1String(a.ok), QStyle::SP_DialogApplyButton);
        form->addWidget(ok, static_cast<int>(boxes.size()), 1, Qt::AlignRight);
        area->addWidget(frame);
        new grid_row_editor(grid, frame, boxes, ok);
        // Positions 0 to 3 become row 0 with columns 0 and 1, then row 1 with columns 0 and 1.
        area_grid->addLayout(area, position / 2, position % 2);
        ++position;

        const QString grid_name = QLatin1String(a.grid);
        // Copies the boxes one place up, so box 1 is found at index 1 and element 0 stays null.
        // The target array needs one element more than the area has boxes: four subject boxes fill
        // vak_data[1] to vak_data[4].
        const auto keep = [&](auto& array) {
            for (std::size_t i = 0; i < boxes.size(); ++i)
                array[i + 1] = boxes[i];
        };
        // Ties the area just built to its named members. The last branch takes whatever name is
        // left, so a further area would need a branch of its own before it, or it would overwrite
        // the b_o pointers.
        if (grid_name == u"skl_grid") {
            skl_grid = grid;
            kwl_skole = button;
            skl_raam = frame;
            skole_data_ok = ok;
            keep(prs_data);
        } else if (grid_name == u"vak_grid") {
            vak_grid = grid;
            kwl_vakke = button;
            vak_raam = frame;
            vakke_data_ok = ok;
            keep(vak_data);
        } else if (grid_name == u"b_m_grid") {
            b_m_grid = grid;
            kwl_buitemuurs = button;
            b_m_raam = frame;
            b_m_data_ok = ok;
            keep(b_m_data);
        } else {
            b_o_grid = grid;
            kwl_buite_onderrig = button;
            b_o_raam = frame;
            b_o_data_ok = ok;
            keep(b_o_data);
        }
    }
    // The grade box takes keys as typed; every other row-frame box follows the key rule.
    for (QLineEdit* box : {prs_data[1], prs_data[2], prs_data[3], prs_data[4], vak_data[1], vak_data[3],
                           vak_data[4], b_m_data[1], b_m_data[2], b_m_data[3], b_o_data[1], b_o_data[2],
                           b_o_data[3]})
        follow_key_rule(box);
    for (QLineEdit* date : {prs_data[2], prs_data[3]})
        act_on_press(
            date, [this, date] { pick_date_into(date, false); }, press_keys::typed_box);
    act_on_press(
        kwl_vakke, [this] { kwl_vakke_MouseDown(); }, press_keys::enter_space, true);

    act_on_entry(posvlak_lys, [this](const QModelIndex&) { posvlak_lys_Click(); });
    connect(jre_ok, &QPushButton::clicked, this, &sk416_prg::jre_ok_Click);
    // The base class is named on purpose: a plain reject() would run this page's override and ask
    // about unsaved changes.
    connect(staff_exit, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

void sk416_prg::Form_Load()
{
    // The captions come from the same function as the names in store_experience's fault messages,
    // so a message names a box just as the page does.
    for (int i = 0; i < 9; ++i)
        jare_teks[static_cast<std::size_t>(i)]->setText(experience_years_name(static_cast<std::size_t>(i)));
    posvlak_lys->clear();
    posvlak_lys->addItems(ui_language_afrikaans ? post_levels_af : post_levels_en);
    fill_grids();
}

// Shows the member's values and takes the snapshot from the same set. The records are read once,
// so the screen and m_opened start out equal.
void sk416_prg::fill_grids()
{
    const experience_values v = experience_values_of(m_member);
    // The snapshot holds the very texts that go to the screen. Formatting a value on its way into
    // a box or cell would make an untouched page look changed.
    m_opened = v;
    jre_data[0]->setText(v.post_level);
    for (std::size_t i = 1; i <= 8; ++i)
        jre_data[i]->setText(v.years[i]);
    // Entry e goes to grid row e - 1, and the length of an entry gives its number of columns.
    // Entry 0 is unused, which is why the loop starts at 1.
    const auto fill = [](QTableWidget* grid, const auto& rows, int last, const area_spec& a) {
        grid->clearContents();
        grid->setRowCount(a.rows);
        for (int e = 1; e <= last; ++e)
            for (std::size_t c = 0; c < rows[static_cast<std::size_t>(e)].size(); ++c)
                set_grid_cell(grid, e - 1, static_cast<int>(c), rows[static_cast<std::size_t>(e)][c]);
        set_grid_format(grid, in_language(QString::fromUtf8(a.heading_af), QString::fromUtf8(a.heading_en)), a.widths);
    };
    fill(skl_grid, v.other_schools, 5, areas[3]);
    fill(vak_grid, v.subjects, 10, areas[2]);
    fill(b_m_grid, v.extramural, 5, areas[0]);
    fill(b_o_grid, v.extracurricular, 5, areas[1]);
}

// Redraws the subjects alone after they have been cleared. The other grids and the years boxes are
// left as they are, so changes typed there survive.
void sk416_prg::fill_experience_subjects_grid()
{
    const auto rows = experience_subject_rows(m_member);
    vak_grid->clearContents();
    for (int e = 1; e <= 10; ++e)
        for (int c = 0; c < 4; ++c)
            set_grid_cell(vak_grid, e - 1, c, rows[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)]);
    set_grid_format(vak_grid, in_language(QString::fromUtf8(areas[2].heading_af), QString::fromUtf8(areas[2].heading_en)),
                    areas[2].widths);
}

// Reads the screen back into the form that fill_grids started from, with the same indexes. The
// unused entries at index 0 keep their default on both sides and so do not count as a difference.
experience_values sk416_prg::shown_values() const
{
    experience_values v;
    v.post_level = jre_data[0]->text();
    for (std::size_t i = 1; i <= 8; ++i)
        v.years[i] = jre_data[i]->text();
    // Must cover the same rows as the fill in fill_grids: a row that is filled but not read back
    // would look emptied by the user.
    const auto take = [](const QTableWidget* grid, auto& rows, int last) {
        for (int e = 1; e <= last; ++e)
            for (std::size_t c = 0; c < rows[static_cast<std::size_t>(e)].size(); ++c)
                rows[static_cast<std::size_t>(e)][c] = grid_cell(grid, e - 1, static_cast<int>(c));
    };
    take(skl_grid, v.other_schools, 5);
    take(vak_grid, v.subjects, 10);
    take(b_m_grid, v.extramural, 5);
    take(b_o_grid, v.extracurricular, 5);
    return v;
}

// The list opens on the level the box holds and takes the keys.
void sk416_prg::drop_post_levels()
{
    // Levels are compared as numbers, not as texts. With 3 in the box the items give 4, 3, 2 and
    // 1, and row 1 becomes current; when no item matches, the current row stays where it was.
    const double level = leading_number(jre_data[0]->text());
    for (int row = 0; row < posvlak_lys->count(); ++row) {
        if (leading_number(posvlak_lys->item(row)->text()) == level)
            posvlak_lys->setCurrentRow(row);
    }
    // The list opens at the post level box whichever years box was double-clicked, since the
    // choice goes there.
    drop_list_from(posvlak_lys, jre_data[0], 120);
    posvlak_lys->setFocus(Qt::OtherFocusReason);
}

void sk416_prg::posvlak_lys_Click()
{
    if (!posvlak_lys->currentItem())
        return;
    // Only the level is put in the box: the item "3 = DEPUTY PRINCIPAL" gives 3.
    jre_data[0]->setText(QString::number(truncate_to<int>(leading_number(posvlak_lys->currentItem()->text()))));
    posvlak_lys->hide();
}

// A refused store has already told the user why, so the page just stays open with the typed values
// still in place.
void sk416_prg::jre_ok_Click()
{
    if (store_experience(m_opened, shown_values(), m_member))
        accept();
}

void sk416_prg::reject()
{
    // The comparison is by text: a value changed and then typed back as it was raises no question,
    // while 05 in place of 5 does.
    if (shown_values() != m_opened) {
        const dialog_answer answer =
            message_box(in_language(QStringLiteral("DIE VERANDERINGE IS NIE GESTOOR NIE.\r\n\r\nSTOOR DIT NOU?"),
                                    QStringLiteral("THE CHANGES HAVE NOT BEEN SAVED.\r\n\r\nSAVE THEM NOW?")),
                        dialog_buttons::yes_no_cancel, dialog_icon::question, dialog_answer::no);
        if (answer == dialog_answer::yes) {
            jre_ok_Click(); // closes once the page is stored; a refusal keeps it open
            return;
        }
        // Cancel ends up here and keeps the page open; a no goes on to close it without storing.
        if (answer != dialog_answer::no)
            return;
    }
    QDialog::reject();
}

// Clears the subjects in the files straight away, without waiting for OK. Both questions must be
// passed first, and the second one has no as its default answer.
void sk416_prg::kwl_vakke_MouseDown()
{
    if (warn_irreversible_change())
        return; // the user backs up first
    const QString question =
        in_language(QStringLiteral("WIL U DEFNITIEF ALLE VAKBESONDERHEDE VIR ") + windowTitle() + QStringLiteral(" UITVEE?"),
                    QStringLiteral("DO YOU REALLY WISH TO DELETE ALL SUBJECT DETAILS FOR ") + windowTitle() +
                        QStringLiteral("?"));
    if (message_box(question, dialog_buttons::yes_no, dialog_icon::none, dialog_answer::no) != dialog_answer::yes)
        return;
    // The result is not needed: when the clearing is refused the member's records stay as they
    // were, and the redraw below shows them again. Either way, subject cells typed but not stored
    // are replaced.
    clear_experience_subjects(m_member);
    fill_experience_subjects_grid();
    // Without this the cleared rows would differ from the snapshot and count as changes by the
    // user. The other parts of m_opened keep their opening values, so changes made elsewhere on
    // the page are still noticed.
    m_opened.subjects = experience_subject_rows(m_member);
}

} // namespace tavro
