/*
 * Builds the class-list options dialog from code, placed in twips, and turns its controls into
 * plain answers. The constructor creates the controls and ticks first defaults; Form_Load then
 * writes the captions, brings in saved choices and refills the number lists. Captions, tooltips
 * and control arrays share one numbering, and the reading methods take that number, not the place
 * on the dialog. OK and Esc both end in or_ok_Click, which fills empty choices, saves when the
 * user changed something and ends the modal run. The controls outlive that run, so the answers are
 * read from them afterwards.
 */
#include "ruvavo/class_lists/sk125_d2_opsies.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/field_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/form_options.h"
#include "common/windows/loaded_dialog.h"
#include "common/windows/gradient.h"
#include "common/windows/window_look.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace tavro {

namespace {

// The two texts of one control, Afrikaans first. The tables below are read by control number
// through text_of, so an entry inserted in the middle would shift the words of the controls after
// it.
struct caption {
    const char* afrikaans;
    const char* english;
};

// Captions and tooltips of do_opsie 0 to 17; an empty tooltip is none.
constexpr std::array<caption, 18> opsie_captions{{
    {"MANLIK", "MALE"},
    {"VROULIK", "FEMALE"},
    {"AFRIKAANS", "ENGLISH"},
    {"ENGLISH", "AFRIKAANS"},
    {"GESLAGTE APART", "GENDERS SEPARATELY"},
    {"DRUK 'LANDSCAPE'", "PRINT LANDSCAPE"},
    {"FOTO GALLERY", "PHOTO GALLERY"},
    {"'BARCODES'", "'BARCODES'"},
    {"OUDSTES", "ELDEST"},
    {"JONGSTES", "YOUNGEST"},
    {"AKTIEF", "ACTIVE"},
    {"ONAKTIEF", "INACTIVE"},
    {"SLEGS IMMIGRANTE", "IMMIGRANTS ONLY"},
    {"SLEGS KOSHUISLEERDERS", "HOSTEL RESIDENTS ONLY"},
    {"DUBBEL SPASIëRING", "DOUBLE SPACING"},
    {"SLEGS 'MET TOELAE'", "'ALLOWANCES' ONLY"},
    {"SLEGS LSOB LEERDERS", "LSEN LEARNERS ONLY"},
    {"'AUTOSIZE' KOLOMME", "'AUTOSIZE' COLUMNS"},
}};

// Runs in step with opsie_captions: entry i of both belongs to do_opsie[i]. Entries 2 and 3 change
// sides with the language: box 2 names the language the window is shown in and box 3 the other
// one. With English captions box 2 reads ENGLISH and its tooltip speaks of learners taught in
// English, so the meaning of ticked(2) depends on the language given to set_captions.
constexpr std::array<caption, 18> opsie_tooltips{{
    {" Druk slegs Manlike leerders ", " Print Male learners only "},
    {" Druk slegs Vroulike leerders ", " Print Female learners only "},
    {" Druk slegs leerders met Afrikaans as onderrigtaal ",
     " Print only learners with English as Language of instruction "},
    {" Druk slegs leerders met Engels as onderrigtaal ",
     " Print only learners with Afrikaans as Language of instruction "},
    {" Indien gekies druk manlike/vroulike leerders apart ",
     " If selected will print male/female separately "},
    {" Indien gekies druk klaslys in 'LANDSCAPE'-modus ", " If selected will print in LANDSCAPE mode "},
    {" Indien gekies druk slegs leername, -toelatingnommers en fotos gedruk ",
     " If selected will print only learner names, admission number and photographs "},
    {"", ""},
    {" Druk slegs leerders indien die oudste kind in 'n gesin ",
     " Only print if learner is Eldest in the family "},
    {" Druk slegs leerders indien die jongste kind in 'n gesin ",
     " Only print if learner is Youngest in the family "},
    {" Druk slegs aktiewe leerders ", " Print only Active learners "},
    {" Druk slegs onaktiewe leerders ", " Print only Inactive learners "},
    {" Druk slegs leerders gemerk as immigrante (sien immigrasiedatum) ",
     " Print only learners marked as immigrants (see immigration date) "},
    {" Druk slegs koshuisleerders (sien koshuiskode)", " Print only hostel residents (see hostel code) "},
    {" Druk klaslys in dubbel spasiëring ", " Print class list in double spacing "},
    {" Druk slegs leerders wat toelae ontvang ", " Print only learners who receive allowances "},
    {" Druk slegs leerders wat as LSOB gemerk is ", " Print only learners marked as 'LSEN' "},
    {"", ""},
}};

// do_keuse 1 to 4.
constexpr std::array<caption, 5> keuse_captions{{
    {"", ""},
    {"DOOPNAME", "CHRISTIAN NAMES"},
    {"NOEMNAME", "NAMES"},
    {"ALFABETIES", "ALPHABETIC"},
    {"NUMERIES", "NUMERIC"},
}};

// Entry 0 is a filler, as do_keuse has no button 0. Buttons 1 and 2 settle how names are written,
// 3 and 4 the order of the learners.
constexpr std::array<caption, 5> keuse_tooltips{{
    {"", ""},
    {" Druk leerders se volle name (doopname) ", " Print Full names of learners "},
    {" Druk leerders se noemname ", " Print Names of learners "},
    {" Druk leerders volgens Van/Name ", " Print according to Surname/Names of learners "},
    {" Druk leerders volgens toelatingsnommer ", " Print according to Admission numbers of learners "},
}};

// do_druk_opsie 1 to 26.
constexpr std::array<caption, 27> column_captions{{
    {"", ""},
    {"GEBOORTEDATUM", "BIRTH DATE"},
    {"ID-NOMMER", "ID NUMBER"},
    {"SPORTSPAN", "SPORTS TEAM"},
    {"KOSHUIS INLIGTING", "HOSTEL INFORMATION"},
    {"VERWYSINGSNOMMER", "REFERENCE NUMBER"},
    {"BEVOLKINGSGROEP", "POPULATION GROUP"},
    {"ETNIESE GROEP", "ETHNIC GROUP"},
    {"LSEN- / EKSAMENNOMMER", "LSOB / EXAMINATION NUMBER"},
    {"JARE IN GRAAD", "YEARS IN GRADE"},
    {"OORGEPLAAS (JJJJ.MM)", "TRANSFERRED (YYYY.MM)"},
    {"POSISIE IN GESIN", "POSITION IN FAMILY"},
    {"IK's (TOT: VB: NV)", "IQ's (TOT: VB: NV)"},
    {"OUDERDOMME", "AGES"},
    {"LAASTE TEGNIESE VAK", "LAST TECHNICAL SUBJECT"},
    {"LEERDERFOTOS", "PUPIL PHOTOS"},
    {"NOEMNAME", "NICK NAMES"},
    {"ONDERRIGTAAL", "INSTRUCTION LANGUAGE"},
    {"TIPE VERVOER NA SKOOL", "TRANSPORT TYPE TO SCHOOL"},
    {"AFSTAND NA SKOOL", "DISTANCE TO SCHOOL"},
    {"LURITS NOMMER", "LURITS NUMBER"},
    {"SELNOMMER 1ste OUER", "CELL NUMBER 1st PARENT"},
    {"SELNOMMER 2de OUER", "CELL NUMBER 2nd PARENT"},
    {"SELNOMMER LEERDER", "CELL NUMBER LEARNER"},
    {"EPOS-ADRES 1ste OUER", "EMAIL-ADDRESS 1st PARENT"},
    {"EPOS-ADRES 2de OUER", "EMAIL-ADDRESS 2nd PARENT"},
    {"JARE IN FASE", "YEARS IN PHASE"},
}};

// Entry i belongs to do_druk_opsie[i], with 0 as a filler. The empty pairs, 16 and 18 to 25, hand
// setToolTip an empty text, for which Qt shows no tooltip.
constexpr std::array<caption, 27> column_tooltips{{
    {"", ""},
    {" Druk Geboortedatum in die 1ste beskikbare kolom ", " Print Birth date in the 1st available column "},
    {" Druk Id-nommer in die 1ste beskikbare kolom ", " Print Id number in the 1st available column "},
    {" Druk Sportspan in die 1ste beskikbare kolom ", " Print Sports team in the 1st available column "},
    {" Druk Koshuiskode in die 1ste beskikbare kolom ", " Print Hostel code in the 1st available column "},
    {" Druk Verwysingsnommer in die 1ste beskikbare kolom ",
     " Print Reference number in the 1st available column "},
    {" Druk Bevolkingsgroep in die 1ste beskikbare kolom ",
     " Print Population group in the 1st available column "},
    {" Druk Etniese groep in die 1ste beskikbare kolom ", " Print Ethnic group in the 1st available column "},
    {" Druk Eksamennommer in die 1ste beskikbare kolom ",
     " Print Examination number in the 1st available column "},
    {" Druk Jare in graad in die 1ste beskikbare kolom ", " Print Years in grade in the 1st available column "},
    {" Druk Oorgeplaas-inligting in die 1ste beskikbare kolom ",
     " Print Transfer information in the 1st available column "},
    {" Druk Posisie in gesin in die 1ste beskikbare kolom ",
     " Print Position in family in the 1st available column "},
    {" Druk IK's (TOT:VB:NV) in die 1ste beskikbare kolom ", " Print IQ's (TOT:VB:NV) in the 1st available column "},
    {" Druk leerderouderdomme (jj.mm) ", " Print Pupil ages (yy.mm) "},
    {" Vir Tegniese Skole druk leerders se laaste tegniese vak (Werkswinkel) ",
     " Print the last technical subject (Workshop) on the learners record"},
    {" Druk leerderfotos indien beskikbaar ", " Print Pupil photos if available "},
    {"", ""},
    {" Druk Onderrigtaal", " Print Language of Instruction "},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {" Druk Jare in fase in die 1ste beskikbare kolom ", " Print Years in phase in the 1st available column "},
}};

// The literals hold letters such as ë, which take two bytes in UTF-8; read as Latin-1 each would
// show as two characters.
QString text_of(const caption& c, bool afrikaans)
{
    return QString::fromUtf8(afrikaans ? c.afrikaans : c.english);
}

// The option dialog's places, in twips of its inner frame.
struct place {
    // Doubles, so that computed places such as 120 + 240 * n need no narrowing inside the braces;
    // the step to whole pixels comes in the constructor's rect.
    double left, top, width, height;
};

// The columns' order on the dialog, top to bottom.
constexpr std::array<int, 26> column_order{1,  2,  3,  4,  5,  6,  7,  8,  9,  26, 10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

} // namespace

// CustomizeWindowHint with WindowTitleHint alone asks for a title bar without a close button, so
// the dialog is left through or_ok or the keyboard. The constructor fills the control arrays
// completely apart from the unused slots 0; set_captions and the reading methods rely on that and
// test no pointer.
sk125_d2_opsies::sk125_d2_opsies(double grid_row_height, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_grid_row_height(grid_row_height)
{
    setObjectName(QStringLiteral("sk125_d2_opsies"));
    setFixedSize(twips_to_size(this, 10005, 8175));
    set_back_colour(this, palette().color(QPalette::Dark));
    // Left and top count from the parent of the widget being placed, while the scale is taken from
    // the dialog itself, so that nested frames are converted by the same measure.
    const auto rect = [this](const place& p) {
        return QRect(twips_to_pixels_x(this, p.left), twips_to_pixels_y(this, p.top),
                     twips_to_pixels_x(this, p.width), twips_to_pixels_y(this, p.height));
    };

    // Created before opsie_raam so that it lies beneath it: Qt stacks later siblings above earlier
    // ones. It gets no geometry here; Form_Load hands both frames to paint_backdrop.
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    set_back_colour(dr_shadow, bgr_colour(0xC0C0C0));
    opsie_raam = new QFrame(this);
    opsie_raam->setObjectName(QStringLiteral("opsie_raam"));
    opsie_raam->setGeometry(rect({360, 360, 9135, 7335}));
    set_back_colour(opsie_raam, bgr_colour(0xE0E0E0));
    // Must come before the groups. It covers nearly the whole of opsie_raam, and as a later
    // sibling it would lie over the check boxes and take their clicks. The style sheet is set on
    // this frame, which has no children, so the groups don't inherit the line.
    auto* border = new QFrame(opsie_raam);
    border->setObjectName(QStringLiteral("Shape2_54"));
    border->setGeometry(rect({120, 120, 8895, 6615}));
    border->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; }").arg(bgr_colour(0x80FF80).name()));

    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    // Colour numbers here run blue, green, red from the highest byte: 0xC00000 is a dark blue, and
    // 0xC0FFFF further down a light yellow.
    const QColor caption_colour = bgr_colour(0xC00000);
    // The frames do more than arrange: Qt makes radio buttons exclusive among those with the same
    // parent, so the frame decides which buttons switch each other off.
    const auto group = [&](const char* name, const place& p) {
        auto* frame = new QFrame(opsie_raam);
        frame->setObjectName(QLatin1String(name));
        frame->setGeometry(rect(p));
        return frame;
    };
    const auto style = [&](QWidget* box) {
        box->setFont(arial);
        set_text_colour(box, caption_colour);
        box->setLayoutDirection(Qt::RightToLeft); // the box right of its caption
    };
    // The index given is the slot in do_opsie and so the number that ticked takes; the frame and
    // the top only decide where the box stands. A box can be moved to another group without
    // touching its readers.
    const auto check = [&](QFrame* frame, int index, double top, double width = 2535) {
        auto* box = new QCheckBox(frame);
        set_array_element(box, QStringLiteral("do_opsie"), index);
        // From the frame's left edge: the longer captions need the room.
        box->setGeometry(rect({0, top, width + 120, 210}));
        style(box);
        do_opsie[static_cast<std::size_t>(index)] = box;
    };
    // Same scheme as check, for do_keuse. The buttons of one choice must share a frame: with 1 to
    // 4 in a single frame, choosing an order would clear the choice of names.
    const auto option = [&](QFrame* frame, int index, double top) {
        auto* button = new QRadioButton(frame);
        set_array_element(button, QStringLiteral("do_keuse"), index);
        button->setGeometry(rect({120, top, 2535, 210}));
        style(button);
        do_keuse[static_cast<std::size_t>(index)] = button;
    };

    // Across the groups down to layout, the indexes 0 to 17 each appear once, though not in order:
    // the filters hold 12, 13, 15, 16 and 4. An index left out would leave a null in do_opsie,
    // which set_captions would follow; one used twice would leave the first box unreachable
    // through the array.
    QFrame* genders = group("genders", {240, 240, 2775, 615});
    check(genders, 0, 120);
    check(genders, 1, 360);
    QFrame* languages = group("languages", {240, 840, 2775, 615});
    check(languages, 2, 120);
    check(languages, 3, 360);
    QFrame* names = group("names", {240, 1440, 2775, 615});
    option(names, 1, 120);
    option(names, 2, 360);
    QFrame* filters = group("learner_filters", {240, 2040, 2775, 1695});
    check(filters, 12, 240);
    check(filters, 13, 480);
    check(filters, 15, 720);
    check(filters, 16, 960);
    check(filters, 4, 1440);
    QFrame* order = group("order", {3120, 240, 2775, 615});
    option(order, 3, 120);
    option(order, 4, 360);
    QFrame* family = group("family", {3120, 840, 2775, 615});
    check(family, 8, 120);
    check(family, 9, 360);
    QFrame* status = group("status", {3120, 1440, 2775, 615});
    check(status, 10, 120);
    check(status, 11, 360);
    QFrame* layout = group("layout", {3120, 2040, 2775, 1695});
    check(layout, 14, 240);
    check(layout, 5, 480);
    check(layout, 17, 840);
    check(layout, 6, 1200);
    check(layout, 7, 1440);

    QFrame* numbers = group("numbers", {240, 3840, 5655, 1335});
    const QString yellow = QStringLiteral("background: %1;").arg(bgr_colour(0xC0FFFF).name());
    const auto label = [&](QFrame* frame, const QString& name, const place& p) {
        QLabel* l = make_label(frame, name, arial, caption_colour);
        l->setGeometry(rect(p));
        return l;
    };
    // Makes a list serve as a small number spinner. The chosen number is the current item, which
    // selected_number reads, so scrolling has to move the current item as well.
    const auto number_list = [&](const char* name, const place& p) {
        auto* list = new QListWidget(numbers);
        list->setObjectName(QLatin1String(name));
        list->setGeometry(rect(p));
        list->setStyleSheet(QStringLiteral("QListWidget { %1 }").arg(yellow));
        list->setFont(arial);
        // With scrolling per item the scroll bar's value is the index of the top entry, which lets
        // the handler below use it as a row. Scrolling per pixel would break that.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A spinner: the entry scrolled to the top is the one chosen.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [list](int top) {
            // The range test covers a list being emptied or refilled, when the value may point
            // past the entries. The test on currentRow stops the handler from setting a row that
            // is already current.
            if (top >= 0 && top < list->count() && list->currentRow() != top)
                list->setCurrentRow(top);
        });
        return list;
    };
    // The label numbers follow number_labels in set_captions, not the places here: label 2 stands
    // beside do_lyne and label 1 beside do_kolomme. Swapping two of them would put the wrong words
    // beside a list.
    do_teks[0] = label(numbers, QStringLiteral("do_teks_0"), {120, 360, 1900, 210});
    do_kopiee = number_list("do_kopiee", {2040, 240, 615, 450});
    do_teks[2] = label(numbers, QStringLiteral("do_teks_2"), {120, 870, 1900, 210});
    do_lyne = number_list("do_lyne", {2040, 750, 615, 450});
    do_teks[1] = label(numbers, QStringLiteral("do_teks_1"), {2880, 360, 2000, 210});
    do_kolomme = number_list("do_kolomme", {4920, 240, 615, 450});
    do_teks[3] = label(numbers, QStringLiteral("do_teks_3"), {2880, 870, 2000, 210});
    do_lynhoogte = new QLineEdit(numbers);
    do_lynhoogte->setObjectName(QStringLiteral("do_lynhoogte"));
    do_lynhoogte->setGeometry(rect({4920, 840, 615, 285}));
    do_lynhoogte->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(yellow));
    do_lynhoogte->setFont(arial);
    for (int i = 0; i < 4; ++i)
        set_array_element(do_teks[static_cast<std::size_t>(i)], QStringLiteral("do_teks"), i);

    // A frame of its own keeps the two heading buttons exclusive to each other and apart from the
    // do_keuse pairs.
    QFrame* headings = group("heading_orientation", {240, 5160, 5655, 855});
    do_ops_teks = label(headings, QStringLiteral("do_ops_teks"), {120, 240, 2500, 240});
    do_ops_teks->setFont(point_font(QStringLiteral("Arial"), 9));
    for (int i : {0, 1}) {
        auto* button = new QRadioButton(headings);
        set_array_element(button, QStringLiteral("do_ops_tipe"), i);
        button->setGeometry(rect({2760, 240.0 + 240 * i, 2775, 210}));
        style(button);
        do_ops_tipe[static_cast<std::size_t>(i)] = button;
    }

    // As wide as the space right of the middle groups allows: the longest captions fill it.
    QFrame* columns = group("optional_columns", {5895, 240, 3000, 6375});
    // n is the place from the top and i the column number, which differ from the tenth box on: n =
    // 9 holds column 26 at 120 + 240 * 9 = 2280 twips, and n = 10 holds column 10 at 2520. The box
    // is stored under i, so changing column_order moves boxes without changing what column_ticked
    // answers. The last box starts at 6120 and ends at 6330, just inside the frame's 6375.
    for (std::size_t n = 0; n < column_order.size(); ++n) {
        const int i = column_order[n];
        auto* box = new QCheckBox(columns);
        set_array_element(box, QStringLiteral("do_druk_opsie"), i);
        box->setGeometry(rect({0, 120.0 + 240 * static_cast<double>(n), 3000, 210}));
        style(box);
        do_druk_opsie[static_cast<std::size_t>(i)] = box;
    }

    or_ok = make_picture_button(opsie_raam, QStringLiteral("or_ok"), QStyle::SP_DialogOkButton);
    or_ok->setGeometry(rect({8520, 6840, 375, 375}));
    or_ok->setIconSize(QSize(18, 18));

    // Defaults before any saved choice is restored.
    for (int i : {0, 1, 2, 3, 10})
        do_opsie[static_cast<std::size_t>(i)]->setChecked(true);
    // One button of each pair: full names, in alphabetic order. or_ok_Click falls back on the same
    // two.
    do_keuse[1]->setChecked(true);
    do_keuse[3]->setChecked(true);

    // toggled, unlike clicked, also fires when code changes the tick, so the column list follows
    // when or_ok_Click turns landscape on for the e-mail columns.
    connect(do_opsie[5], &QCheckBox::toggled, this, &sk125_d2_opsies::landscape_Click);
    connect(or_ok, &QPushButton::clicked, this, &sk125_d2_opsies::or_ok_Click);
}

// Each loop runs over the control array and indexes the tables with the same number, so a table
// needs at least as many entries as its array. The loops for do_keuse and do_druk_opsie start at 1
// because slot 0 there is null.
void sk125_d2_opsies::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("KLASLYS OPSIES") : QStringLiteral("CLASS LIST OPTIONS"));
    for (std::size_t i = 0; i < do_opsie.size(); ++i) {
        do_opsie[i]->setText(text_of(opsie_captions[i], afrikaans));
        do_opsie[i]->setToolTip(text_of(opsie_tooltips[i], afrikaans));
    }
    for (std::size_t i = 1; i < do_keuse.size(); ++i) {
        do_keuse[i]->setText(text_of(keuse_captions[i], afrikaans));
        do_keuse[i]->setToolTip(text_of(keuse_tooltips[i], afrikaans));
    }
    for (std::size_t i = 1; i < do_druk_opsie.size(); ++i) {
        do_druk_opsie[i]->setText(text_of(column_captions[i], afrikaans));
        do_druk_opsie[i]->setToolTip(text_of(column_tooltips[i], afrikaans));
    }
    // In the order of do_teks: 0 copies, 1 columns, 2 blank lines, 3 line height.
    const std::array<caption, 4> number_labels{{{"AANTAL KOPIEë", "NO OF COPIES"},
                                                {"AANTAL KOLOMME", "NO OF COLUMNS"},
                                                {"AANTAL LEë LYNE", "NO OF BLANK LINES"},
                                                {"LYNHOOGTE", "LINE HEIGHT"}}};
    for (std::size_t i = 0; i < do_teks.size(); ++i)
        do_teks[i]->setText(text_of(number_labels[i], afrikaans));
    do_ops_teks->setText(afrikaans ? QStringLiteral("KOLOMOPSKRIFTE") : QStringLiteral("COLUMN HEADINGS"));
    do_ops_tipe[0]->setText(afrikaans ? QStringLiteral("HORISONTAAL") : QStringLiteral("HORIZONTAL"));
    do_ops_tipe[1]->setText(afrikaans ? QStringLiteral("VERTIKAAL") : QStringLiteral("VERTICAL"));
}

// The order matters. Saved choices come in over the constructor's defaults, and what must start
// the same at every load is set after them: the heading direction, the three lists and the line
// height. The landscape tick has to be restored before the lists are filled, because their length
// depends on it.
void sk125_d2_opsies::Form_Load()
{
    set_captions(ui_language_afrikaans);
    paint_backdrop(dr_shadow, opsie_raam);
    load_form_options(this);
    // The headings stand level after every load, whatever was saved.
    for (QRadioButton* b : do_ops_tipe) {
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is
        // lifted while both are cleared and put back before button 0 is checked.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    do_ops_tipe[0]->setChecked(true);
    const int largest = ticked(5) ? 15 : 12;
    // Each call empties and refills its list and selects the number given last, so these starting
    // values replace whatever stood there. Blank lines alone may be 0.
    fill_numbers(do_kopiee, 1, largest, QStringLiteral("1"));
    fill_numbers(do_kolomme, 1, largest, QString::number(largest));
    fill_numbers(do_lyne, 0, largest, QStringLiteral("3"));
    // Offers the smaller of 200 and the row height given to the constructor. The user may type
    // another height, which line_height reads back as text.
    do_lynhoogte->setText(QString::number(smaller_value(value(200.0), value(m_grid_row_height))));
    // Must stay behind the last setting above: or_ok_Click later asks whether the user changed
    // anything, and a default filled in after this point could pass for such a change.
    keep_shown_form_options(this);
    update();
}

// Fills the list with first to last, both included, so 0 to 12 gives 13 entries. The number to
// select comes as text and must match an entry exactly; if none does, nothing is selected here.
void sk125_d2_opsies::fill_numbers(QListWidget* list, int first, int last, const QString& selected)
{
    // Emptying and refilling move the scroll bar. Without the blocker the spinner handler would
    // take those moves for a choice and set the current row itself.
    const QSignalBlocker quiet(list->verticalScrollBar());
    list->clear();
    for (int n = first; n <= last; ++n)
        list->addItem(QString::number(n));
    const QList<QListWidgetItem*> found = list->findItems(selected, Qt::MatchExactly);
    // The chosen entry is also brought to the top, since in these lists the top entry and the
    // current one are meant to be the same.
    if (!found.isEmpty()) {
        list->setCurrentItem(found.first());
        list->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    }
}

// Rebuilds the column list for the new orientation and selects its largest number, so a column
// count chosen before the change is lost. It also runs within or_ok_Click when an e-mail column
// turns landscape on, and column_count then gives the new number.
void sk125_d2_opsies::landscape_Click()
{
    const int largest = ticked(5) ? 15 : 9;
    fill_numbers(do_kolomme, 1, largest, QString::number(largest));
}

// Leaves at least one gender, one language and one status ticked and one button of each pair
// chosen, so the caller needs no case for an empty choice. The test for changes comes before the
// first repair, or the repairs would count as the user's own.
void sk125_d2_opsies::or_ok_Click()
{
    // The choices OK makes for the user below are kept only with a change of the user's own:
    // the next load shows the same and OK makes them again.
    const bool changed = form_options_changed(this);
    // No tick in a pair is read as no restriction, so both boxes are ticked: with 0 and 1 empty,
    // both genders are printed. One tick is left as it is.
    const auto tick_both = [this](int a, int b) {
        if (!ticked(a) && !ticked(b)) {
            do_opsie[static_cast<std::size_t>(a)]->setChecked(true);
            do_opsie[static_cast<std::size_t>(b)]->setChecked(true);
        }
    };
    tick_both(0, 1);
    tick_both(2, 3);
    if (!choice(1) && !choice(2))
        do_keuse[1]->setChecked(true);
    if (!choice(3) && !choice(4))
        do_keuse[3]->setChecked(true);
    // Unlike the pairs above, an empty status falls back to active learners alone.
    if (!ticked(10) && !ticked(11))
        do_opsie[10]->setChecked(true);
    // The e-mail addresses need the width of a landscape page.
    if (column_ticked(24) || column_ticked(25))
        do_opsie[5]->setChecked(true);
    if (changed)
        save_form_options(this);
    // Ends the caller's exec(). The result is Accepted on every way out, so the caller can't learn
    // of a cancel from it.
    done(QDialog::Accepted);
}

// QDialog sends Esc here, and also a close request while the dialog is visible. Calling the base
// version instead would skip the repairs and the saving. done does not come back to reject, so
// there is no loop.
void sk125_d2_opsies::reject()
{
    or_ok_Click();
}

// Takes 0 to 17; at() throws std::out_of_range beyond that.
bool sk125_d2_opsies::ticked(int opsie) const
{
    return do_opsie.at(static_cast<std::size_t>(opsie))->isChecked();
}

// Takes 1 to 26. at() would let 0 through, but slot 0 holds no box, so callers start counting at
// 1.
bool sk125_d2_opsies::column_ticked(int column) const
{
    return do_druk_opsie.at(static_cast<std::size_t>(column))->isChecked();
}

// Takes 1 to 4, slot 0 being empty here too. After or_ok_Click exactly one of 1 and 2 is chosen,
// and one of 3 and 4, so asking for one of a pair is enough.
bool sk125_d2_opsies::choice(int keuse) const
{
    return do_keuse.at(static_cast<std::size_t>(keuse))->isChecked();
}

namespace {

// Without a current item the answer is 0, which for copies and columns is no number the lists
// offer.
int selected_number(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? truncate_to<int>(leading_number(item->text())) : 0;
}

} // namespace

int sk125_d2_opsies::copies() const
{
    return selected_number(do_kopiee);
}

int sk125_d2_opsies::column_count() const
{
    return selected_number(do_kolomme);
}

int sk125_d2_opsies::blank_lines() const
{
    return selected_number(do_lyne);
}

// Read from free text the user can edit, so unlike the three list numbers it is held to no range
// here.
double sk125_d2_opsies::line_height() const
{
    return leading_number(do_lynhoogte->text());
}

// Button 0 alone decides; when it is not checked the headings count as vertical.
bool sk125_d2_opsies::horizontal_headings() const
{
    return do_ops_tipe[0]->isChecked();
}

sk125_d2_opsies& class_list_options(double grid_row_height)
{
    return loaded_options<sk125_d2_opsies>(grid_row_height);
}

// Looks into the slot without creating a dialog, for callers that must not bring one up just by
// asking.
sk125_d2_opsies* loaded_class_list_options()
{
    return loaded_options_slot<sk125_d2_opsies>().data();
}

// A reference or pointer taken from the two functions above must not be used after this call.
void unload_class_list_options()
{
    unload_options<sk125_d2_opsies>();
}

} // namespace tavro
