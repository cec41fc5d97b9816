/*
 * Shows the options window for printing mark lists and hands the user's choices to the caller as a
 * mark_list_choices value. The constructor builds the controls, sets first defaults and links the
 * options that exclude each other; Form_Load then adds captions, subjects, the grade's default and
 * the saved options. OK fills in groups left without a choice, saves when the user changed
 * something and closes the window, after which the getters read the controls directly. The index
 * of a control in its array ties together its caption, its place on the window and its meaning in
 * choices(), so the three must change together.
 */
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/view_rows.h"
#include "common/windows/form_options.h"
#include "common/windows/loaded_dialog.h"
#include "common/windows/gradient.h"
#include "common/windows/window_look.h"
#include "ruvavo/mark_lists/mark_list_print.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tavro {

namespace {

// One control's text and tool tip in both languages. An empty tip text gives the control no tip.
struct caption {
    const char* afrikaans;
    const char* english;
    const char* tip_afrikaans;
    const char* tip_english;
};

// The literals are decoded as UTF-8 because some captions hold letters such as ë.
QString text_of(const char* afrikaans, const char* english, bool in_afrikaans)
{
    return QString::fromUtf8(in_afrikaans ? afrikaans : english);
}

// do_opsie 1 to 21 (entries 0, 8 and 9 unused).
const std::array<caption, 22> opsie_captions{{
    {"", "", "", ""},
    {"DRUK GESLAG/TAAL", "PRINT GENDER/LANGUAGE",
     " Druk 'n ekstra kolom get leerders se Geslag/Onderrigtaal ",
     " Print an extra column with learner's Gender/Instruction language "},
    {"VOLGENS KOMBINASIES", "BY COMBINATIONS", " Druk lyste volgens Kombinasies in posnommers ",
     " Print lists by Combination for post numbers "},
    {"MANLIK", "MALE", " Druk slegs Manlike leerders ", " Print only Male learners "},
    {"VROULIK", "FEMALE", " Druk slegs Vroulike leerders ", " Print only Female learners "},
    {"AFRIKAANS", "ENGLISH", " Druk slegs leerders met Afrikaans as onderrigtaal ",
     " Print only learners with English as language of instruction "},
    {"ENGLISH", "AFRIKAANS", " Druk slegs leerders met Engels as onderrigtaal",
     " Print only learners with Afrikaans as language of instruction "},
    {"DRUK 3 LEë LYNE", "PRINT 3 BLANK LINES", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"BLANKO LYS(TE)", "BLANK LIST(S)", " Druk blanko lyste (geen punte)", " Print blank lists (no marks)"},
    {"KURRIKULUM DEKKING", "CURRICULUM COVERAGE", "", ""},
    {"SONDER LEERDERNAME", "WITHOUT PUPIL NAMES", " Druk lys sonder leerdername ",
     " Print list without learner names "},
    {"SIMBOOLVERSPREIDING", "SYMBOL DISTRIBUTION",
     " Druk 'n Simboolverspreiding van punte op die laaste bladsy ",
     " Print a Symbol distribution of marks on the last page "},
    {"'CASS'-LYSTE", "CASS-LISTS", " Druk 'CASS'-lyste met ", " Print CASS-lists with "},
    {"DUBBELSPASIëRING", "DOUBLE SPACING", " Druk lyste in wyer spasiëring ",
     " Print lists in wider spacing "},
    {"VLAKKE", "LEVELS", " Druk Vlakkolom ", " Print Level column "},
    {"HALF SPASIëRING", "HALF SPACING", "", ""},
    {"MET DESIMALE PUNTE", "WITH DECIMALS", " Druk Punte met 1 desimale punt ",
     " Print Marks with 1 decimal point "},
    {"DRUK IK's", "PRINT IQ's", " Druk IK's as VB:NV:TOT ", " Print IQ's as VB:NV:TOT "},
    {"DRUK VAKOPMERKINGS", "PRINT SUBJECT REMARKS", "", ""},
    {"DRUK KONTROLE-KOLOM", "PRINT CONTROL COLUMN", " Druk 'n ekstra kolom vir lopende kontrole-totale ",
     " Print an extra column to be used for control totals "},
}};

// In the order of do_druk_p_k, whose index grouping() returns and choices() translates.
const std::array<caption, 3> grouping_captions{{
    {"POSNOMMERS", "POST NUMBERS", " Druk lyste in Posnommer-verband ", " Print lists by Post number "},
    {"KLASNOMMERS", "CLASS NUMBERS", " Druk lyste in Klasverband ", " Print lists by Class number "},
    {"HELE GRAAD", "ENTIRE GRADE", "", ""},
}};

// In the order of do_druk_nrs. The index goes out unchanged as the number column, and or_ok_Click
// relies on entry 4 being the one without a number.
const std::array<caption, 5> number_captions{{
    {"TOELATINGSNOMMER", "ADMISSION NUMBER", " Druk Toelatingsnommer as leerdersleutel ",
     " Print Admission number as learner key "},
    {"EKSAMENNOMMER", "EXAMINATION NUMBER", " Druk Eksamensnommer as leerdersleutel ",
     " Print Examination number as learner key "},
    {"VERWYSINGSNOMMER", "REFERENCE NUMBER", " Druk Verwysingssnommer (Rekeningnommer) as leerdersleutel ",
     " Print Reference number (account number) as learner key "},
    {"ID-NOMMER", "ID NUMBER", " Druk Id-nommer as leerdersleutel ", " Print Id number as learner key "},
    {"GEEN NOMMER", "NO NUMBER", " Laat nommer kolom heeltemal weg ",
     " Leave out the number column completely "},
}};

// Entry 1 is the one call_names() tests, so the order matters.
const std::array<caption, 2> name_captions{{
    {"DOOPNAME", "CHRISTIAN NAMES", " Druk leerders se Doopname ", " Print learners' Christian names "},
    {"NOEMNAME", "NAMES", " Druk leerders se Noemname ", " Print learners' names "},
}};

// Entry 0 is the language of the window and entry 1 the other one: in an Afrikaans window entry 0
// prints in Afrikaans, in an English window it prints in English.
const std::array<caption, 2> language_captions{{
    {"1STE TAAL", "1ST LANGUAGE", " Druk die lys(te) in AFRIKAANS ", " Print the list(s) in ENGLISH "},
    {"2ND LANGUAGE", "2DE TAAL", " Druk die lys(te) in ENGELS ", " Print the list(s) in AFRIKAANS "},
}};

// Entry 1 is the one percentages() tests.
const std::array<caption, 2> mark_captions{{
    {"ROUPUNTE", "RAW MARKS", " Druk punte as Roupunte (uit vaktotaal) ",
     " Print marks as Raw marks (out of subject total) "},
    {"PERSENTASIES", "PERCENTAGES", " Druk punte as Persentasies (verwerk na punt uit 100) ",
     " Print marks as Percentages (converted to marks out of 100) "},
}};

// These belong to four separately named boxes, not to an array; set_captions pairs them by fixed
// position.
const std::array<caption, 4> junior_captions{{
    {"ASSESSERINGSKOMMENTAAR", "ASSESSMENT COMMENTS", " Druk Assesseringskommentaar ",
     " Print Assessment Comments "},
    {"MULTI-ASSESSERING", "MULTI ASSESSMENT", " Druk Multi-Assesseringskolomme ",
     " Print Multi Assessment columns "},
    {"VAARDIGHEDE", "COMPONENTS", " Druk Vaardighede ", " Print Components "},
    {"DRUK LEERDERSIMBOOL", "PRINT LEARNER SYMBOL", "", ""},
}};

void set_caption(QAbstractButton* control, const caption& c, bool afrikaans)
{
    control->setText(text_of(c.afrikaans, c.english, afrikaans));
    control->setToolTip(text_of(c.tip_afrikaans, c.tip_english, afrikaans));
}

// Index of the checked button, or -1 when the group has none. Every pointer in the array must be
// set, since none is tested for null.
template <std::size_t N> int chosen(const std::array<QRadioButton*, N>& options)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (options[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// Creates every control, then the defaults, then the connections, so setting the defaults runs
// none of the exclusion handlers. The window flags give a title bar without a close button.
sk127_puntelyste_opsies::sk127_puntelyste_opsies(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk127_puntelyste_opsies"));
    setFixedSize(twips_to_size(this, 11175, 7350));
    set_back_colour(this, palette().color(QPalette::Dark));
    // The layout is given in twips and converted for this window, so positions below are twips
    // relative to the parent of each control.
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    vak_name = new check_list_box(this, QStringLiteral("vak_name"));
    vak_name->setGeometry(rect(360, 360, 3375, 5235));
    vak_name->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255, 255, 192); }"));
    act_on_right_press(vak_name, [this] { vak_name_invert(); });
    // A hidden companion of vak_name: fill_subjects adds to both lists together, so one row number
    // fits both.
    sbj_nmes = new QListWidget(this);
    sbj_nmes->setObjectName(QStringLiteral("sbj_nmes"));
    sbj_nmes->setGeometry(rect(12000, 360, 1000, 500));
    sbj_nmes->hide();

    // Gets no position here; Form_Load hands it to paint_backdrop together with opsie_raam.
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    set_back_colour(dr_shadow, bgr_colour(0xC0C0C0));
    opsie_raam = new QFrame(this);
    opsie_raam->setObjectName(QStringLiteral("opsie_raam"));
    opsie_raam->setGeometry(rect(3840, 360, 6855, 6495));
    set_back_colour(opsie_raam, QColor(224, 224, 224));
    // Created before the group frames, so as an earlier sibling it lies beneath them and does not
    // take their mouse clicks.
    auto* border = new QFrame(opsie_raam);
    border->setGeometry(rect(120, 120, 6615, 5775));
    border->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(128, 255, 128); }"));

    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    const QColor dark_blue(0, 0, 192);
    // Each group needs a frame of its own, because Qt makes radio buttons with the same parent
    // exclude one another. Buttons of two groups in one frame would switch each other off.
    const auto group = [&](const char* name, double left, double top, double height) {
        auto* frame = new QFrame(opsie_raam);
        frame->setObjectName(QLatin1String(name));
        frame->setGeometry(rect(left, top, 3135, height));
        return frame;
    };
    const auto look = [&](QAbstractButton* control, double top) {
        control->setGeometry(rect(120, top, 2895, 210));
        control->setFont(arial);
        set_text_colour(control, dark_blue);
        control->setLayoutDirection(Qt::RightToLeft); // the box right of its caption
    };
    // Files the box in do_opsie under its option number, which is how captions, defaults and
    // choices() find it. Numbers that never pass through here have no box.
    const auto check = [&](QFrame* frame, int index, double top) {
        auto* box = new QCheckBox(frame);
        set_array_element(box, QStringLiteral("do_opsie"), index);
        look(box, top);
        do_opsie[static_cast<std::size_t>(index)] = box;
    };
    const auto named_check = [&](QFrame* frame, const char* name, double top) {
        auto* box = new QCheckBox(frame);
        box->setObjectName(QLatin1String(name));
        look(box, top);
        return box;
    };
    const auto option = [&](QFrame* frame, const char* name, int index, double top) {
        auto* button = new QRadioButton(frame);
        set_array_element(button, QLatin1String(name), index);
        look(button, top);
        return button;
    };

    QFrame* grouping_frame = group("grouping", 240, 240, 1335);
    do_druk_p_k[0] = option(grouping_frame, "do_druk_p_k", 0, 120);
    // Sits between the buttons for post and class numbers because it refines the first of them.
    // Being a check box, it takes no part in the exclusion of the radio buttons.
    check(grouping_frame, 2, 360);
    do_druk_p_k[1] = option(grouping_frame, "do_druk_p_k", 1, 720);
    do_druk_p_k[2] = option(grouping_frame, "do_druk_p_k", 2, 1080);
    QFrame* numbers = group("numbers", 240, 1560, 1335);
    // Steps of 240 from 120 put the five buttons at 120, 360, 600, 840 and 1080.
    for (int i = 0; i < 5; ++i)
        do_druk_nrs[static_cast<std::size_t>(i)] = option(numbers, "do_druk_nrs", i, 120.0 + 240 * i);
    QFrame* genders = group("genders", 240, 2880, 615);
    check(genders, 3, 120);
    check(genders, 4, 360);
    QFrame* names = group("names", 240, 3480, 615);
    for (int i = 0; i < 2; ++i)
        do_druk_name[static_cast<std::size_t>(i)] = option(names, "do_druk_name", i, 120.0 + 240 * i);
    QFrame* junior = group("jnr_raam", 240, 4080, 1455);
    check(junior, 16, 240);
    druk_assessering = named_check(junior, "druk_assessering", 480);
    do_multi = named_check(junior, "do_multi", 720);
    do_vaardighede = named_check(junior, "do_vaardighede", 960);
    druk_leerdersimbool = named_check(junior, "druk_leerdersimbool", 1200);
    QFrame* learner_languages = group("learner_languages", 3480, 240, 615);
    check(learner_languages, 5, 120);
    check(learner_languages, 6, 360);
    QFrame* print_languages = group("print_languages", 3480, 960, 615);
    for (int i = 0; i < 2; ++i)
        druk_taal[static_cast<std::size_t>(i)] = option(print_languages, "druk_taal", i, 120.0 + 240 * i);
    QFrame* marks = group("marks", 3480, 1560, 615);
    for (int i = 0; i < 2; ++i)
        do_druk_r_p[static_cast<std::size_t>(i)] = option(marks, "do_druk_r_p", i, 120.0 + 240 * i);
    QFrame* senior = group("snr_raam", 3480, 2160, 3615);
    // Pairs of option number and top position, in the order seen on the window, which is not the
    // numeric order. Moving a box means changing its position here, not its number.
    const std::array<std::pair<int, double>, 13> senior_ticks{{{10, 120},
                                                               {12, 360},
                                                               {19, 600},
                                                               {1, 840},
                                                               {20, 1080},
                                                               {21, 1320},
                                                               {7, 1560},
                                                               {13, 2040},
                                                               {18, 2280},
                                                               {14, 2520},
                                                               {11, 2760},
                                                               {15, 3120},
                                                               {17, 3360}}};
    // Together with the six boxes made above, this gives each option from 1 to 21 a box, except 8
    // and 9.
    for (const auto& [index, top] : senior_ticks)
        check(senior, index, top);

    or_ok = make_picture_button(opsie_raam, QStringLiteral("or_ok"), QStyle::SP_DialogOkButton);
    or_ok->setGeometry(rect(6240, 6000, 375, 375));
    or_ok->setIconSize(QSize(18, 18));

    // Defaults before the grouping default and any saved choice.
    for (int i : {3, 4, 5, 6, 13, 16, 18})
        do_opsie[static_cast<std::size_t>(i)]->setChecked(true);
    // The grouping gets no default here, since it depends on the grade and is set in Form_Load.
    do_druk_nrs[0]->setChecked(true);
    do_druk_name[0]->setChecked(true);
    druk_taal[0]->setChecked(true);
    do_druk_r_p[0]->setChecked(true);

    // Combinations go with post numbers only.
    for (int i : {1, 2})
        connect(do_druk_p_k[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this](bool on) {
            // The signal also comes when a button goes off, which must leave the combinations
            // alone.
            if (on)
                do_opsie[2]->setChecked(false);
        });
    // At most one spacing: the one just ticked stays.
    connect(do_opsie[15], &QCheckBox::toggled, this, [this](bool on) {
        // Unticking the other box sends its own signal with `on` false, which does nothing, so the
        // two handlers cannot chase each other. Both boxes may be off.
        if (on)
            do_opsie[17]->setChecked(false);
    });
    connect(do_opsie[17], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            do_opsie[15]->setChecked(false);
    });
    connect(do_vaardighede, &QCheckBox::toggled, this, [this](bool on) {
        // Unticked before it is hidden, or a choice the user can no longer see would still reach
        // choices(). When the box comes back it stays unticked.
        if (on)
            do_multi->setChecked(false);
        do_multi->setVisible(!on);
    });
    connect(or_ok, &QPushButton::clicked, this, &sk127_puntelyste_opsies::or_ok_Click);
}

// Touches only texts and tips, never the state of a control, so it does not disturb the choices
// made.
void sk127_puntelyste_opsies::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("PUNTELYSTE OPSIES") : QStringLiteral("MARK LIST OPTIONS"));
    vak_name->setToolTip(afrikaans
                             ? QStringLiteral(" Linksklik om vakke individueel te selekteer/deselekteer; "
                                              "Regsklik om alle vakke te selekteer/deselekteer ")
                             : QStringLiteral(" Left click to select/deselect individual subjects; Right "
                                              "click to select/deselect all subjects "));
    for (std::size_t i = 1; i < do_opsie.size(); ++i) {
        // Numbers 8 and 9 have no box.
        if (do_opsie[i])
            set_caption(do_opsie[i], opsie_captions[i], afrikaans);
    }
    for (std::size_t i = 0; i < do_druk_p_k.size(); ++i)
        set_caption(do_druk_p_k[i], grouping_captions[i], afrikaans);
    for (std::size_t i = 0; i < do_druk_nrs.size(); ++i)
        set_caption(do_druk_nrs[i], number_captions[i], afrikaans);
    // The three groups with two buttons each share one loop.
    for (std::size_t i = 0; i < 2; ++i) {
        set_caption(do_druk_name[i], name_captions[i], afrikaans);
        set_caption(druk_taal[i], language_captions[i], afrikaans);
        set_caption(do_druk_r_p[i], mark_captions[i], afrikaans);
    }
    set_caption(druk_assessering, junior_captions[0], afrikaans);
    set_caption(do_multi, junior_captions[1], afrikaans);
    set_caption(do_vaardighede, junior_captions[2], afrikaans);
    set_caption(druk_leerdersimbool, junior_captions[3], afrikaans);
}

// Empties and refills both lists in the same pass, which keeps their rows in step. Adding to or
// sorting only one of them would break the pairing.
void sk127_puntelyste_opsies::fill_subjects()
{
    vak_name->clear();
    sbj_nmes->clear();
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    auto& subjects = keys::PI3;
    // In blocks, not a host read a subject.
    subjects.read_each([&](int) {
        // Subjects with a blank reference are left out, so a row number in the list is not the
        // number of the record in the file.
        if (trim_blanks(subjects.record.pi3_v_ref.get()).isEmpty())
            return;
        vak_name->add_item(trim_blanks(subjects.record.pi3_v_naam.get()), false);
        sbj_nmes->addItem(trim_blanks(subjects.record.pi3_s_name.get()));
    });
    // The limit is the height the constructor gave the list.
    fit_height_to_rows(vak_name, vak_name->count(), twips_to_pixels_y(this, 5235));
}

// The order counts here: the grade's default comes before the saved options so that these can
// replace it, and the repairs come after them so that they see the final state.
void sk127_puntelyste_opsies::Form_Load()
{
    set_captions(ui_language_afrikaans);
    paint_backdrop(dr_shadow, opsie_raam);
    fill_subjects();
    // Grade 8 and up start with post numbers, grade 7 and below with class numbers.
    do_druk_p_k[working_grade_number() > 7 ? 0 : 1]->setChecked(true);
    load_form_options(this);
    // Loading saved options can leave a group with nothing chosen, so the first entry steps in,
    // here and for the names.
    if (chosen(druk_taal) < 0)
        druk_taal[0]->setChecked(true);
    if (chosen(do_druk_name) < 0)
        do_druk_name[0]->setChecked(true);
    // With neither gender ticked both are ticked again, so the window does not open with a choice
    // that takes in no learner by gender.
    if (!ticked(3) && !ticked(4)) {
        do_opsie[3]->setChecked(true);
        do_opsie[4]->setChecked(true);
    }
    // While marks are rounded the decimals option is off and cannot be ticked, so OK then sets
    // unrounded_marks to False.
    if (mark_rounding) {
        do_opsie[18]->setChecked(false);
        do_opsie[18]->setEnabled(false);
    }
    // Comes last, so that the defaults and repairs above belong to the state that OK compares with
    // and do not count as the user's changes.
    keep_shown_form_options(this);
}

// The comparison with the shown state must come before the choices filled in below, and the saving
// after them, so that what is saved is complete.
void sk127_puntelyste_opsies::or_ok_Click()
{
    // Without a subject there is nothing to print: the window closes as rejected, and neither
    // unrounded_marks nor the saved options change.
    if (vak_name->ticked_count() == 0) {
        done(QDialog::Rejected);
        return;
    }
    unrounded_marks = ticked(18);
    // The choices OK makes for the user below are kept only with a change of the user's own.
    const bool changed = form_options_changed(this);
    if (chosen(druk_taal) < 0)
        druk_taal[0]->setChecked(true);
    // No button chosen here means the list goes out without a number column, unlike the other
    // groups, which fall back on their first entry.
    if (number_column() < 0)
        do_druk_nrs[4]->setChecked(true);
    if (chosen(do_druk_name) < 0)
        do_druk_name[0]->setChecked(true);
    if (chosen(do_druk_r_p) < 0)
        do_druk_r_p[0]->setChecked(true);
    // Also catches a grouping of -1, where no button was switched on and the handler from the
    // constructor never ran.
    if (grouping() != 0)
        do_opsie[2]->setChecked(false);
    if (changed)
        save_form_options(this);
    done(QDialog::Accepted);
}

// Qt calls this for the Escape key, so Escape does the same as OK and accepts the choices when a
// subject is ticked. done() does not come back here, so the two do not call each other endlessly.
void sk127_puntelyste_opsies::reject()
{
    or_ok_Click();
}

// Flips each row by itself: with two of five subjects ticked, the other three are ticked
// afterwards. Only from all or none does it give none or all.
void sk127_puntelyste_opsies::vak_name_invert()
{
    for (int row = 0; row < vak_name->count(); ++row)
        vak_name->invert_tick(row);
    // An empty list has no row 0 to go to.
    if (vak_name->count() > 0)
        vak_name->setCurrentRow(0);
}

// An option number without a box counts as not ticked, while a number outside the array throws
// from at().
bool sk127_puntelyste_opsies::ticked(int opsie) const
{
    const QCheckBox* box = do_opsie.at(static_cast<std::size_t>(opsie));
    return box && box->isChecked();
}

// Gives 0 for post numbers, 1 for class numbers, 2 for the entire grade and -1 when none is
// chosen.
int sk127_puntelyste_opsies::grouping() const
{
    return chosen(do_druk_p_k);
}

// Can give -1 before OK has filled in the choice, so callers must allow for it, as choices() does.
int sk127_puntelyste_opsies::number_column() const
{
    return chosen(do_druk_nrs);
}

bool sk127_puntelyste_opsies::call_names() const
{
    return do_druk_name[1]->isChecked();
}

// Tests that entry 0 is off, so a group with nothing chosen would count as the second language.
// Form_Load and or_ok_Click both choose entry 0 in that case.
bool sk127_puntelyste_opsies::second_print_language() const
{
    return !druk_taal[0]->isChecked();
}

bool sk127_puntelyste_opsies::percentages() const
{
    return do_druk_r_p[1]->isChecked();
}

// Row numbers in rising order, valid for sbj_nmes as well, until the next fill_subjects.
QList<int> sk127_puntelyste_opsies::ticked_subjects() const
{
    QList<int> rows;
    for (int row = 0; row < vak_name->count(); ++row) {
        if (vak_name->ticked(row))
            rows << row;
    }
    return rows;
}

// Reads the controls as they stand and changes none of them, so it can be called at any time;
// after OK the groups are sure to have a choice.
mark_list_choices sk127_puntelyste_opsies::choices() const
{
    mark_list_choices c;
    switch (grouping()) {
    case 0:
        // Combinations count only under post numbers; with another grouping the box is not even
        // read.
        c.grouping = ticked(2) ? mark_list_grouping::post_combinations : mark_list_grouping::post_numbers;
        break;
    case 2:
        c.grouping = mark_list_grouping::whole_grade;
        break;
    // Covers class numbers, button 1, and also -1, when no grouping is chosen.
    default:
        c.grouping = mark_list_grouping::class_numbers;
        break;
    }
    // Turns -1 into 0, the admission number, so the result is a valid entry.
    c.number_column = std::max(number_column(), 0);
    c.gender_language_column = ticked(1);
    c.male = ticked(3);
    c.female = ticked(4);
    // Boxes 5 and 6 follow the window's language: box 5 reads AFRIKAANS in an Afrikaans window and
    // ENGLISH in an English one. The fields are therefore relative to that language and name no
    // fixed one.
    c.interface_language_learners = ticked(5);
    c.other_language_learners = ticked(6);
    c.statistics_lines = ticked(7);
    c.blank_list = ticked(10);
    c.curriculum = ticked(11);
    c.no_names = ticked(12);
    c.symbol_spread = ticked(13);
    c.double_spacing = ticked(15);
    c.levels = ticked(16);
    c.half_spacing = ticked(17);
    c.decimals = ticked(18);
    c.iq = ticked(19);
    c.control_column = ticked(21);
    c.percentages = percentages();
    // The last four come from boxes with names of their own, outside do_opsie.
    c.components = do_vaardighede->isChecked();
    c.multi_assessment = do_multi->isChecked();
    c.assessment_comments = druk_assessering->isChecked();
    c.learner_symbol = druk_leerdersimbool->isChecked();
    return c;
}

// This function and the two after it work on the one window kept by the shared helpers for loaded
// options, so the choices can be read after it has closed.
sk127_puntelyste_opsies& mark_list_options()
{
    return loaded_options<sk127_puntelyste_opsies>();
}

// Hands out the pointer held in the slot, not a reference, so the caller has to test it for null.
sk127_puntelyste_opsies* loaded_mark_list_options()
{
    return loaded_options_slot<sk127_puntelyste_opsies>().data();
}

void unload_mark_list_options()
{
    unload_options<sk127_puntelyste_opsies>();
}

} // namespace tavro
