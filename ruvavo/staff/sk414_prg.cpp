/*
 * Lists a member's qualifications in a grid, opens a clicked row in an editor, and from there
 * opens the subjects of that entry in a second grid with its own editor. A click copies cells into
 * boxes, and the editor's OK button copies the boxes back into the same row. m_entry and
 * m_subject_row carry the clicked row between those two steps, counted from 1, so a click has to
 * come before its OK. Both grids are filled from m_member, while edits go to the grid cells only.
 */
#include "ruvavo/staff/sk414_prg.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/press_roads.h"
#include "platform/clock.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_qualifications.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavro {

namespace {

// Slots of prs_data. The numbers follow neither the order on the screen nor the order of creation,
// but they must cover 0 to 5 without a gap, because build loops over all six.
constexpr int letter_box = 0;
constexpr int qualification_box = 1;
constexpr int institution_box = 2;
constexpr int year_box = 3;
constexpr int free_text_box = 4;
constexpr int codes_box = 5;
// Row count of both grids; the subject grid fills only its first five.
constexpr int qualification_rows = 8;
// Indexed by the category number of the kw_opsie buttons, 1 to 3. The empty slot 0 lets that
// number be used without subtracting one.
const char* const category_letters[] = {"", "P", "A", "D"};

} // namespace

// m_member is set before the body runs, and it has to be: Form_Load fills the first grid from it.
sk414_prg::sk414_prg(const opened_staff_records& member, QWidget* parent)
    : staff_page(QStringLiteral("sk414_prg"), member.general, parent), m_member(member)
{
    build();
    Form_Load();
}

void sk414_prg::build()
{
    auto* outer = new QVBoxLayout(this);
    const QFont box_font = point_font(QStringLiteral("Arial"), 9);
    auto caption = [&](QWidget* parent, int i) {
        QLabel* label = make_row_caption(parent, QStringLiteral("data_teks"), i);
        data_teks[static_cast<std::size_t>(i)] = label;
        return label;
    };
    // A limit of 0 or less leaves QLineEdit's own maximum in place. The event filter is installed
    // here, so each box made through this helper reports to the page.
    auto box = [&](QWidget* parent, const char* name, int i, int limit) {
        auto* edit = new QLineEdit(parent);
        set_array_element(edit, QLatin1String(name), i);
        edit->setFont(box_font);
        if (limit > 0)
            edit->setMaxLength(limit);
        edit->installEventFilter(this);
        return edit;
    };

    // Grid 0 has four columns: qualification, institution, year and a mark. Grid 1 has five:
    // subject, kind, grade and two counts of years. Cells cannot be typed into; they change
    // through set_grid_cell, and a click selects the whole row.
    for (int g : {0, 1}) {
        auto* grid = new QTableWidget(qualification_rows, g == 0 ? 4 : 5, this);
        set_array_element(grid, QStringLiteral("kwl_grid"), g);
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        kwl_grid[static_cast<std::size_t>(g)] = grid;
        act_on_entry(grid, [this, g](const QModelIndex& entry) { kwl_grid_Click(g, entry.row()); });
    }
    outer->addWidget(kwl_grid[0]);

    data_raam = new QFrame(this);
    data_raam->setObjectName(QStringLiteral("data_raam"));
    set_back_colour(data_raam, QColor(224, 224, 224));
    auto* editor = new QGridLayout(data_raam);
    auto* categories = new QHBoxLayout;
    // k is captured by value, so each button keeps its own category number after the loop ends.
    for (int k = 1; k <= 3; ++k) {
        kw_opsie[static_cast<std::size_t>(k)] =
            make_picture_button(data_raam, QString(), QStyle::SP_ArrowDown);
        set_array_element(kw_opsie[static_cast<std::size_t>(k)], QStringLiteral("kw_opsie"), k);
        categories->addWidget(kw_opsie[static_cast<std::size_t>(k)]);
        connect(kw_opsie[static_cast<std::size_t>(k)], &QPushButton::clicked, this, [this, k] { kw_opsie_Click(k); });
    }
    editor->addLayout(categories, 0, 1, 1, 3);
    // Created in the order of the screen, so Tab runs down it.
    prs_data[letter_box] = box(data_raam, "prs_data", letter_box, 0);
    prs_data[letter_box]->setFixedWidth(24);
    prs_data[qualification_box] = box(data_raam, "prs_data", qualification_box, 0);
    prs_data[institution_box] = box(data_raam, "prs_data", institution_box, 30);
    prs_data[year_box] = box(data_raam, "prs_data", year_box, 4);
    prs_data[codes_box] = box(data_raam, "prs_data", codes_box, 30);
    prs_data[free_text_box] = box(data_raam, "prs_data", free_text_box, 0);
    prs_data[free_text_box]->hide();
    editor->addWidget(caption(data_raam, 1), 1, 0);
    editor->addWidget(prs_data[letter_box], 1, 1);
    editor->addWidget(prs_data[qualification_box], 1, 2, 1, 2);
    editor->addWidget(caption(data_raam, 2), 2, 0);
    editor->addWidget(prs_data[institution_box], 2, 1, 1, 2);
    auto* year = new QHBoxLayout;
    year->addWidget(caption(data_raam, 3));
    year->addWidget(prs_data[year_box]);
    editor->addLayout(year, 2, 3);
    editor->addWidget(caption(data_raam, 0), 3, 0);
    editor->addWidget(prs_data[codes_box], 3, 1, 1, 3);
    // The institution takes the room; the year box holds its four digits.
    editor->setColumnStretch(2, 1);
    // Four digits plus four average characters of slack: with a digit 7 pixels wide and an average
    // of 6, the box is 28 + 24 = 52 pixels.
    prs_data[year_box]->setFixedWidth(prs_data[year_box]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                      4 * prs_data[year_box]->fontMetrics().averageCharWidth());
    editor->addWidget(prs_data[free_text_box], 4, 1, 1, 3);
    data_ok = make_picture_button(data_raam, QStringLiteral("data_ok"), QStyle::SP_DialogApplyButton);
    editor->addWidget(data_ok, 5, 3, Qt::AlignRight);
    // Hidden widgets take no room in a layout. The editor therefore moves into the place of the
    // first grid when kwl_grid_Click hides the one and shows the other.
    data_raam->hide();
    outer->addWidget(data_raam);
    for (int i = 0; i < 6; ++i)
        follow_key_rule(prs_data[static_cast<std::size_t>(i)]);

    outer->addWidget(kwl_grid[1]);
    kwl_grid[1]->hide();

    vak_raam = new QFrame(this);
    vak_raam->setObjectName(QStringLiteral("vak_raam"));
    set_back_colour(vak_raam, QColor(224, 224, 224));
    auto* subject = new QGridLayout(vak_raam);
    for (int i = 0; i < 4; ++i)
        vak_dta[static_cast<std::size_t>(i)] = box(vak_raam, "vak_dta", i, 30);
    subject->addWidget(caption(vak_raam, 4), 0, 0);
    subject->addWidget(vak_dta[0], 0, 1);
    subject->addWidget(vak_dta[1], 0, 2);
    for (int t = 0; t < 3; ++t) {
        // Radio buttons with the same parent exclude one another, so checking one clears the other
        // two. They must stay direct children of vak_raam for that to hold without a button group.
        vak_soort[static_cast<std::size_t>(t)] = new QRadioButton(vak_raam);
        set_array_element(vak_soort[static_cast<std::size_t>(t)], QStringLiteral("vak_soort"), t);
        subject->addWidget(vak_soort[static_cast<std::size_t>(t)], 1 + t, 0, 1, 3);
    }
    vak_soort[0]->setChecked(true);
    subject->addWidget(caption(vak_raam, 5), 4, 0);
    subject->addWidget(vak_dta[2], 4, 1);
    subject->addWidget(caption(vak_raam, 6), 5, 0);
    subject->addWidget(vak_dta[3], 5, 1);
    vak_ok = make_picture_button(vak_raam, QStringLiteral("vak_ok"), QStyle::SP_DialogApplyButton);
    subject->addWidget(vak_ok, 6, 2, Qt::AlignRight);
    vak_raam->hide();
    outer->addWidget(vak_raam);
    // The grade box takes keys as typed.
    for (int i : {0, 2, 3})
        follow_key_rule(vak_dta[static_cast<std::size_t>(i)]);

    // The lists are children of the page and sit in no layout, so they can drop over the editor.
    // Hiding data_raam does not hide them, which is why data_ok_Click closes the qualification
    // lists itself.
    auto list = [&](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        l->hide();
        l->installEventFilter(this);
        return l;
    };
    kwalifikasie_lys_prof = list("kwalifikasie_lys_prof");
    kwalifikasie_lys_akad = list("kwalifikasie_lys_akad");
    kwalifikasie_lys_detail = list("kwalifikasie_lys_detail");
    jaar_lys = list("jaar_lys");
    for (QListWidget* l : {kwalifikasie_lys_prof, kwalifikasie_lys_akad, kwalifikasie_lys_detail})
        act_on_entry(
            l, [this, l](const QModelIndex&) { list_picked(l); }, entry_press::double_click);
    act_on_entry(
        jaar_lys, [this](const QModelIndex&) { jaar_lys_DblClick(); }, entry_press::double_click);
    // The codes box can be reached only inside data_raam, which appears after a row was clicked,
    // so m_entry is set by the time the subjects are fetched.
    act_on_double_click(prs_data[year_box], [this] { drop_year_list(); });
    act_on_double_click(prs_data[codes_box], [this] { fill_qualification_subjects_grid(); });
    // The subject chooser belongs to another product: its double-clicks do nothing.

    add_ok_exit_row(outer, QStringLiteral("grid_ok"), grid_ok, staff_exit);

    connect(data_ok, &QPushButton::clicked, this, &sk414_prg::data_ok_Click);
    connect(vak_ok, &QPushButton::clicked, this, &sk414_prg::vak_ok_Click);
    // TAVRO-RUVAVO stores nothing here: OK closes as exit does.
    connect(grid_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(staff_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Captions are set before the grid is filled, but the two do not depend on each other. The pick
// lists are cleared before they are filled, so a second call would not double their entries.
void sk414_prg::Form_Load()
{
    const bool afrikaans = ui_language_afrikaans;
    const auto tr = [afrikaans](const char* af, const char* en) {
        return afrikaans ? QString::fromUtf8(af) : QString::fromUtf8(en);
    };
    data_teks[0]->setText(tr("VAKKE", "SUBJECTS"));
    data_teks[1]->setText(tr("KWALIFIKASIE", "QUALIFICATION"));
    data_teks[2]->setText(tr("INSTANSIE", "INSTITUTION"));
    data_teks[3]->setText(tr("JAAR", "YEAR"));
    data_teks[4]->setText(tr("VAKKODE", "SUBJECT CODE"));
    data_teks[5]->setText(tr("JARE OPLEIDING", "YEARS TRAINING"));
    data_teks[6]->setText(tr("JARE ONDERWYS", "YEARS TEACHING"));
    vak_soort[0]->setText(tr("HOOFVAK", "MAIN SUBJECT"));
    vak_soort[1]->setText(tr("SPESIALISERINGSVAK", "SPECIALITY SUBJECT"));
    vak_soort[2]->setText(tr("ANDER VAK", "OTHER SUBJECT"));
    kw_opsie[1]->setText(tr("PROFESSIONEEL", "PROFESSIONAL"));
    kw_opsie[2]->setText(tr("AKADEMIES", "ACADEMIC"));
    kw_opsie[3]->setText(tr("TIPE KWALIFIKASIE", "QUALIFICATION TYPE"));

    jaar_lys->clear();
    // Both ends are included: in 2024 the list would run from 1950 to 2024 and hold 75 entries.
    for (int y = 1950; y <= today().year(); ++y)
        jaar_lys->addItem(QString::number(y));
    kwalifikasie_lys_prof->clear();
    kwalifikasie_lys_prof->addItems(professional_qualifications());
    kwalifikasie_lys_akad->clear();
    kwalifikasie_lys_akad->addItems(academic_qualifications());
    kwalifikasie_lys_detail->clear();
    kwalifikasie_lys_detail->addItems(qualification_types());
    fill_qualification_grid();
}

// Reads everything again from the record. A call after the page has opened would overwrite the
// rows that data_ok_Click has changed.
void sk414_prg::fill_qualification_grid()
{
    QTableWidget* grid = kwl_grid[0];
    grid->clearContents();
    grid->setRowCount(qualification_rows);
    grid->setColumnCount(4);
    // Entries count from 1 and grid rows from 0, so entry 1 lands in row 0 and entry 8 in row 7.
    for (int n = 1; n <= qualification_rows; ++n) {
        const qualification_row row = qualification_grid_row(m_member, n);
        for (int c = 0; c < 4; ++c)
            set_grid_cell(grid, n - 1, c, row[static_cast<std::size_t>(c)]);
    }
    set_grid_format(grid,
                    in_language(QStringLiteral("<KWALIFIKASIE|<INSTANSIE|<JAAR|"),
                                QStringLiteral("<QUALIFICATION|<INSTITUTION|<YEAR|")),
                    {7500, 2500, 600, 0});
    // A hidden column keeps its cells. kwl_grid_Click reads the mark here to tell free text from a
    // listed qualification, and data_ok_Click writes the letter back to it.
    grid->setColumnHidden(3, true);
}

void sk414_prg::fill_subject_codes_box()
{
    prs_data[codes_box]->setText(subject_codes_text(m_member, m_entry));
}

// Uses m_entry to choose whose subjects to show. Subjects 1 to 5 go to rows 0 to 4; the old
// contents are cleared first, so rows 5 to 7 stay blank and nothing of another entry remains.
void sk414_prg::fill_qualification_subjects_grid()
{
    QTableWidget* grid = kwl_grid[1];
    grid->clearContents();
    grid->setRowCount(qualification_rows);
    grid->setColumnCount(5);
    for (int s = 1; s <= 5; ++s) {
        const subject_row row = qualification_subject_row(m_member, m_entry, s);
        for (int c = 0; c < 5; ++c)
            set_grid_cell(grid, s - 1, c, row[static_cast<std::size_t>(c)]);
    }
    set_grid_format(grid,
                    in_language(QStringLiteral("<VAKKE|T|<GRD|>JRE OPL|>JRE OND"),
                                QStringLiteral("<SUBJECTS|T|<GRD|>YRS TRN|>YRS TCH")),
                    {7300, 300, 1000, 1000, 1000});
    grid->show();
}

// Serves both grids. A click in the subject grid loads the subject editor and leaves that grid
// visible, while a click in the qualification grid hides it and puts the editor in its place. The
// row is remembered plus one for the matching OK button.
void sk414_prg::kwl_grid_Click(int g, int row)
{
    QTableWidget* grid = kwl_grid[static_cast<std::size_t>(g)];
    if (g == 1) {
        m_subject_row = row + 1;
        // Boxes and columns are not numbered alike, because column 1 holds the kind: box 0 reads
        // column 0, box 2 column 3 and box 3 column 4. Box 1 reads column 2 just below.
        // vak_ok_Click must keep the same pairs.
        for (int i : {0, 2, 3})
            vak_dta[static_cast<std::size_t>(i)]->setText(to_upper_text(grid_cell(grid, row, i == 0 ? 0 : i + 1)));
        vak_dta[1]->setText(to_upper_text(grid_cell(grid, row, 2)));
        // Text that is no number, a blank cell included, reads as 0 and selects the main subject.
        // A number outside 0 to 2 leaves the buttons as they were.
        const int kind = grid_cell(grid, row, 1).toInt();
        if (kind >= 0 && kind <= 2)
            vak_soort[static_cast<std::size_t>(kind)]->setChecked(true);
        vak_raam->show();
        return;
    }
    m_entry = row + 1;
    grid->hide();
    // A star in the hidden column marks an entry whose text is free. That text goes to the
    // free-text box, and the qualification box is emptied; otherwise the free-text box is emptied
    // and hidden, so nothing stays behind from the row opened before.
    const bool free_text = grid_cell(grid, row, 3).trimmed() == u"*";
    if (!free_text) {
        prs_data[free_text_box]->clear();
        prs_data[free_text_box]->hide();
        prs_data[qualification_box]->setText(grid_cell(grid, row, 0));
    } else {
        prs_data[free_text_box]->setText(grid_cell(grid, row, 0));
        prs_data[free_text_box]->show();
        prs_data[qualification_box]->clear();
    }
    prs_data[institution_box]->setText(grid_cell(grid, row, 1));
    prs_data[year_box]->setText(grid_cell(grid, row, 2));
    prs_data[letter_box]->setText(grid_cell(grid, row, 3));
    // Subject codes are fetched for the letters P and A only.
    const QString letter = prs_data[letter_box]->text();
    if (letter == u"P" || letter == u"A")
        fill_subject_codes_box();
    else
        prs_data[codes_box]->clear(); // never another entry's codes
    data_raam->show();
    prs_data[qualification_box]->setFocus(Qt::OtherFocusReason);
}

// A number other than 1 or 2 gets the detail list, so the result is never chosen by an index that
// could run out of range.
QListWidget* sk414_prg::list_of(int k) const
{
    return k == 1 ? kwalifikasie_lys_prof : k == 2 ? kwalifikasie_lys_akad : kwalifikasie_lys_detail;
}

// Sets the category letter, then offers the matching list under the qualification box. k must be 1
// to 3, as it indexes category_letters. Hiding the codes box only schedules a new layout, so the
// layout is run at once; without that the list would be placed by the box's old position.
void sk414_prg::kw_opsie_Click(int k)
{
    QListWidget* list = list_of(k);
    QLineEdit* box = prs_data[qualification_box];
    prs_data[letter_box]->setText(QLatin1String(category_letters[k]));
    if (k <= 2)
        fill_subject_codes_box();
    else
        prs_data[codes_box]->hide(); // for the rest of the page's life
    // The qualification box takes the codes box's room first, so the list drops from where
    // the box then stands.
    data_raam->layout()->activate();
    // Half the page's height, but at least 120: a page 600 high gives 300, one 200 high gives 120.
    drop_list_from(list, box, std::max(height() / 2, 120));
    const QString text = box->text().trimmed();
    // If the box already names an entry of this list, that entry becomes the current one. The
    // match is on the whole trimmed text; an empty box is not looked up.
    if (!text.isEmpty()) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty())
            list->setCurrentItem(found.front());
    }
    // The list needs the focus, because eventFilter closes it when the focus leaves it.
    list->setFocus(Qt::OtherFocusReason);
}

// Works back from the list to its category number, the reverse of list_of, so the letter always
// fits the list the text came from. With no current entry the boxes and the list stay as they are.
void sk414_prg::list_picked(QListWidget* list)
{
    if (!list->currentItem())
        return;
    const int k = list == kwalifikasie_lys_prof ? 1 : list == kwalifikasie_lys_akad ? 2 : 3;
    prs_data[letter_box]->setText(QLatin1String(category_letters[k]));
    prs_data[qualification_box]->setText(list->currentItem()->text());
    list->hide();
}

void sk414_prg::jaar_lys_DblClick()
{
    if (!jaar_lys->currentItem())
        return;
    prs_data[year_box]->setText(jaar_lys->currentItem()->text());
    jaar_lys->hide();
}

// Closes a qualification list once the user turns elsewhere, so it does not stay over the editor.
// The event still goes on to staff_page, which keeps its own handling.
bool sk414_prg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut &&
        (watched == kwalifikasie_lys_prof || watched == kwalifikasie_lys_akad || watched == kwalifikasie_lys_detail)) {
        static_cast<QWidget*>(watched)->hide();
    }
    return staff_page::eventFilter(watched, event);
}

// The years drop below the box, on the year it holds, and take the keys.
void sk414_prg::drop_year_list()
{
    const QLineEdit* box = prs_data[year_box];
    drop_list_from(jaar_lys, box, 160);
    const auto found = jaar_lys->findItems(box->text().trimmed(), Qt::MatchExactly);
    if (!found.isEmpty())
        jaar_lys->setCurrentItem(found.front());
    jaar_lys->setFocus(Qt::OtherFocusReason);
}

// Copies the editor into the row that was opened. m_entry counts from 1, so entry 3 goes to row 2,
// and the check keeps a value below 1 from reaching the grid as a negative row. The editor then
// gives its place back to the grid.
void sk414_prg::data_ok_Click()
{
    for (QListWidget* l : {kwalifikasie_lys_prof, kwalifikasie_lys_akad, kwalifikasie_lys_detail})
        l->hide();
    if (m_entry >= 1) {
        const int row = m_entry - 1;
        set_grid_cell(kwl_grid[0], row, 0, prs_data[qualification_box]->text());
        set_grid_cell(kwl_grid[0], row, 1, prs_data[institution_box]->text());
        set_grid_cell(kwl_grid[0], row, 2, prs_data[year_box]->text());
        set_grid_cell(kwl_grid[0], row, 3, prs_data[letter_box]->text());
    }
    data_raam->hide();
    kwl_grid[0]->show();
}

// The reverse of the subject half of kwl_grid_Click: boxes 0 to 3 go to columns 0, 2, 3 and 4, and
// the chosen kind goes to column 1 as a digit. With the speciality button checked, column 1 gets
// 1.
void sk414_prg::vak_ok_Click()
{
    if (m_subject_row >= 1) {
        QTableWidget* grid = kwl_grid[1];
        const int row = m_subject_row - 1;
        // Starting at 0 means the main subject is written if no button is checked.
        int kind = 0;
        for (int t = 0; t < 3; ++t)
            if (vak_soort[static_cast<std::size_t>(t)]->isChecked())
                kind = t;
        set_grid_cell(grid, row, 0, vak_dta[0]->text());
        set_grid_cell(grid, row, 1, QString::number(kind));
        set_grid_cell(grid, row, 2, vak_dta[1]->text());
        set_grid_cell(grid, row, 3, vak_dta[2]->text());
        set_grid_cell(grid, row, 4, vak_dta[3]->text());
    }
    vak_raam->hide();
    kwl_grid[1]->show();
}

} // namespace tavro
