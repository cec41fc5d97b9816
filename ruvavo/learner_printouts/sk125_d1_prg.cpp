/*
 * Runs the dialog in which the user chooses classes, a range of learners and report options before
 * learner documents are printed. show_form builds the window and shows it only if Form_Load
 * succeeds in opening the learner table, after which the look-up lists and the learner list are
 * filled. Boxes 1 and 2 of ppl_data hold the text of the first and last learner, boxes 3 and 4
 * their row numbers, and range_pointer tells which end the next chosen row fills. The dv_ boxes
 * hold the report options, and dv_ok_Click hands over to print_admin_documents.
 */
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/records/family_code_lists.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/window_grade.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/press_roads.h"
#include "common/windows/report_list_model.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_printouts/code_list_loaders.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

namespace tavro {

namespace {

struct kind_name {
    const char* afrikaans;
    const char* english;
};

// admin_ops by report kind; entry 0 for every other kind.
constexpr kind_name kind_names[] = {
    {"DRUK ADMINISTRATIEF", "PRINT ADMINISTRATIVE"}, {"STUDENTEKAARTE", "STUDENT CARDS"},
    {"LEERDERPROFIEL", "LEARNER PROFILE"},           {"DETAILVERSLAG", "DETAIL REPORT"},
    {"GETUIGSKRIFTE", "REFERENCES"},                 {"OORPLASINGSKAARTE", "TRANSFER CARDS"},
    {"PROFIEL AANVRAAG", "PROFILE REQUESTS"},        {"ONTSLAGVORM", "RELEASE FORM"},
};

} // namespace

// Builds and connects the controls only; data is loaded later by Form_Load. The window flags give
// a title bar without a close button, so admin_exit is there to close the window.
sk125_d1_prg::sk125_d1_prg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk125_d1_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    // Positions are in twips, 1440 to the inch. At 96 dots an inch 15 twips make a pixel, so the
    // window is 657 by 528 pixels.
    setFixedSize(twips_to_size(this, 9855, 7920));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    make_print_heading(this, {ops_ops1, admin_ops, dir_disp, ops_datum, ops_tyd, prg_version});
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 9.75, true);
    admin_titel = make_label(this, QStringLiteral("admin_titel"), bold, Qt::darkBlue);
    admin_titel->setGeometry(rect(120, 1140, 9615, 300));

    // The range controls are numbered from 1 and slot 0 of their arrays is not filled here, so
    // code that indexes them must pass 1 or 2. The rows stand at 1500 and 1860 twips.
    for (int i : {1, 2}) {
        const double y = 1500 + (i - 1) * 360;
        auto index = static_cast<std::size_t>(i);
        admin_ks1[index] = make_label(this, QStringLiteral("admin_ks1_%1").arg(i), bold, Qt::black);
        set_array_element(admin_ks1[index], QStringLiteral("admin_ks1"), i);
        // Up to the arrow, which stands just left of the learner box: "From LEARNER" needs it.
        admin_ks1[index]->setGeometry(rect(90, y, 1650, 300));
        van_tot_ind[index] = new click_label(this);
        set_array_element(van_tot_ind[index], QStringLiteral("van_tot_ind"), i);
        van_tot_ind[index]->pass_over_by_tab();
        van_tot_ind[index]->setPixmap(style()->standardPixmap(QStyle::SP_ArrowRight).scaled(16, 16));
        van_tot_ind[index]->setGeometry(rect(1740, y, 240, 300));
        van_tot_ind[index]->hide();
        // i is captured by value, so each arrow keeps its own index after the loop has ended.
        connect(van_tot_ind[index], &click_label::clicked, this, [this, i] { van_tot_ind_Click(i); });
        ppl_data[index] = new QLineEdit(this);
        set_array_element(ppl_data[index], QStringLiteral("ppl_data"), i);
        ppl_data[index]->setGeometry(rect(1980, y, 5000, 300));
        ppl_data[index]->installEventFilter(this);
        // The box the list's choice goes to next: a click on it, or a drop-down key in it.
        act_on_press(
            ppl_data[index], [this, i] { ppl_data_Click(i); }, press_keys::typed_box);
        // The row number belonging to box i stands in box i + 2: box 3 goes with "from" and box 4
        // with "to". It is disabled because the number must come from the list and match the text
        // beside it.
        ppl_data[index + 2] = new QLineEdit(this);
        set_array_element(ppl_data[index + 2], QStringLiteral("ppl_data"), i + 2);
        ppl_data[index + 2]->setGeometry(rect(7080, y, 900, 300));
        ppl_data[index + 2]->setEnabled(false);
    }
    aov_wyser = new QListWidget(this);
    aov_wyser->setObjectName(QStringLiteral("aov_wyser"));
    aov_wyser->setGeometry(rect(8100, 1500, 1635, 660));
    sk_ok[0] = make_picture_button(this, QStringLiteral("sk_ok_0"), QStyle::SP_DialogOkButton,
                                   rect(120, 2280, 375, 375));
    sk_ok[1] = make_picture_button(this, QStringLiteral("sk_ok_1"), QStyle::SP_DialogApplyButton,
                                   rect(600, 2280, 375, 375));
    for (int i : {0, 1}) {
        set_array_element(sk_ok[static_cast<std::size_t>(i)], QStringLiteral("sk_ok"), i);
        connect(sk_ok[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { sk_ok_Click(i); });
    }
    ppl_grid = new QTreeView(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(rect(120, 2760, 9615, 4500));

    const double bottom = 7380;
    task_options_4 = make_picture_button(this, QStringLiteral("task_options_4"),
                                         QStyle::SP_FileDialogContentsView, rect(120, bottom, 375, 375));
    set_array_element(task_options_4, QStringLiteral("task_options"), 4);
    sk_uitleg = make_picture_button(this, QStringLiteral("sk_uitleg"), QStyle::SP_FileDialogDetailedView,
                                    rect(600, bottom, 375, 375));
    nuwe_graad_klas = make_picture_button(this, QStringLiteral("nuwe_graad_klas"),
                                          QStyle::SP_FileDialogListView, rect(1080, bottom, 375, 375));
    admin_exit = make_picture_button(this, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton,
                                     rect(9360, bottom, 375, 375));
    build_detail_frame();

    Timer1 = make_clock_timer(this);

    set_captions(ui_language_afrikaans);

    act_on_entry(ppl_grid, [this](const QModelIndex&) { ppl_grid_Click(); });
    act_on_entry(
        ppl_grid, [this](const QModelIndex&) { ppl_grid_DblClick(); }, entry_press::double_click);
    act_on_entry(aov_wyser, [this](const QModelIndex&) { aov_wyser_Click(); });
    connect(task_options_4, &QPushButton::clicked, this, [this] { task_options_Click(4); });
    connect(sk_uitleg, &QPushButton::clicked, this, &sk125_d1_prg::sk_uitleg_Click);
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk125_d1_prg::nuwe_graad_klas_Click);
    connect(admin_exit, &QPushButton::clicked, this, &sk125_d1_prg::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk125_d1_prg::Timer1_Timer);
}

sk125_d1_prg::~sk125_d1_prg() = default;

// Builds the options frame over the learner list. It is created after ppl_grid, so it stacks above
// it when shown, and it stays hidden until then.
void sk125_d1_prg::build_detail_frame()
{
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };
    dv_raam = new QFrame(this);
    dv_raam->setObjectName(QStringLiteral("dv_raam"));
    dv_raam->setFrameShape(QFrame::Box);
    dv_raam->setGeometry(rect(2400, 2760, 5055, 4200));
    set_back_colour(dv_raam, bgr_colour(0xE0E0E0));
    for (int i : {0, 1}) {
        // A reference to the array slot, so that the assignment below stores the new button in
        // dv_do itself.
        auto*& button = dv_do[static_cast<std::size_t>(i)];
        button = new QRadioButton(dv_raam);
        set_array_element(button, QStringLiteral("dv_do"), i);
        button->setGeometry(rect(240 + i * 2280, 180, 2200, 300));
        connect(button, &QRadioButton::clicked, this, [this, i] { dv_do_Click(i); });
    }
    double y = 600;
    // The order here is the order on the screen. Eight boxes from 600 in steps of 360 put the last
    // at 3120, which ends above the hostel code row at 3660; another box would run into that row.
    for (auto [box, name] : {std::pair{&dv_vakke, "dv_vakke"}, std::pair{&dv_ik, "dv_ik"},
                             std::pair{&dv_opmerkings, "dv_opmerkings"}, std::pair{&dv_gesin, "dv_gesin"},
                             std::pair{&dv_leerders, "dv_leerders"}, std::pair{&dv_bevestiging, "dv_bevestiging"},
                             std::pair{&dv_alg_opmerkings, "dv_alg_opmerkings"},
                             std::pair{&druk_in_engels, "druk_in_engels"}}) {
        *box = new QCheckBox(dv_raam);
        (*box)->setObjectName(QLatin1String(name));
        (*box)->setGeometry(rect(240, y, 4500, 300));
        y += 360;
    }
    dv_data_kop = make_label(dv_raam, QStringLiteral("dv_data_kop"), point_font(QStringLiteral("MS Sans Serif"), 8.25),
                             Qt::black);
    dv_data_kop->setGeometry(rect(240, 3720, 1560, 300));
    dv_data[0] = new QLineEdit(dv_raam);
    set_array_element(dv_data[0], QStringLiteral("dv_data"), 0);
    dv_data[0]->setGeometry(rect(1860, 3660, 900, 300));
    dv_ok = make_picture_button(dv_raam, QStringLiteral("dv_ok"), QStyle::SP_DialogOkButton,
                                rect(4440, 3660, 375, 375));
    // setChecked does not emit clicked, so dv_do_Click does not run here. The boxes that depend on
    // dv_gesin, which starts unticked, are therefore disabled by hand below.
    dv_do[0]->setChecked(true);
    dv_leerders->setEnabled(false);
    dv_bevestiging->setEnabled(false);
    dv_raam->hide();
    connect(dv_gesin, &QCheckBox::clicked, this, &sk125_d1_prg::dv_gesin_Click);
    connect(dv_ok, &QPushButton::clicked, this, &sk125_d1_prg::dv_ok_Click);
}

// Sets the captions that depend on the language. The heading in admin_ops also depends on the
// report kind and is set by Form_Load instead.
void sk125_d1_prg::set_captions(bool afrikaans)
{
    const auto text = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    admin_ks1[1]->setText(text("Van LEERDER", "From LEARNER"));
    admin_ks1[2]->setText(text("Tot LEERDER", "To   LEARNER"));
    sk_uitleg->setToolTip(text(" Stel Studentekaart-uitleg op ", " Setup Student Card layout "));
    sk_ok[0]->setToolTip(text(" Klik om alle leerders in reeks te druk ", " Click to print all learners in range "));
    sk_ok[1]->setToolTip(
        text(" Klik om leerders vir drukwerk te selekteer ", " Click to select learners for printing "));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
    dv_do[0]->setText(QStringLiteral("DETAIL"));
    dv_do[1]->setText(text("OPSOMMING", "SUMMARY"));
    dv_vakke->setText(text("DRUK VAKBESONDERHEDE", "PRINT SUBJECT DETAILS"));
    dv_ik->setText(text("DRUK IK'S", "PRINT IQ'S"));
    dv_opmerkings->setText(text("DRUK LEERDER-OPMERKINGS", "PRINT LEARNER REMARKS"));
    dv_gesin->setText(text("DRUK GESINSBESONDERHEDE", "PRINT FAMILY DETAILS"));
    dv_leerders->setText(text("DRUK BROERS/SUSTERS", "PRINT BROTHERS/SISTERS"));
    dv_bevestiging->setText(text("DRUK OUERBEVESTIGING", "PRINT PARENT CONFIRMATION"));
    dv_alg_opmerkings->setText(text("DRUK ALGEMENE OPMERKINGS", "PRINT GENERAL REMARKS"));
    druk_in_engels->setText(text("DRUK ALLE VERSLAE IN ENGELS", "PRINT ALL REPORTS IN ENGLISH"));
    dv_data_kop->setText(text("KOSHUISKODE", "HOSTEL CODE"));
}

// Returns the open window, or null when its load failed. The window deletes itself on closing, so
// a caller must not keep the pointer beyond that.
sk125_d1_prg* sk125_d1_prg::show_form(QWidget* owner)
{
    // Over the frame, so that a click into the frame leaves it in front.
    auto* form = new sk125_d1_prg(owner ? owner : program_frame_window());
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->Form_Load()) {
        // The window was never shown or closed, so WA_DeleteOnClose has not taken effect and it
        // must be deleted here.
        delete form;
        return nullptr;
    }
    form->show();
    return form;
}

// Prepares the window before it is shown. The status filter and the classes are settled before the
// learner list is filled, and the list must be filled before the range boxes, which take their
// text and numbers from its rows.
bool sk125_d1_prg::Form_Load()
{
    centre_form(this);
    ops_datum->setText(display_date(serial_of_date(today())));
    // Called once directly, so that the time is there before the timer first fires.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);

    // Kinds 1 to 7 have a heading of their own: kind 4 gives REFERENCES, while 0 or 9 falls back
    // to entry 0, PRINT ADMINISTRATIVE. The test also keeps the index inside the array.
    const int kind = report_kind >= 1 && report_kind <= 7 ? report_kind : 0;
    admin_ops->setText(in_language(QString::fromUtf8(kind_names[kind].afrikaans),
                                   QString::fromUtf8(kind_names[kind].english)));
    set_captions(ui_language_afrikaans);

    aov_wyser->clear();
    aov_wyser->addItems(ui_language_afrikaans ? QStringList{"AKTIEF", "ONAKTIEF", "VOLLEDIG"}
                                              : QStringList{"ACTIVE", "INACTIVE", "COMPLETE"});
    store.ag_opsies = ui_language_afrikaans ? QStringList{"AFWESIG", "LAAT", "UITGETEKEN"}
                                            : QStringList{"ABSENT", "LATE", "SIGNED OUT"};
    // Row 0 and the filter "A" belong together, as in the table of aov_wyser_Click; change both or
    // neither.
    aov_wyser->setCurrentRow(0);
    learner_status_filter = QStringLiteral("A");

    choose_print_classes();

    // A learner table that does not open ends the load, and show_form then discards the window.
    // The code below relies on this table.
    if (!open_table_on_data_control(grade_year_path, ppl_dta, true))
        return false;

    load_subject_lists(store);
    for (const char* key : {"VAKDTA", "PNTDTA", "S_B"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_attendance_codes(store);
    for (const char* key : {"H_W", "B_M"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_extramural_codes(store);

    // The family file, so the documents find each learner's family by its key.
    open_data_files(QStringLiteral("GSN"), family_data_path);
    fill_occupation_lists(store.beroep_kodes, store.beroep_lys, false);
    fill_family_code_lists(store.kerk_lys, store.taal_lys, store.lvo_lys, store.woongebied_lys, store.bus_lys);
    fill_family_status_lists(store.status_afr[0], store.status_eng[0], store.status_afr[1], store.status_eng[1]);
    load_school_lists(store);

    // The first row picked fills the "to" end, since "from" already stands at the first row. The
    // value is set directly and not through show_pointer, so no arrow is shown yet.
    range_pointer = 2;
    reload_learner_list();
    const int rows = list_row_count();
    // Without any row the range is 1 to 0, which selects nobody.
    ppl_data[1]->setText(rows > 0 ? display_text(1) : QString());
    ppl_data[3]->setText(QStringLiteral("1"));
    ppl_data[2]->setText(rows > 0 ? display_text(rows) : QString());
    // With 30 learners listed the range starts as 1 to 30, that is, everyone in the list.
    ppl_data[4]->setText(QString::number(rows));
    ppl_data[3]->setEnabled(false);
    ppl_data[4]->setEnabled(false);

    store.previous_school_filter.clear();
    form_report_kind = static_cast<float>(report_kind);
    form_report_title = report_title;
    keep_window_grade(*this, window_grade::current());
    Timer1->start();
    return true;
}

dbase_table& sk125_d1_prg::learners()
{
    return ppl_dta.recordset();
}

// The highest row number a range box can take, as rows are counted from 1 there.
int sk125_d1_prg::list_row_count() const
{
    return report_list_of(ppl_grid)->rowCount();
}

// Takes a row counted from 1, while the model counts from 0, so row 1 reads model row 0. Columns 1
// to 3 are joined with single spaces and only the first two are trimmed: "AB ", " C" and "D" give
// "AB C D". The row must exist in the list.
QString sk125_d1_prg::display_text(int row) const
{
    const report_list_model* model = report_list_of(ppl_grid);
    return model->text(row - 1, 1).trimmed() + u' ' + model->text(row - 1, 2).trimmed() + u' ' +
           model->text(row - 1, 3);
}

// Refills the list only. The range boxes keep their texts and numbers, so a caller that wants them
// to match the new rows must set them itself, as Form_Load does.
void sk125_d1_prg::reload_learner_list()
{
    fill_learner_list_view(ppl_grid, ppl_dta, nullptr, QString(), false, false, false);
}

// The filter is emptied first, so classes from an earlier choice do not carry over into the new
// one.
void sk125_d1_prg::choose_print_classes()
{
    class_filter.clear();
    m_class_lines = druk_klas_kies::choose_classes(this);
}

// Makes one end of the range the target of the next pick and shows the arrow beside it alone. The
// index must be 1 or 2.
void sk125_d1_prg::show_pointer(int index)
{
    range_pointer = static_cast<std::int16_t>(index);
    van_tot_ind[static_cast<std::size_t>(index)]->show();
    // Gives the other end: 1 becomes 2, and 2 becomes 4 % 3 = 1.
    van_tot_ind[static_cast<std::size_t>((2 * index) % 3)]->hide();
}

void sk125_d1_prg::ppl_data_Click(int index)
{
    show_pointer(index);
}

// Copies the list's current row into the end that range_pointer names, then moves the pointer to
// the other end, so two picks in a row set a whole range. With the pointer at 2 and row 12
// current, box 2 gets the text, box 4 gets 12, and the next pick fills box 1.
void sk125_d1_prg::pick_row()
{
    const QModelIndex current = ppl_grid->currentIndex();
    // There is no current row in an empty list or before one is chosen. The pointer is checked
    // because it is used as an index into ppl_data below.
    if (!current.isValid() || (range_pointer != 1 && range_pointer != 2))
        return;
    const int row = current.row() + 1;
    ppl_data[static_cast<std::size_t>(range_pointer)]->setText(display_text(row));
    ppl_data[static_cast<std::size_t>(range_pointer + 2)]->setText(QString::number(row));
    show_pointer((2 * range_pointer) % 3);
}

void sk125_d1_prg::ppl_grid_Click()
{
    pick_row();
}

// Narrows the range to one learner: a double click on row 7 makes it 7 to 7. Both ends are
// written, so whatever a single click put in one of them is replaced.
void sk125_d1_prg::ppl_grid_DblClick()
{
    const QModelIndex current = ppl_grid->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row() + 1;
    ppl_data[1]->setText(display_text(row));
    ppl_data[3]->setText(QString::number(row));
    ppl_data[2]->setText(ppl_data[1]->text());
    ppl_data[4]->setText(ppl_data[3]->text());
    // The next single pick then fills the "from" end.
    show_pointer(1);
}

// A click on an arrow sends it to the other end of the range. Only the end with the arrow can be
// clicked, as the other arrow is hidden.
void sk125_d1_prg::van_tot_ind_Click(int index)
{
    van_tot_ind[static_cast<std::size_t>(index)]->hide();
    // Swaps the ends: 1 & 1 is 1, giving 2, and 2 & 1 is 0, giving 1.
    const int other = (index & 1) + 1;
    van_tot_ind[static_cast<std::size_t>(other)]->show();
    range_pointer = static_cast<std::int16_t>(other);
}

void sk125_d1_prg::aov_wyser_Click()
{
    if (!ppl_grid->isHidden())
        reload_learner_list();
    static const char* const filters[] = {"A", "?", "*"};
    // currentRow is -1 when nothing is chosen, and the filter then keeps the value it had.
    const int row = aov_wyser->currentRow();
    if (row >= 0 && row < 3)
        learner_status_filter = QLatin1String(filters[row]);
}

void sk125_d1_prg::nuwe_graad_klas_Click()
{
    choose_print_classes();
}

void sk125_d1_prg::task_options_Click(int index)
{
    if (index == 4)
        search_list_view(ppl_grid);
}

void sk125_d1_prg::sk_uitleg_Click()
{
    // The layout window is reached through a hook that may be unset, in which case the button does
    // nothing.
    if (show_student_card_layout)
        show_student_card_layout(*this);
}

void sk125_d1_prg::admin_exit_Click()
{
    // Closing also deletes the window, because show_form sets WA_DeleteOnClose. Nothing may use
    // the form once control is back in the event loop.
    close();
}

void sk125_d1_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

// A summary disables the five boxes listed here. The subject details, general remarks and English
// boxes stay available for both kinds of report.
void sk125_d1_prg::dv_do_Click(int index)
{
    const bool detail = index == 0;
    for (QCheckBox* box : {dv_ik, dv_opmerkings, dv_gesin, dv_bevestiging, dv_leerders})
        box->setEnabled(detail);
    // The family boxes are also unticked, so a tick made under DETAIL does not remain behind a
    // disabled box. setChecked does not emit clicked, so dv_gesin_Click is not run by this.
    if (!detail) {
        for (QCheckBox* box : {dv_gesin, dv_bevestiging, dv_leerders})
            box->setChecked(false);
    }
}

// Lets the parent confirmation and the brothers and sisters follow the family details box. It is
// connected to clicked, so it runs when the user changes the box and not when code does.
void sk125_d1_prg::dv_gesin_Click()
{
    dv_bevestiging->setEnabled(dv_gesin->isChecked());
    dv_leerders->setEnabled(dv_gesin->isChecked());
}

void sk125_d1_prg::dv_ok_Click()
{
    // Hiding the frame leaves its boxes as they were set, so the choices can still be read while
    // printing.
    dv_raam->hide();
    print_admin_documents();
}

// Lets Enter, on the main keys or the keypad, pick the list's current row while the cursor is in a
// range box. The row goes to the end range_pointer names, which need not be the box being typed
// in.
bool sk125_d1_prg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ppl_data[1] || watched == ppl_data[2]) {
                pick_row();
                // The key counts as handled, so neither the box nor the dialog, which could press
                // its default button on Enter, sees it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Makes this window the one that opens for the given report kinds. The kind is not passed on:
// Form_Load reads report_kind, which must be set before the window is opened.
void install_learner_print_form(std::initializer_list<int> kinds)
{
    // Each kind is used directly as an index, so it must lie within report_windows; a negative one
    // would turn into a huge index in the cast.
    for (int kind : kinds)
        l_ruvavo_kies_druk::report_windows[static_cast<std::size_t>(kind)] = [] {
            // With no owner given, show_form places the window over the program's frame.
            sk125_d1_prg::show_form(nullptr);
        };
}

} // namespace tavro
