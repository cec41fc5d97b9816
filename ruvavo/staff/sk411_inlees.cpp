/*
 * Runs the window that shows one staff member's general record and takes it through editing,
 * checking and saving. The constructor creates the widgets, fills the choice lists and copies the
 * record into the boxes; the first show then expands stored codes into readable text and takes the
 * snapshot that later saves compare with. While the window is open, one event filter serves the
 * boxes: it handles typing, drops the choice lists and derives the birth date from the ID number.
 * The OK, copy and page buttons lead to the same save, which hands the box values and the record
 * to save_staff_general_details. Further pages and windows open through static hooks that are
 * tested before they are called, so a hook left empty opens nothing.
 */
#include "ruvavo/staff/sk411_inlees.h"

#include "common/records/staff_lists.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/id_numbers.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "common/windows/opened_through.h"
#include "common/windows/press_roads.h"
#include "platform/dialogs.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "ruvavo/staff/delete_or_inactivate_staff.h"
#include "ruvavo/staff/save_staff_general_details.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_general_values.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/staff/staff_list_fill.h"
#include "ruvavo/staff/staff_remarks_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace tavro {

// The index is the number of the alg_opsies button that opens the page, 1 to 5. Slot 4 is also
// handed to the save as its appointments page, so the buttons cannot be renumbered without
// changing save().
std::array<sk411_inlees::page_opener, 6> sk411_inlees::detail_pages;
sk411_inlees::window_opener sk411_inlees::attendance_register;
sk411_inlees::window_opener sk411_inlees::time_table;

namespace {

// Captions start in label_colour, and data_ok_Click turns those of incomplete fields to
// failed_colour. The two box colours tell the user whether a box drops a choice list or is simply
// typed into.
const QColor label_colour(0, 0, 192);
const QColor failed_colour(255, 0, 0);
const QColor list_box_colour(255, 224, 192);
const QColor typed_box_colour(255, 255, 192);
// The birth-date box's placeholder: any colour apart from the black of typed text.
const QColor placeholder_colour(128, 128, 128);

// These number the boxes in prs_data, not the captions in data_teks. The two numberings differ:
// the ICT box is 17, while its caption is 14.
constexpr int id_box = 8;
constexpr int birth_box = 9;
constexpr int lurits_box = 11;
constexpr int ict_box = 17;
constexpr int language_ability_box = 20;
constexpr int qualification_box = 25;

// Rows of the form: label and box of the left half, then of the right half (-1 none).
struct form_row {
    int label, box, right_label, right_box;
};
// With box 0, which build() adds beside box 1, the table names each box from 0 to 26 exactly once.
// Keep it so: build() creates the boxes from these rows and later code uses prs_data entries
// without a null test, so a missing number would leave a pointer unset and a repeated one would
// leave an extra box on the form. In {15, 18, 16, 19}, caption 15 stands before box 18 and caption
// 16 before box 19.
const form_row form_rows[] = {
    {1, 1, 0, 11},    {2, 2, -1, -1},   {3, 3, -1, -1},   {4, 4, -1, -1},   {5, 5, -1, -1},
    {11, 22, -1, -1}, {7, 7, 6, 6},     {8, 8, 13, 16},   {9, 9, 14, 17},   {23, 23, 24, 24},
    {10, 10, -1, -1}, {25, 25, -1, -1}, {12, 12, -1, 26}, {18, 13, -1, -1}, {19, 14, -1, -1},
    {20, 15, -1, -1}, {21, 20, 22, 21}, {15, 18, 16, 19},
};

// The position is the code: a box holding 3 is shown as "3 First Academic Qualification".
// Reordering the entries or inserting one in the middle would change the meaning of numbers
// already on file; an addition belongs at the end.
const QStringList qualification_items = {QStringLiteral("Professional Teaching Qualification"),
                                         QStringLiteral("Post-Professional Teaching Qualification"),
                                         QStringLiteral("First Academic Qualification"),
                                         QStringLiteral("Post Graduate Academic Qualification")};
// Used in place of qualification_items for a member who is not an educator, in the same box and
// with the same numbering by position. Code 1 is therefore "Admin Staff" here but "Professional
// Teaching Qualification" for an educator.
const QStringList category_items = {QStringLiteral("Admin Staff"),
                                    QStringLiteral("After School Care"),
                                    QStringLiteral("Extra-Curricular Administrator"),
                                    QStringLiteral("Extra-Curricular Coach"),
                                    QStringLiteral("Food Nutrition Staff"),
                                    QStringLiteral("Hostel Staff"),
                                    QStringLiteral("Nurse"),
                                    QStringLiteral("Occupational Therapist"),
                                    QStringLiteral("Physiotherapist"),
                                    QStringLiteral("Practitioner"),
                                    QStringLiteral("Professional Teaching Staff"),
                                    QStringLiteral("Physchologist"),
                                    QStringLiteral("Speech Therapist"),
                                    QStringLiteral("Sport Administrator"),
                                    QStringLiteral("Sport Coach"),
                                    QStringLiteral("Support Staff"),
                                    QStringLiteral("Teacher Assistant"),
                                    QStringLiteral("Tuck-Shop"),
                                    QStringLiteral("Librarian"),
                                    QStringLiteral("Librarian Assistant"),
                                    QStringLiteral("Social worker"),
                                    QStringLiteral("Bus driver"),
                                    QStringLiteral("Caretaker"),
                                    QStringLiteral("Mobility Instructor"),
                                    QStringLiteral("Food Aid"),
                                    QStringLiteral("Security"),
                                    QStringLiteral("Volunteer"),
                                    QStringLiteral("LSA"),
                                    QStringLiteral("School transport")};

// Builds the object name of one member of a numbered set: "prs_data" with 8 gives "prs_data_8".
QString indexed(const char* name, int i)
{
    return QLatin1String(name) + u'_' + QString::number(i);
}

// Takes 15 twips to the pixel, so a list height of 1815 becomes 121 pixels and 2205 becomes 147.
// The division is between whole numbers and drops any remainder.
int twips(int t)
{
    return t / 15;
}

// The option of a group that is checked; -1 for none.
template <std::size_t N> int checked_option(const std::array<QRadioButton*, N>& options)
{
    for (std::size_t i = 0; i < N; ++i)
        if (options[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// Checks option i only; any other number leaves every option of the group clear.
template <std::size_t N> void check_option(const std::array<QRadioButton*, N>& options, int i)
{
    // An exclusive group does not let its checked button be cleared, so exclusiveness is lifted
    // while the options are set. Without this, passing -1 could not empty a group that already has
    // a choice. The options must already belong to a QButtonGroup, as build() arranges.
    QButtonGroup* group = options[0]->group();
    group->setExclusive(false);
    for (std::size_t k = 0; k < N; ++k)
        options[k]->setChecked(static_cast<int>(k) == i);
    group->setExclusive(true);
}

} // namespace

// The post number is taken from the record before any editing, so that the save can tell a changed
// number from the one the member had on opening. The three calls in the body depend on their
// order: the lists and captions need the widgets, and fill_boxes comes last so that the record
// decides what the boxes hold.
sk411_inlees::sk411_inlees(opened_staff_records& member, QStringList prs_lys, QWidget* parent)
    : QDialog(parent), m_member(member), m_prs_lys(std::move(prs_lys)),
      m_previous_post_number(trimmed_field_text(member.general.post_number))
{
    setObjectName(QStringLiteral("sk411_inlees"));
    // install_staff_general_details creates the window as a local variable, so Qt must not delete
    // it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    Form_Load();
    fill_boxes();
}

// Creates every widget once and connects it; texts and list entries come later from Form_Load. The
// numbered arrays filled here are what the rest of the class works through, so creation order and
// index both matter.
void sk411_inlees::build()
{
    auto* outer = new QVBoxLayout(this);
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    data_raam = new QFrame(this);
    data_raam->setObjectName(QStringLiteral("data_raam"));
    data_raam->setFrameShape(QFrame::Box);
    outer->addWidget(data_raam);
    auto* grid = new QGridLayout(data_raam);
    grid->setVerticalSpacing(2);

    const QFont font = point_font(QStringLiteral("Arial"), 8.25, true);
    // Captions start hidden, and place_label shows one when it gives it a cell in the grid. A
    // caption that is not placed would otherwise appear in the corner of the frame.
    for (int i = 0; i < 27; ++i) {
        data_teks[i] = make_label(data_raam, indexed("data_teks", i), font, label_colour);
        data_teks[i]->hide();
    }
    // Creates box i, puts it under the window's event filter and records it in prs_data. The
    // filter finds a box by searching that array, so a box left out of it would get none of the
    // key and focus handling.
    auto box = [&](int i) {
        auto* edit = new QLineEdit(data_raam);
        edit->setObjectName(indexed("prs_data", i));
        edit->installEventFilter(this);
        prs_data[i] = edit;
        return edit;
    };
    // A negative caption number leaves the cell empty, as for the union number: box 26 shares the
    // caption of box 12 to its left.
    auto place_label = [&](int label, int row, int column) {
        if (label < 0)
            return;
        grid->addWidget(data_teks[label], row, column);
        data_teks[label]->show();
    };

    // Created row by row, so Tab runs down the screen.
    int row = 0;
    for (const form_row& r : form_rows) {
        place_label(r.label, row, 1);
        // The narrow status box stands in column 0, left of the post number, and is created just
        // before it, which also fixes its place in the Tab order.
        if (r.box == 1) {
            grid->addWidget(box(0), row, 0);
            prs_data[0]->setFixedWidth(20);
        }
        grid->addWidget(box(r.box), row, 2);
        if (r.box == 4) {
            broodwinner = new QCheckBox(data_raam);
            broodwinner->setObjectName(QStringLiteral("broodwinner"));
            grid->addWidget(broodwinner, row, 4);
        }
        place_label(r.right_label, row, 3);
        if (r.right_box >= 0)
            grid->addWidget(box(r.right_box), row, 4);
        ++row;
    }
    // Lays out one set of radio buttons in a line and gives it a button group of its own. The
    // three sets share data_raam as parent, and Qt would otherwise treat them as a single set, so
    // that choosing a teaching level would clear the appointing body. A set starting in column 2
    // takes one column; the one starting in column 3 takes two.
    auto options = [&](auto& group, const char* name, int at_row, int first_column) {
        auto* buttons = new QButtonGroup(this);
        auto* line = new QHBoxLayout;
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i] = new QRadioButton(data_raam);
            group[i]->setObjectName(indexed(name, static_cast<int>(i)));
            buttons->addButton(group[i]);
            line->addWidget(group[i]);
        }
        grid->addLayout(line, at_row, first_column, 1, first_column == 2 ? 1 : 2);
    };
    place_label(17, row, 1);
    options(kies_aanstelling, "kies_aanstelling", row, 2);
    options(kies_p_t, "kies_p_t", row, 3);
    ++row;
    place_label(26, row, 1);
    options(kies_tipe_onderwys, "kies_tipe_onderwys", row, 2);

    // Read-only stops editing by the widget itself. box_key inserts characters by code, so it
    // tests the same property again.
    prs_data[0]->setReadOnly(true);
    prs_data[lurits_box]->setReadOnly(true);
    // One character is enough because list_picked stores just the first letter of the chosen
    // gender.
    prs_data[7]->setMaxLength(1);
    prs_data[birth_box]->setMaxLength(15);
    prs_data[23]->setMaxLength(15);

    // Creates a hidden drop list and ties it to the box that its choice is written to. The parent
    // is the window and not data_raam, so an open list may extend past the edge of the frame.
    auto list = [&](const char* name, int box_index) {
        auto* l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        l->hide();
        act_on_entry(l, [this, l, box_index](const QModelIndex&) { list_picked(l, box_index); });
        return l;
    };
    titel_lys = list("titel_lys", 4);
    geslag_lys = list("geslag_lys", 7);
    hs_lys = list("hs_lys", 10);
    ras_lys = list("ras_lys", 13);
    taal_lys = list("taal_lys", 14);
    gebrek_lys = list("gebrek_lys", 15);
    ict_lys = list("ict_lys", ict_box);
    reqv_lys = list("reqv_lys", 21);
    hk_lys = list("hk_lys", qualification_box);
    // These two boxes open their list on a press. For the qualification box this is the one way
    // in, since box_entered has no case for it; the ICT box opens on entry as well.
    for (int index : {ict_box, qualification_box})
        act_on_press(
            prs_data[index], [this, index] { box_clicked(index); }, press_keys::typed_box);
    act_on_double_click(prs_data[birth_box], [this] { birth_date_DblClick(); });

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    opmerkings = make_picture_button(this, QStringLiteral("opmerkings"), QStyle::SP_FileDialogContentsView);
    buttons->addWidget(opmerkings);
    const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DirHomeIcon,        QStyle::SP_DriveHDIcon,
        QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogListView, QStyle::SP_DialogYesButton,
        QStyle::SP_FileDialogStart};
    // Button numbers start at 1, so picture i - 1 goes with button i. The same number reaches
    // alg_opsies_Click, which chooses the page by it.
    for (int i = 1; i <= 7; ++i) {
        alg_opsies[i] = make_picture_button(this, indexed("alg_opsies", i), pictures[i - 1]);
        buttons->addWidget(alg_opsies[i]);
        connect(alg_opsies[i], &QPushButton::clicked, this, [this, i] { alg_opsies_Click(i); });
    }
    buttons->addStretch();
    Kopieer_na_bl = new QPushButton(this);
    Kopieer_na_bl->setObjectName(QStringLiteral("Kopieer_na_bl"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then start
    // the copy.
    Kopieer_na_bl->setAutoDefault(false);
    buttons->addWidget(Kopieer_na_bl);
    data_aktiveer = make_picture_button(this, QStringLiteral("data_aktiveer"), QStyle::SP_BrowserReload);
    data_del = make_picture_button(this, QStringLiteral("data_del"), QStyle::SP_TrashIcon);
    data_ok = make_picture_button(this, QStringLiteral("data_ok"), QStyle::SP_DialogOkButton);
    staff_exit = make_picture_button(this, QStringLiteral("staff_exit"), QStyle::SP_DialogCloseButton);
    for (QPushButton* b : {data_aktiveer, data_del, data_ok, staff_exit})
        buttons->addWidget(b);

    // The colours go on in three passes and the later ones win: white for the two boxes the user
    // does not type into, the typed colour for the others, then the list colour over those that
    // have a list.
    for (int i : {0, lurits_box})
        set_back_colour(prs_data[i], Qt::white);
    for (int i = 1; i < 27; ++i)
        if (i != lurits_box)
            set_back_colour(prs_data[i], typed_box_colour);
    for (int i : {4, 7, 10, 13, 14, 15, ict_box, 21, qualification_box})
        set_back_colour(prs_data[i], list_box_colour);

    teks_raam = new staff_remarks_frame(this);
    // The remarks on a press and on Space or Enter; the private ones on the right button and the
    // context-menu keys.
    act_on_press(opmerkings, [this] { opmerkings_MouseDown(Qt::LeftButton); });
    act_on_right_press(opmerkings, [this] { opmerkings_MouseDown(Qt::RightButton); });

    connect(data_ok, &QPushButton::clicked, this, &sk411_inlees::data_ok_Click);
    connect(data_del, &QPushButton::clicked, this, &sk411_inlees::data_del_Click);
    connect(data_aktiveer, &QPushButton::clicked, this, &sk411_inlees::data_aktiveer_Click);
    connect(Kopieer_na_bl, &QPushButton::clicked, this, &sk411_inlees::Kopieer_na_bl_Click);
    connect(staff_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes every caption and tooltip in the chosen language. The first number of each pair is an
// index into data_teks, which is not the number of the box beside it. The widgets must exist
// already, and caption 25 also depends on the member's class through educator().
void sk411_inlees::set_captions(bool afrikaans)
{
    const auto tr = [afrikaans](const char* af, const char* en) {
        return afrikaans ? QString::fromUtf8(af) : QString::fromUtf8(en);
    };
    const std::pair<int, std::pair<const char*, const char*>> labels[] = {
        {1, {"VERWYSING/POSNR", "REFERENCE/POST NO"}},
        {0, {"LURITS NOMMER", "LURITS NUMBER"}},
        {2, {"VAN", "SURNAME"}},
        {3, {"VOLLE NAME", "FULL NAMES"}},
        {4, {"TITEL", "TITLE"}},
        {5, {"NOOIENSVAN", "MAIDEN NAME"}},
        {11, {"NOEMNAAM", "NAME"}},
        {7, {"GESLAG", "GENDER"}},
        {6, {"PERSAL-NOMMER", "PERSAL NUMBER"}},
        {8, {"RSA ID-NOMMER", "RSA ID NUMBER"}},
        {13, {"SACE-NOMMER", "SACE NUMBER"}},
        {9, {"GEBOORTEDATUM", "BIRTH DATE"}},
        {14, {"REKENAARGELETTERDHEID", "COMPUTER LITERACY"}},
        {23, {"PASPOORT NR", "PASSPORT NO"}},
        {24, {"WERKSPERMIT NR", "WORK PERMIT NO"}},
        {10, {"HUWELIKSTAAT", "MARITAL STATUS"}},
        {12, {"UNIE-NAAM / NOMMER", "UNION NAME / NUMBER"}},
        {18, {"BEVOLKINGSGROEP", "POPULATION GROUP"}},
        {19, {"HUISTAAL", "HOME LANGUAGE"}},
        {20, {"GEBREK", "DISABILITY"}},
        {21, {"TAAL VERMOë", "LANGUAGE ABILITY"}},
        {22, {"'REQV'", "REQV"}},
        {15, {"KLAS", "CLASS"}},
        {16, {"REGISTERKLAS", "REGISTER CLASS"}},
        {17, {"TIPE AANSTELLING", "TYPE OF APPOINTMENT"}},
        {26, {"VLAK VAN ONDERWYS", "TEACHING LEVEL"}},
    };
    for (const auto& [i, texts] : labels)
        data_teks[i]->setText(tr(texts.first, texts.second));
    data_teks[25]->setText(educator() ? tr("HOOGSTE KWALIFIKASIE", "HIGHEST QUALIFICATION")
                                      : tr("PERSONEEL KATEGORIE", "PERSONNEL CATEGORY"));
    broodwinner->setText(tr("BROODWINNER", "BREAD WINNER"));
    kies_aanstelling[0]->setText(tr("ONDERWYSDEPARTEMENT", "EDUCATION DEPARTEMENT"));
    kies_aanstelling[1]->setText(tr("BEHEERLIGGAAM", "GOVERNING BODY"));
    kies_p_t[0]->setText(QStringLiteral("PERMANENT"));
    kies_p_t[1]->setText(tr("TYDELIK", "TEMPORARY"));
    const std::pair<const char*, const char*> levels[] = {
        {"VOOR GRAAD R", "PRE GRADE R"}, {"GRAAD R", "GRADE R"}, {"PRIMêR", "PRIMARY"},
        {"SEKONDêR", "SECONDARY"},       {"LSEN", "LSEN"},       {"STUDENT", "STUDENT"}};
    for (int i = 0; i < 6; ++i)
        kies_tipe_onderwys[i]->setText(tr(levels[i].first, levels[i].second));
    Kopieer_na_bl->setText(tr("BL", "GB"));

    prs_data[1]->setToolTip(tr(" Posnommer/Verwysing ", "Post number/Class number/Reference"));
    // With ruvavo_mode_flag set, entering a box opens no list and deleting is disabled, so the
    // button offers to continue instead of confirming changes.
    data_ok->setToolTip(ruvavo_mode_flag ? tr(" Gaan voort ", "Continue")
                                         : tr(" Bevestig veranderings ", "Confirm changes"));
    data_del->setToolTip(tr(" Vee rekord uit ", "Delete record"));
    opmerkings->setToolTip(tr(" Opmerkings ", " Remarks "));
    const std::pair<const char*, const char*> pages[] = {
        {" Adresse, Kontaknommers en Gesinsinligting ", " Addresses, Contact and Family details"},
        {" Bankbesonderhede ", " Banking details "},
        {" Kwalifikasies ", " Qualifications "},
        {" Aanstellings ", " Appointments "},
        {" Ondervinding ", " Experience "},
        {" Skoolbywoning ", " Attendance "},
        {" Rooster (TAVRO-ROSTR) ", " Time table (TAVRO-ROSTR) "}};
    for (int i = 1; i <= 7; ++i)
        alg_opsies[i]->setToolTip(tr(pages[i - 1].first, pages[i - 1].second));
    Kopieer_na_bl->setToolTip(tr(" Kopieer Personeellid na Beheerliggaam-databasis ",
                                 " Copy Staff member to Governing Body database "));
}

bool sk411_inlees::educator() const
{
    // The member's own class decides, not the browser's toggle, which lists everyone here.
    return is_educator_post(m_member.general);
}

// Fills what depends on the language and on the kind of member, before fill_boxes copies in the
// record. The lists must be complete before the first Form_Activate, which looks the stored codes
// up in them by position.
void sk411_inlees::Form_Load()
{
    const bool afrikaans = ui_language_afrikaans;
    set_captions(afrikaans);
    // The chosen title goes into the box as text, not as a number, so the order of these entries
    // can change without affecting stored records.
    titel_lys->addItems(
        afrikaans ? QStringList{"MNR", "JH", "MEV", "ME", "MEJ", "DR", "PROF", "ED", "DS", "MIN", "SP"}
                  : QStringList{"MR", "MRS", "MS", "MISS", "DR", "PROF", "HNR", "REV", "MIN", "SP", "SIR"});
    // Just the first letter reaches the box, so the stored mark follows the language: M or V in
    // Afrikaans, M or F in English.
    geslag_lys->addItems(afrikaans ? QStringList{"MANLIK", "VROULIK"} : QStringList{"MALE", "FEMALE"});
    hk_lys->clear();
    hk_lys->addItems(educator() ? qualification_items : category_items);

    const staff_general_record& g = m_member.general;
    // The window title is built from the stored record and not from the boxes, so it does not
    // follow what the user types.
    setWindowTitle(trimmed_field_text(g.post_number) + u' ' + trimmed_field_text(g.title) + u' ' +
                   names_with_initials(value(trimmed_field_text(g.first_names)), 1) + u' ' +
                   trimmed_field_text(g.surname));

    const QString language = afrikaans ? QStringLiteral("A") : QStringLiteral("E");
    QStringList marital, population, home_language, disability, reqv, ict;
    fill_staff_personal_lists(language, marital, population, home_language, disability);
    fill_staff_qualification_lists(language, reqv, ict);
    hs_lys->addItems(marital);
    ras_lys->addItems(population);
    taal_lys->addItems(home_language);
    gebrek_lys->addItems(disability);
    reqv_lys->addItems(reqv);
    ict_lys->addItems(ict);

    // Qualifications, experience and the time table are pages for educators; their buttons are
    // hidden for other members.
    if (!educator()) {
        for (int i : {3, 5, 7})
            alg_opsies[i]->hide();
        prs_data[18]->setText(QStringLiteral("ADMIN"));
    }
    // Cleared on each opening, so that a copy asked for in an earlier window does not carry over
    // to this member.
    governing_body_copy_flag = false;
    if (ruvavo_mode_flag)
        data_del->setEnabled(false);
}

// Copies the record into the boxes, with the coded fields still as bare numbers; Form_Activate
// adds their descriptions. Box 11 is absent on purpose: its number is not taken from the record
// but looked up by ID number in Form_Activate. The pairs must agree with those in values(), or a
// field would be saved into another one's place.
void sk411_inlees::fill_boxes()
{
    const staff_general_values v = general_values_of(m_member);
    const std::pair<int, const QString*> texts[] = {{0, &v.status_mark},
                                                    {1, &v.post_number},
                                                    {2, &v.surname},
                                                    {3, &v.first_names},
                                                    {4, &v.title},
                                                    {5, &v.maiden_name},
                                                    {22, &v.preferred_name},
                                                    {7, &v.gender},
                                                    {6, &v.persal_number},
                                                    {8, &v.id_number},
                                                    {16, &v.sace_number},
                                                    {9, &v.birth_date},
                                                    {17, &v.ict_level},
                                                    {23, &v.passport_number},
                                                    {24, &v.work_permit_number},
                                                    {10, &v.marital_status},
                                                    {25, &v.qualification},
                                                    {12, &v.union_name},
                                                    {26, &v.union_number},
                                                    {13, &v.population_group},
                                                    {14, &v.home_language},
                                                    {15, &v.disability},
                                                    {20, &v.language_ability},
                                                    {21, &v.reqv},
                                                    {18, &v.class_name},
                                                    {19, &v.register_class}};
    for (const auto& [i, text] : texts)
        prs_data[i]->setText(*text);
    broodwinner->setChecked(v.breadwinner);
    // A stored value that matches no option leaves the whole group clear, and values() then
    // reports it as -1.
    check_option(kies_aanstelling, v.appointing_body);
    check_option(kies_p_t, v.tenure);
    check_option(kies_tipe_onderwys, v.teaching_level);
}

// Reads the boxes back as they stand, with no trimming or checking; it is the counterpart of
// fill_boxes. It serves both for the snapshot and for the save, so the two sides of the comparison
// are formed in the same way.
staff_general_values sk411_inlees::values() const
{
    staff_general_values v;
    const auto text = [this](int i) { return prs_data[i]->text(); };
    v.status_mark = text(0);
    v.post_number = text(1);
    v.lurits_number = text(lurits_box);
    v.surname = text(2);
    v.first_names = text(3);
    v.title = text(4);
    v.breadwinner = broodwinner->isChecked();
    v.maiden_name = text(5);
    v.preferred_name = text(22);
    v.gender = text(7);
    v.persal_number = text(6);
    v.id_number = text(id_box);
    v.sace_number = text(16);
    // While the placeholder shows, this is the placeholder's text. The snapshot from showEvent
    // then holds the same text, so an untouched box does not count as changed.
    v.birth_date = text(birth_box);
    v.ict_level = text(ict_box);
    v.passport_number = text(23);
    v.work_permit_number = text(24);
    v.marital_status = text(10);
    v.qualification = text(qualification_box);
    v.union_name = text(12);
    v.union_number = text(26);
    v.population_group = text(13);
    v.home_language = text(14);
    v.disability = text(15);
    v.language_ability = text(language_ability_box);
    v.reqv = text(21);
    v.class_name = text(18);
    v.register_class = text(19);
    v.appointing_body = checked_option(kies_aanstelling);
    v.tenure = checked_option(kies_p_t);
    v.teaching_level = checked_option(kies_tipe_onderwys);
    return v;
}

// Acts on the first show and not on later ones. The snapshot must come after Form_Activate: a code
// 3 that became "3 First Academic Qualification", or a looked-up LURITS number, would otherwise
// look like a change made by the user and be stored.
void sk411_inlees::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        paint_backdrop(dr_shadow, data_raam);
        Form_Activate();
        m_opened_values = values();
        m_opened_member = m_member;
    }
}

// Makes the boxes presentable: birth-date placeholder, descriptions behind the codes, and the
// LURITS number. It runs on the first show and again after a page or another window has been
// opened. It works from the boxes and does not copy the record into them again.
void sk411_inlees::Form_Activate()
{
    QLineEdit* birth = prs_data[birth_box];
    // The placeholder is real text in the box, so its colour shows the user, and
    // m_placeholder_shown tells the code, that no date has been entered.
    if (trim_blanks(birth->text()).isEmpty()) {
        set_text_colour(birth, placeholder_colour);
        birth->setText(in_language(QStringLiteral("JJJJ.MM.DD"), QStringLiteral("YYYY.MM.DD")));
        m_placeholder_shown = true;
    } else {
        set_text_colour(birth, Qt::black);
        m_placeholder_shown = false;
    }

    // Each pair is a box and the list that explains its code. The code counts from 1 and rows from
    // 0, so code 3 selects row 2. A text already expanded still begins with its number and comes
    // out the same when this runs again.
    const std::pair<int, QListWidget*> coded[] = {
        {13, ras_lys}, {14, taal_lys}, {15, gebrek_lys}, {qualification_box, hk_lys}};
    for (const auto& [box, list] : coded) {
        const int n = leading_box_number(prs_data[box]->text());
        // A code outside the list empties the box: 7 in an educator's qualification box, where the
        // list has four entries, shows nothing. On opening this happens before the snapshot, so
        // the emptied box does not count as a change for a member on file.
        if (n <= 0 || n > list->count()) {
            prs_data[box]->clear();
            continue;
        }
        list->setCurrentRow(n - 1);
        prs_data[box]->setText(QString::number(n) + u' ' + list->item(n - 1)->text());
    }

    // The lookup key is the ID number now in the box. When no entry is found, box 11 keeps the
    // text it had.
    const QString lurits = read_staff_lurits_numbers().value(trim_blanks(prs_data[id_box]->text()));
    if (!lurits.isEmpty())
        prs_data[lurits_box]->setText(lurits);
}

// Serves the boxes of prs_data and passes any other object on. Key presses end here with box_key's
// answer: true swallows the key, false leaves it to the line edit. Focus and mouse events are
// acted on and then continue to the box as usual.
bool sk411_inlees::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = std::find(prs_data.begin(), prs_data.end(), watched);
    if (found == prs_data.end())
        return QDialog::eventFilter(watched, event);
    const int index = static_cast<int>(found - prs_data.begin());
    switch (event->type()) {
    case QEvent::KeyPress:
        return box_key(index, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        box_entered(index);
        break;
    case QEvent::FocusOut: {
        // Only a move to another control leaves a box; a page or message taking the window's
        // focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // OtherFocusReason belongs with the real moves because it is the reason Qt gives for
        // setFocus called from code. Reasons such as a change of active window are left out, so
        // the messages that box_left shows do not set off its checks again.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
            reason == Qt::OtherFocusReason)
            box_left(index);
        break;
    }
    case QEvent::MouseButtonPress:
        // A click on the number the program fills in goes on to the next box, as Tab does.
        if (index == lurits_box)
            prs_data[1]->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Does the typing for the line edit so that letters can be changed on the way in. True means that
// the key has been dealt with.
bool sk411_inlees::box_key(int index, QKeyEvent* key)
{
    // Enter moves on as Tab does. Swallowing it also keeps it from reaching the dialog, where it
    // could press a default button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    QString text = key->text();
    // Keys without a single printable character, such as Backspace, the arrows or Ctrl+C, go back
    // to the line edit, which keeps editing and the clipboard working.
    if (text.size() != 1 || !text[0].isPrint())
        return false;
    // Only a to z are raised: k becomes K, while ë stays as typed. The language-ability box keeps
    // small letters.
    if (index != language_ability_box && text[0] >= u'a' && text[0] <= u'z')
        text = text.toUpper();
    QLineEdit* box = prs_data[index];
    if (index == birth_box && m_placeholder_shown) {
        // The first key replaces the placeholder.
        box->clear();
        set_text_colour(box, Qt::black);
        m_placeholder_shown = false;
    }
    // insert() works on a read-only box too, so the test is needed here. The key still counts as
    // handled.
    if (box->isReadOnly())
        return true;
    box->insert(text);
    return true;
}

// Entering a box first tidies boxes 1 to 14 and then drops the list that belongs to the one
// entered. With ruvavo_mode_flag set neither happens.
void sk411_inlees::box_entered(int index)
{
    if (ruvavo_mode_flag || index == lurits_box)
        return;
    for (int i = 1; i <= 14; ++i) {
        if (i == lurits_box)
            continue;
        const QString trimmed = trim_blanks(prs_data[i]->text());
        // The placeholder is left alone here, so that tidying does not treat it as a typed date.
        if (i != birth_box || !m_placeholder_shown)
            prs_data[i]->setText(trimmed);
        // An ID number decides the birth date. Whichever box is entered, a differing date gives
        // way to the one derived from the ID, and the date in box 9 is replaced before the loop
        // reaches that box.
        if (i == id_box && !trimmed.isEmpty()) {
            const QString birth = birth_date_from_id(value(trimmed));
            if (prs_data[birth_box]->text() != birth) {
                prs_data[birth_box]->setText(birth);
                set_text_colour(prs_data[birth_box], Qt::black);
                m_placeholder_shown = false;
            }
        }
    }
    switch (index) {
    case 4:
        show_list(titel_lys, 4, 2205);
        break;
    case 7:
        show_list(geslag_lys, 7, 450);
        break;
    case birth_box:
        set_text_colour(prs_data[birth_box], Qt::black);
        if (m_placeholder_shown) {
            m_placeholder_shown = false;
            if (!trim_blanks(prs_data[id_box]->text()).isEmpty())
                prs_data[birth_box]->setText(
                    birth_date_from_id(value(trim_blanks(prs_data[id_box]->text()))));
        }
        break;
    case 10:
        show_list(hs_lys, 10, 1815);
        break;
    case 13:
        show_list(ras_lys, 13, 1815);
        break;
    case 14:
        show_list(taal_lys, 14, 1815);
        break;
    case 15:
        show_list(gebrek_lys, 15, 1815);
        break;
    case ict_box:
        // The ICT number is used as the row without subtracting 1, unlike the qualification code
        // in box_clicked: a box holding 2 highlights row 2, the third entry.
        show_list(ict_lys, ict_box, 1815, leading_box_number(prs_data[ict_box]->text()));
        break;
    case 21:
        show_list(reqv_lys, 21, 1815);
        break;
    default:
        break;
    }
}

// Answers a press on a box whose list can be called up again. The qualification code counts from
// 1, so 3 highlights row 2.
void sk411_inlees::box_clicked(int index)
{
    if (index == ict_box)
        show_list(ict_lys, ict_box, 1815, leading_box_number(prs_data[ict_box]->text()));
    else if (index == qualification_box)
        show_list(hk_lys, qualification_box, 1815,
                  leading_box_number(prs_data[qualification_box]->text()) - 1);
}

// Drops the list from its box at the given height in twips. A selected row outside the list is
// ignored and the current row stays, so callers may pass a number worked out from a box without
// checking it.
void sk411_inlees::show_list(QListWidget* list, int box, int height_twips, int selected)
{
    drop_list_from(list, prs_data[box], twips(height_twips));
    if (selected >= 0 && selected < list->count())
        list->setCurrentRow(selected);
}

// Writes the chosen entry in the form its box keeps. The four coded lists give position and text,
// as in "2 Post-Professional Teaching Qualification", which Form_Activate can read back; the ICT
// and REQV lists give the number their entry begins with; gender gives its first letter; title and
// marital status give the whole text. With no current row, nothing changes and the list stays
// open.
void sk411_inlees::list_picked(QListWidget* list, int box)
{
    const int row = list->currentRow();
    if (row < 0)
        return;
    const QString item = list->item(row)->text();
    QString text = item;
    if (list == ras_lys || list == taal_lys || list == gebrek_lys || list == hk_lys)
        text = QString::number(row + 1) + u' ' + item;
    else if (list == ict_lys || list == reqv_lys)
        text = QString::number(leading_box_number(item));
    else if (list == geslag_lys)
        text = item.left(1);
    prs_data[box]->setText(text);
    list->hide();
}

// Checks the ID number or the birth date when the user moves to another control. Both checks warn
// without forcing a correction: the text stays and the focus is not brought back.
void sk411_inlees::box_left(int index)
{
    if (index == id_box) {
        const QString id = trim_blanks(prs_data[id_box]->text());
        if (!check_id_number(value(id), trim_blanks(prs_data[7]->text()))) {
            const QString question = in_language(
                QStringLiteral("ID-NOMMER WAARSKYNLIK VERKEERD!\r\nWIL U DIE ID-NOMMER SO AANVAAR?"),
                QStringLiteral(
                    "ID NUMBER POSSIBLY INCORRECT!\r\nDO YOU WISH TO ACCEPT THE NUMBER AS ENTERED?"));
            // Any answer but Yes ends here, so the birth date is not derived from a number the
            // user doubts. After Yes, a doubtful number is used like a good one.
            if (message_box(question, dialog_buttons::yes_no, dialog_icon::information) != dialog_answer::yes)
                return;
        }
        const QString birth = birth_date_from_id(value(prs_data[id_box]->text()));
        if (prs_data[birth_box]->text() != birth) {
            prs_data[birth_box]->setText(birth);
            set_text_colour(prs_data[birth_box], Qt::black);
            m_placeholder_shown = false;
        }
    } else if (index == birth_box) {
        set_text_colour(prs_data[birth_box], Qt::black);
        m_placeholder_shown = false;
        QString text = prs_data[birth_box]->text();
        // The points become strokes in a copy used for reading the date, 1980.05.17 as 1980/05/17;
        // the box itself keeps its points.
        text.replace(u'.', u'/');
        if (!read_date_text(trim_blanks(text)))
            message_box(in_language(QStringLiteral("GEBOORTEDATUM VERKEERD!"),
                                    QStringLiteral("DATE OF BIRTH INCORRECT!")),
                        dialog_buttons::ok, dialog_icon::critical);
    }
}

// Opens the calendar on the date in the box. The placeholder or an unreadable text passes a null
// date instead.
void sk411_inlees::birth_date_DblClick()
{
    QString text = prs_data[birth_box]->text();
    text.replace(u'.', u'/');
    const auto shown = m_placeholder_shown ? std::nullopt : read_date_text(trim_blanks(text));
    // The date reader counts days from 30 December 1899, so day 2 is 1 January 1900 and day 36526
    // is 1 January 2000.
    const QDate date = shown ? QDate(1899, 12, 30).addDays(static_cast<qint64>(shown->days)) : QDate();
    // Closed without a pick, the box stays as it was.
    if (const auto picked = sk0_calendar::pick_date(this, date)) {
        prs_data[birth_box]->setText(*picked);
        set_text_colour(prs_data[birth_box], Qt::black);
        m_placeholder_shown = false;
    }
}

// Gathers what the save needs, calls it and reports whether the window may move on. The context
// holds pointers to this window's snapshots and a callback that uses the window, so it must not
// outlive the call.
bool sk411_inlees::save()
{
    staff_save_context context;
    context.prs_lys = m_prs_lys;
    context.previous_post_number = m_previous_post_number;
    // The callback is set only when the page has been installed. After the page closes,
    // Form_Activate refreshes the boxes while the save is still under way.
    if (detail_pages[4])
        context.appointments_page = [this](opened_staff_records& member) {
            detail_pages[4](this, member);
            Form_Activate();
        };
    // A member on file: only what the user changed since the window showed is stored.
    if (m_activated && !new_record_flag) {
        context.opened_values = &m_opened_values;
        context.opened_member = &m_opened_member;
    }
    // The values are read once and the same copy is both saved and kept as the new snapshot, so
    // the two cannot differ.
    const staff_general_values shown = values();
    if (!save_staff_general_details(shown, m_member, context))
        return false;
    // The snapshots move forward only after a successful save. The next save then compares with
    // what was just stored, while after a refusal the user's changes still count as unsaved.
    m_opened_values = shown;
    m_opened_member = m_member;
    return true;
}

// Checks the compulsory fields, marks the captions of those that fail, then saves and closes. The
// whole table is worked through before the message, so the user sees every gap at once and not one
// per attempt.
void sk411_inlees::data_ok_Click()
{
    const auto blank = [this](int i) { return trim_blanks(prs_data[i]->text()).isEmpty(); };
    // This goes by the class now in the box, not by the stored record as educator() does. A class
    // beginning with ADM, such as ADMIN, needs no qualification, REQV or teaching level.
    const bool administrative = prs_data[18]->text().left(3) == u"ADM";
    // A placeholder counts as no birth date; its text would otherwise pass as a filled box.
    const QString birth = m_placeholder_shown ? QString() : prs_data[birth_box]->text();
    // Each entry pairs a failed test with the data_teks numbers to colour, which differ from the
    // box numbers: an empty box 13 marks caption 18. An ID number or a birth date is enough by
    // itself; with both missing, captions 8 and 9 turn red.
    const std::pair<bool, std::vector<int>> checks[] = {
        {blank(id_box) && trim_blanks(birth).isEmpty(), {8, 9}},
        {!administrative && blank(qualification_box), {25}},
        {blank(13), {18}},
        {blank(14), {19}},
        {!administrative && blank(21), {22}},
        {checked_option(kies_aanstelling) < 0, {17}},
        {checked_option(kies_p_t) < 0, {17}},
        {!administrative && checked_option(kies_tipe_onderwys) < 0, {26}},
    };
    bool failed = false;
    for (const auto& [fails, labels] : checks) {
        if (!fails)
            continue;
        failed = true;
        for (int label : labels)
            set_text_colour(data_teks[label], failed_colour);
    }
    if (failed) {
        beep();
        message_box(in_language(QStringLiteral("VERPLIGTE VELDE ONVOLTOOID - SIEN ROOI KANTSKRIFTE..."),
                                QStringLiteral("COMPULSARY FIELDS IMCOMPLETE - SEE RED TEXT...")),
                    dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    if (save())
        accept(); // the governing-body window belongs to another product: the copy ends here too
}

// The window closes after the call whatever its outcome, and none of the edits in the boxes are
// saved first.
void sk411_inlees::data_del_Click()
{
    if (ruvavo_mode_flag)
        return;
    delete_or_inactivate_staff(m_member, prs_data[1]->text());
    accept();
}

void sk411_inlees::data_aktiveer_Click()
{
    // Unlike deleting, this closes the window only when the reactivation reports success.
    if (reactivate_staff(m_member, prs_data[1]->text()))
        accept();
}

// Takes the same road as OK, with the same compulsory fields. The flag is set first so that it is
// already in place while the save runs.
void sk411_inlees::Kopieer_na_bl_Click()
{
    governing_body_copy_flag = true;
    data_ok_Click();
}

// Opens the ordinary remarks for the left button and the private ones for the right. Remarks
// already open are dealt with first, so a user who chooses to keep them is not asked for the
// system password.
void sk411_inlees::opmerkings_MouseDown(Qt::MouseButton button)
{
    current_post_number = trim_blanks(prs_data[1]->text());
    // Remarks the frame shows unsaved are not replaced without a word.
    if (!teks_raam->close_asking())
        return;
    const bool private_remarks = button == Qt::RightButton;
    if (private_remarks && !ask_system_password())
        return; // a wrong answer has beeped; nothing is read
    mark_opened_through(teks_raam, private_remarks ? opening_password::system : opening_password::user);
    // The member's stored post number names the file, not the box: a number typed into the box
    // could name the remarks of a member whose record lock this workstation does not hold.
    teks_raam->setGeometry(data_raam->geometry());
    teks_raam->open_remarks(trimmed_field_text(m_member.general.post_number), private_remarks);
}

// Plain Escape closes the remarks frame when it is showing and leaves the window open. Otherwise
// the dialog handles it, and Escape rejects the window.
void sk411_inlees::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && teks_raam->isVisible()) {
        teks_raam->close_asking();
        return;
    }
    QDialog::keyPressEvent(event);
}

// OK, the exit button, Escape and the window's close box all end here, so one test protects
// unsaved remarks on each of these ways out. A refusal keeps the window open; after OK, the
// general details have been saved by then.
void sk411_inlees::done(int result)
{
    if (teks_raam->isVisible() && !teks_raam->close_asking())
        return;
    QDialog::done(result);
}

void sk411_inlees::alg_opsies_Click(int index)
{
    // Pages 1 to 5 work on a member's record, so they need a selected member or a new one. The
    // attendance and time-table windows are not given the record and skip this test.
    if (index <= 5) {
        if (trim_blanks(selected_staff_post_number).isEmpty() && !new_record_flag) {
            message_box(in_language(QStringLiteral("SELEKTEER EERS 'N REKORD ..."),
                                    QStringLiteral("SELECT A RECORD FIRST ...")));
            return;
        }
    }
    save(); // a refusal it shows does not keep the page closed
    // A window that fails to open leaves this one as it was.
    try {
        if (index <= 5) {
            if (detail_pages[static_cast<std::size_t>(index)])
                detail_pages[static_cast<std::size_t>(index)](this, m_member);
        } else if (index == 6) {
            if (attendance_register)
                attendance_register(this);
        } else if (!trim_blanks(timetable_data_path).isEmpty() && time_table) {
            // The time-table window reads its files from the program folder it is given.
            const QString kept = program_folder;
            // The folder is changed for the length of the time_table call. The old value must be a
            // copy, since the original is overwritten, and the destructor puts it back even when
            // the window throws, before the handler below is reached. Without that, later reads
            // from program_folder would go to the time-table data.
            program_folder = timetable_data_path;
            struct put_back {
                const QString& value;
                ~put_back() { program_folder = value; }
            } restore{kept};
            time_table(this);
        }
    } catch (const std::exception&) {
    }
    Form_Activate();
}

// Gives the browser its way to open this window, so it has to run before the browser uses
// general_details. The window lives on the stack and exec() returns once it has closed, so member
// needs to stay valid only for that time.
void install_staff_general_details()
{
    sk411_prg::general_details = [](QWidget* browser, opened_staff_records& member) {
        // The post numbers on file come from the browser when it is an sk411_prg. For any other
        // parent the list is empty, and the save is given no numbers to compare a new member's
        // with.
        auto* owner = qobject_cast<sk411_prg*>(browser);
        sk411_inlees window(member, owner ? owner->prs_lys : QStringList(), browser);
        window.exec();
    };
}

} // namespace tavro
