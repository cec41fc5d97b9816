/*
 * Lays out a fixed form of labels and line edits from a table of rows and fills it on request. The
 * constructor walks the rows from top to bottom and stores each widget under its label or box
 * number in data_teks and ppl_data. It sets neither captions nor contents: set_captions and
 * show_texts do so afterwards through those numbers, and can be called again for another language
 * or learner. The row table must therefore place every number the two methods loop over, or they
 * would meet a null pointer.
 */
#include "ruvavo/learner_browser/learner_detail_panel.h"

#include "common/windows/controls.h"
#include "common/windows/window_look.h"

#include <QLabel>
#include <QLineEdit>

#include <initializer_list>

namespace tavro {

namespace {

// The layout counts in pixels. Widths in the row table are chosen to end within this width less a
// margin of 6.
constexpr int panel_width = 470;
constexpr int wide = -1; // to the panel's right edge

// index is the box's place in ppl_data and in panel_texts alike.
struct box_place {
    int index;
    int width;
};

// A right_label of 0 means that the row has no right half; label numbers start at 1, so 0 is free
// for this.
struct panel_row {
    int label;
    std::initializer_list<box_place> boxes;
    int right_label;
    std::initializer_list<box_place> right_boxes;
};

// From top to bottom; a second label stands on the right half of its row.
const panel_row rows[] = {
    {1, {{1, 16}, {2, wide}}, 0, {}},
    {2, {{3, wide}}, 0, {}},
    {19, {{24, wide}}, 0, {}},
    {3, {{4, 90}}, 4, {{5, 104}}},
    {5, {{6, 66}, {7, 26}}, 6, {{8, 104}}},
    {7, {{9, 40}}, 8, {{10, 40}}},
    {9, {{11, wide}}, 0, {}},
    {10, {{12, 40}}, 11, {{13, 104}}},
    {12, {{14, 28}}, 13, {{15, 40}}},
    {14, {{16, 60}}, 15, {{17, 33}, {18, 33}, {19, 33}}},
    {16, {{20, 90}}, 17, {{21, 44}, {22, 28}}},
    {18, {{23, wide}}, 0, {}},
};

struct caption {
    const char* afrikaans;
    const char* english;
};

// Indexed by label number. Entry 0 only fills the place that no label uses.
const caption captions[20] = {
    {"", ""},
    {"VAN van LEERDER", "SURNAME of LEARNER"},
    {"VOLLE NAME", "FULL NAMES"},
    {"TOELATINGSNOMMER", "ADMISSION NUMBER"},
    {"ID-NOMMER", "ID-NUMBER"},
    {"TOELATINGSDATUM/-GRAAD", "ADMISSION DATE/GRADE"},
    {"SELNOMMER", "CELL NUMBER"},
    {"KLAS", "CLASS"},
    {"VOOGPOS", "GUARDIAN POST"},
    {"OUERBESONDERHEDE", "FAMILY DETAILS"},
    {"POSISIE IN GESIN", "POSITION IN FAMILY"},
    {"VERWYSING", "REFERENCE"},
    {"GESLAG", "GENDER"},
    {"JARE IN GRAAD", "YEARS N GRADE"},
    {"SPORTSPAN", "SPORT TEAM"},
    {"IK (VB/NV/TOT)", "IQ (VB/NV/TOT)"},
    {"KOSHUIS", "HOSTEL"},
    {"IMMIGRASIE(JJ/MM)", "IMMIGRATION(YY/MM)"},
    {"VORIGE SKOOL", "PREVIOUS SCHOOL"},
    {"NOEMNAAM", "FIRST NAME"},
};

// The boxes that describe their code in a tooltip stand out.
bool has_tooltip(int box)
{
    // By the row table these are the boxes for class, guardian post, sport team and previous
    // school. Here the answer only selects the background colour.
    return box == 9 || box == 10 || box == 16 || box == 23;
}

} // namespace

learner_detail_panel::learner_detail_panel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("data_raam"));
    setFrameShape(QFrame::Box);
    set_back_colour(this, bgr_colour(0x00E0E0E0));
    const QFont label_font = point_font(QStringLiteral("Arial"), 7, true);
    const QFont box_font = point_font(QStringLiteral("Arial"), 9);

    int top = 8;
    for (const panel_row& row : rows) {
        // Places one label and its boxes from left to right, 2 pixels apart, at the current top,
        // which it reads by reference. In the row with boxes 6 and 7 the label ends at 144, box 6
        // runs from 146 to 212 and box 7 from 214 to 240, just where the right label starts.
        const auto place_row = [&](int label, std::initializer_list<box_place> boxes, int left,
                                   int label_width) {
            QLabel* l = make_label(this, QStringLiteral("data_teks_%1").arg(label), label_font,
                                   bgr_colour(0x00800000));
            l->setGeometry(left, top, label_width, 21);
            // The panel owns the widgets as their Qt parent; the arrays only point to them.
            data_teks[static_cast<std::size_t>(label)] = l;
            int x = left + label_width + 2;
            for (const box_place& b : boxes) {
                auto* box = new QLineEdit(this);
                box->setObjectName(QStringLiteral("ppl_data_%1").arg(b.index));
                box->setFont(box_font);
                box->setStyleSheet(
                    QStringLiteral("background: %1;")
                        .arg(has_tooltip(b.index) ? bgr_colour(0x00C0E0FF).name() : QStringLiteral("white")));
                // A wide box takes what is left up to the margin: after box 1, x is 146 + 16 + 2 =
                // 164, so box 2 gets 470 - 6 - 164 = 300. It must be the last of its list, as no
                // room remains behind it.
                const int width = b.width == wide ? panel_width - 6 - x : b.width;
                box->setGeometry(x, top, width, 21);
                x += width + 2;
                ppl_data[static_cast<std::size_t>(b.index)] = box;
            }
        };
        place_row(row.label, row.boxes, 6, 138);
        // Right-hand boxes start at 240 + 116 + 2 = 358, so a width of 104 ends at 462, inside the
        // margin at 464.
        if (row.right_label != 0)
            place_row(row.right_label, row.right_boxes, 240, 116);
        top += 24;
    }
    // A last row for the panel's own button.
    top += 36;
    // Twelve rows of 24 from 8 down give 296; with the button's 36 and a margin of 4 the panel is
    // 336 high. A further row makes it grow by itself.
    setFixedSize(panel_width, top + 4);
}

void learner_detail_panel::set_captions(bool afrikaans)
{
    for (int i = 1; i <= 19; ++i) {
        const caption& c = captions[i];
        data_teks[static_cast<std::size_t>(i)]->setText(
            QString::fromUtf8(afrikaans ? c.afrikaans : c.english));
    }
}

void learner_detail_panel::show_texts(const panel_texts& texts)
{
    // The order in which the boxes are filled.
    for (int i : {1, 2, 3, 24, 8, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
        QLineEdit* box = ppl_data[static_cast<std::size_t>(i)];
        box->setText(texts[static_cast<std::size_t>(i)]);
        // setText leaves the cursor at the end, which would scroll a long text so that its
        // beginning is hidden.
        box->setCursorPosition(0);
    }
}

} // namespace tavro
