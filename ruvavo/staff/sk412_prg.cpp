/*
 * Shows the addresses, telephones, spouse, medical aid and children of one staff member on a page
 * of two screens. Two row tables drive both the building of the boxes and their captions; build
 * makes the controls, and Form_Load then copies the general record into them, splits the
 * telephones and fills in empty address lines. The record is read and never written, and the
 * buttons just change screens or close the page.
 */
#include "ruvavo/staff/sk412_prg.h"

#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_page_texts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavro {

namespace {

const QColor box_colour(255, 255, 192);
// A row with this limit skips setMaxLength and keeps the default length of QLineEdit.
constexpr int no_limit = 0;

// One row of a screen: its label and caption, the number box (and the code box of a telephone
// row, -1 for none) with their limits.
struct page_row {
    // Labels and boxes are numbered apart: label 16 is the spouse's ID NUMBER with box 20, while
    // box 16 holds the code of the home telephone.
    int label;
    const char* afrikaans;
    const char* english;
    int code_box;
    int code_limit;
    int box;
    int limit;
};

// The order of the rows is the order on the screen, whatever their numbers, so the cell number
// (11) stands above the work number (10). The pairs of code box and number box given here must
// agree with the telephones list in Form_Load.
const page_row screen_1[] = {
    {1, "POSADRES 1", "POSTAL ADDRESS 1", -1, 0, 1, 25},
    {2, "POSADRES 2", "POSTAL ADDRESS 2", -1, 0, 2, 25},
    {3, "POSADRES 3", "POSTAL ADDRESS 3", -1, 0, 3, 25},
    {4, "POSKODE", "POSTAL CODE", -1, 0, 4, 4},
    {5, "HUISADRES 1", "HOME ADDRESS 1", -1, 0, 5, 25},
    {6, "HUISADRES 2", "HOME ADDRESS 2", -1, 0, 6, 25},
    {7, "HUISADRES 3", "HOME ADDRESS 3", -1, 0, 7, 25},
    {8, "POSKODE", "POSTAL CODE", -1, 0, 8, 4},
    {9, "HUISTELEFOON (KODE/NR)", "HOME PHONE (CODE/NO)", 16, 15, 9, 15},
    {11, "SELNOMMER (KODE/NR)", "CELL NUMBER (CODE/NO)", 17, 15, 11, 12},
    {10, "WERKTELEFOON (KODE/NR)", "WORK PHONE (CODE/NO)", 18, 15, 10, 15},
    {12, "ANDER NOMMER (KODE/NR)", "OTHER NUMBER (CODE/NO)", 19, 15, 12, 15},
    {29, "E-POSADRES", "EMAIL ADDRESS", -1, 0, 46, 50},
    {14, "KERKVERBAND", "RELIGION", -1, 0, 14, 15},
};

const page_row screen_2[] = {
    {15, "EGGENOOT", "SPOUSE", -1, 0, 15, 25},
    {16, "ID-NOMMER", "ID NUMBER", -1, 0, 20, 25},
    {17, "HUISTELEFOON (KODE/NR)", "HOME PHONE (CODE/NO)", 21, 15, 22, 15},
    {18, "WERKTELEFOON (KODE/NR)", "WORK PHONE (CODE/NO)", 23, 15, 24, 12},
    {19, "SELNOMMER (KODE/NR)", "CELL NUMBER (CODE/NO)", 25, 15, 26, 15},
    {20, "ANDER NOMMER (KODE/NR)", "OTHER NUMBER (CODE/NO)", 27, 15, 28, 15},
    {30, "E-POSADRES", "EMAIL ADDRESS", -1, 0, 47, 50},
    {21, "MED FONDS NAAM", "MED AID NAME", -1, 0, 29, no_limit},
    {22, "MED FONDS NOMMER", "MED AID NUMBER", -1, 0, 30, no_limit},
    {23, "HOOFLID", "MAIN MEMBER", -1, 0, 31, no_limit},
    {24, "ID-NOMMER", "ID NUMBER", -1, 0, 32, 13},
    {25, "KONTAKPERSOON", "CONTACT PERSON", -1, 0, 33, no_limit},
    {26, "KONTAKNOMMER", "CONTACT NUMBER", 34, no_limit, 35, 15},
};

// Each child takes two boxes, the name and then the birth date: the first child has 36 and 37, the
// fifth 44 and 45. The five pairs end right before email_box at 46.
constexpr int first_child_box = 36;
constexpr int email_box = 46;
constexpr int spouse_email_box = 47;

} // namespace

sk412_prg::sk412_prg(const opened_staff_records& member, QWidget* parent)
    : staff_page(QStringLiteral("sk412_prg"), member.general, parent)
{
    // The boxes and labels must exist before Form_Load, which writes to them through prs_data and
    // data_teks.
    build();
    Form_Load(member);
}

void sk412_prg::build()
{
    auto* outer = new QVBoxLayout(this);
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    m_screens = new QStackedLayout;
    outer->addLayout(m_screens);
    const QFont box_font = point_font(QStringLiteral("Arial"), 8.25);

    // Makes one box and enters it in prs_data under its number. A number that no row uses, such as
    // 13, gets no box, so Form_Load must not put a field there.
    auto make_box = [&](QWidget* parent, int i, int limit) {
        auto* box = new QLineEdit(parent);
        set_array_element(box, QStringLiteral("prs_data"), i);
        box->setFont(box_font);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, box_colour);
        box->setPalette(palette);
        if (limit != no_limit)
            box->setMaxLength(limit);
        follow_key_rule(box, i != email_box && i != spouse_email_box);
        prs_data[static_cast<std::size_t>(i)] = box;
        return box;
    };
    auto make_caption = [&](QWidget* parent, int i) {
        QLabel* label = make_row_caption(parent, QStringLiteral("data_teks"), i);
        data_teks[static_cast<std::size_t>(i)] = label;
        return label;
    };
    // Boxes are created row by row, so Tab runs down the screen.
    auto fill_screen = [&](int screen, const auto& rows) {
        // Returns the grid with the number of rows used, so that build can go on below the last
        // one.
        auto* frame = new QFrame(this);
        set_array_element(frame, QStringLiteral("data_raam"), screen);
        set_back_colour(frame, QColor(224, 224, 224));
        data_raam[static_cast<std::size_t>(screen)] = frame;
        auto* grid = new QGridLayout(frame);
        int row = 0;
        for (const page_row& r : rows) {
            grid->addWidget(make_caption(frame, r.label), row, 0);
            // Code box and number box share one grid cell through this line. The code keeps its
            // fixed 48 pixels and the number box, with stretch 1, takes the rest.
            auto* line = new QHBoxLayout;
            if (r.code_box >= 0) {
                QLineEdit* code = make_box(frame, r.code_box, r.code_limit);
                code->setFixedWidth(48);
                line->addWidget(code);
            }
            line->addWidget(make_box(frame, r.box, r.limit), 1);
            grid->addLayout(line, row, 1);
            ++row;
        }
        return std::pair{grid, row};
    };

    fill_screen(0, screen_1);
    // The table has 13 rows, so row is 13 here: the children take rows 13 to 17, with the two
    // captions beside the first two of them.
    auto [grid_2, row] = fill_screen(1, screen_2);
    QFrame* second = data_raam[1];
    grid_2->addWidget(make_caption(second, 27), row, 0);
    grid_2->addWidget(make_caption(second, 28), row + 1, 0);
    for (int child = 0; child < 5; ++child) {
        auto* line = new QHBoxLayout;
        line->addWidget(make_box(second, first_child_box + 2 * child, no_limit), 3);
        line->addWidget(make_box(second, first_child_box + 2 * child + 1, no_limit), 2);
        grid_2->addLayout(line, row + child, 1);
    }

    screen_next = make_picture_button(data_raam[0], QStringLiteral("screen_next"), QStyle::SP_ArrowRight);
    // The first table fills rows 0 to 13, so row 15 leaves one free row above the arrow.
    static_cast<QGridLayout*>(data_raam[0]->layout())->addWidget(screen_next, 15, 1, Qt::AlignRight);
    screen_prev = make_picture_button(second, QStringLiteral("screen_prev"), QStyle::SP_ArrowLeft);
    // With row at 13 this is row 19, one free row below the fifth child in row 17.
    grid_2->addWidget(screen_prev, row + 6, 0, Qt::AlignLeft);
    // The order of adding gives the screens the indexes 0 and 1 that show_screen uses.
    m_screens->addWidget(data_raam[0]);
    m_screens->addWidget(data_raam[1]);
    set_backdrop(dr_shadow, data_raam[0]);

    // Here the buttons stand in the middle.
    add_ok_exit_row(outer, QStringLiteral("data_ok"), data_ok, staff_exit)->addStretch();

    connect(screen_next, &QPushButton::clicked, this, [this] { show_screen(1); });
    connect(screen_prev, &QPushButton::clicked, this, [this] { show_screen(0); });
    // TAVRO-RUVAVO stores nothing here: OK closes as exit does.
    connect(data_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(staff_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The steps depend on their order: the fields go into the boxes first, and the splitting of
// telephones and the filling of empty address lines then work on the texts in the boxes, not on
// the record.
void sk412_prg::Form_Load(const opened_staff_records& member)
{
    const bool afrikaans = ui_language_afrikaans;
    const auto caption_rows = [&](const auto& rows) {
        for (const page_row& r : rows)
            data_teks[static_cast<std::size_t>(r.label)]->setText(afrikaans ? QString::fromUtf8(r.afrikaans)
                                                                            : QString::fromUtf8(r.english));
    };
    caption_rows(screen_1);
    caption_rows(screen_2);
    // Labels 27 and 28 belong to the children, which have no table row, so they get their captions
    // here.
    data_teks[27]->setText(afrikaans ? QStringLiteral("KINDERS NAME +") : QStringLiteral("CHILDREN NAMES +"));
    data_teks[28]->setText(afrikaans ? QStringLiteral("GEB DATUMS(JJMMDD)") : QStringLiteral("BIRTH DATES(YYMMDD)"));

    const staff_general_record& g = member.general;
    const auto put = [this](int box, const auto& field) {
        prs_data[static_cast<std::size_t>(box)]->setText(trimmed_field_text(field));
    };
    put(1, g.postal_address_1);
    put(2, g.postal_address_2);
    put(3, g.postal_address_3);
    put(4, g.postal_code);
    put(5, g.home_address_1);
    put(6, g.home_address_2);
    put(7, g.home_address_3);
    put(8, g.home_postal_code);
    put(9, g.home_phone);
    put(10, g.work_phone);
    put(11, g.cell_phone);
    put(12, g.other_phone);
    put(14, g.church);
    put(15, g.spouse_name);
    put(20, g.spouse_id_number);
    put(22, g.spouse_home_phone);
    put(24, g.spouse_work_phone);
    put(26, g.spouse_cell_phone);
    put(28, g.spouse_other_phone);
    put(29, g.medical_aid_name);
    put(30, g.medical_aid_number);
    put(31, g.medical_aid_main_member);
    put(32, g.main_member_id_number);
    put(33, g.contact_person);
    put(35, g.contact_number);
    for (int i = 1; i <= 5; ++i) {
        // The child arrays are read from index 1 to 5, element 0 being left out, while the boxes
        // count from 36: child 3 goes to boxes 40 and 41.
        put(first_child_box + 2 * (i - 1), g.child_names[static_cast<std::size_t>(i)]);
        prs_data[static_cast<std::size_t>(first_child_box + 2 * (i - 1) + 1)]->setText(
            show_date(value(date_value{g.child_birth_dates[static_cast<std::size_t>(i)]})));
    }
    put(email_box, g.email_address);
    put(spouse_email_box, g.spouse_email_address);

    // Number box and code box of each telephone row.
    const std::pair<int, int> telephones[] = {{9, 16},  {10, 18}, {11, 17}, {12, 19}, {22, 21},
                                              {24, 23}, {26, 25}, {28, 27}, {35, 34}};
    for (const auto& [number, code] : telephones) {
        // Until now the number box holds the whole telephone field. Both parts are taken from it
        // before it is overwritten with the number alone, so this loop must run after the fields
        // are put and once only.
        const telephone_parts parts = split_telephone(prs_data[static_cast<std::size_t>(number)]->text());
        prs_data[static_cast<std::size_t>(number)]->setText(parts.number);
        prs_data[static_cast<std::size_t>(code)]->setText(parts.code);
    }

    // An empty address line shows the other address's line, each line on its own.
    const auto empty = [this](int i) { return trim_blanks(prs_data[static_cast<std::size_t>(i)]->text()).isEmpty(); };
    // Box i and box i + 4 are the same line of the two addresses, the postal codes 4 and 8
    // included. If box 3 is empty and box 7 is not, box 3 takes its text here; the next loop does
    // the same the other way round. A line that is empty in both stays empty, and a borrowed text
    // is not copied back, since its source was not empty.
    for (int i = 1; i <= 4; ++i)
        if (empty(i))
            prs_data[static_cast<std::size_t>(i)]->setText(prs_data[static_cast<std::size_t>(i + 4)]->text());
    for (int i = 5; i <= 8; ++i)
        if (empty(i))
            prs_data[static_cast<std::size_t>(i)]->setText(prs_data[static_cast<std::size_t>(i - 4)]->text());
    show_screen(0);
}

// Takes 0 or 1, the index both in m_screens and in data_raam. Raising the frame puts it above its
// sibling dr_shadow.
void sk412_prg::show_screen(int screen)
{
    m_screens->setCurrentIndex(screen);
    data_raam[static_cast<std::size_t>(screen)]->raise();
}

} // namespace tavro
