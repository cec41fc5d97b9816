/*
 * Builds the debtor account window, loads one account into it and closes it again. The constructor
 * creates and wires the controls; the opener then calls Form_Load, which opens the data files,
 * settles the debtor in keys::DBTCMP and hands over to load_debtor_account. That step finds the
 * account in keys::DBTACC and fills the debtor line, totals, months and transactions from the
 * record buffers. Those buffers and globals such as current_debtor_number carry the state between
 * steps, so a step relies on the ones before it. Leaving through funds_exit_Click rebuilds the
 * account first when account_changed is set.
 */
#include "ruvavo/fees/sk23_rekening.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/fees_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/table_cell.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/fees/debtor_account_load.h"
#include "ruvavo/fees/fee_levy.h"
#include "ruvavo/fees/fees_state.h"

#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace tavro {

namespace {

// One colour code runs through the window: blue for the debit side, red for the credit side and
// for negative figures in the last month row. Green is used for the first of the three totals.
const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);

// Asked at run time, so one class serves several programs. In this source it decides how the
// debtor is found, which buttons are disabled and whether a missing account may be created.
bool in_ruvavo()
{
    return running_program_name() == u"TAVRO-RUVAVO";
}

// Callers pass the horizontal alignment; vertical centring is added here. The grid must already
// have the row and column, since the item from table_cell is written to at once.
void set_cell(QTableWidget* grid, int row, int column, const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    QTableWidgetItem* item = table_cell(grid, row, column);
    item->setText(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
}

// The built-in headers are hidden because the headings are ordinary cells in row 0, so data starts
// at row 1 in both grids. Editing in place is off: a transaction is changed through the detail
// panel instead.
QTableWidget* make_grid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFont(point_font(QStringLiteral("Arial"), 8.25));
    return grid;
}

} // namespace

sk23_rekening::sk23_rekening(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("sk23_rekening"));
    // Has to come before set_texts, which writes into the labels created here and measures them to
    // place the totals panel.
    build_controls();
    set_texts(ui_language_afrikaans);
    connect(funds_exit, &QPushButton::clicked, this, &sk23_rekening::funds_exit_Click);
    // The OK button of the account frame shares the exit handler, so either button rebuilds a
    // changed account before the window closes.
    connect(data_ok, &QPushButton::clicked, this, &sk23_rekening::funds_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk23_rekening::Timer1_Timer);
    // Comes last because it puts its boxes inside tran_detail and betaaltipe_raam and connects
    // buttons that build_controls has made.
    build_entry_controls();
}

// The controls belong to their Qt parents, which delete them, so the raw pointers in the class
// need no clean-up here.
sk23_rekening::~sk23_rekening() = default;

// Creates the controls and gives most of them their place in twips. The panels for notes, payment
// types and transaction details overlap the grids, so they start hidden and are raised by the code
// that shows them.
void sk23_rekening::build_controls()
{
    // A twip is 1/1440 inch, so at 96 dots per inch 10095 by 9360 twips come to 673 by 624 pixels.
    setFixedSize(twips_to_size(this, 10095, 9360));
    // With CustomizeWindowHint and just the title hint the title bar has no close button. Escape
    // arrives in reject(), which takes the same road as the exit buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    set_back_colour(this, palette().color(QPalette::Dark));
    // The result is used as a rectangle inside the control's own parent, so offsets start again
    // from zero in each frame.
    const auto rect = [this](double left, double top, double w, double h) { return twips_rect(this, left, top, w, h); };
    const auto frame = [](QWidget* parent, const char* name, QRect at) {
        auto* f = new QFrame(parent);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(at);
        return f;
    };
    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    const QFont arial_bold = point_font(QStringLiteral("Arial"), 8.25, true);
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 8.25, true);

    QFrame* band = frame(this, "kop_raam", rect(0, 0, 10095, 1095));
    set_back_colour(band, palette().color(QPalette::Highlight));
    dir_disp = make_label(band, QStringLiteral("dir_disp"), arial, Qt::white);
    dir_disp->setGeometry(rect(120, 840, 3000, 225));
    ops_ops1 = make_label(band, QStringLiteral("ops_ops1"), bold, Qt::white, Qt::AlignCenter);
    ops_ops1->setGeometry(rect(2200, 60, 5600, 255));
    funds_ops = make_label(band, QStringLiteral("funds_ops"), point_font(QStringLiteral("MS Sans Serif"), 12, true),
                           blue, Qt::AlignCenter);
    funds_ops->setGeometry(rect(2200, 330, 5600, 315));
    funds_info = make_label(band, QStringLiteral("funds_info"), bold, QColor(192, 0, 0), Qt::AlignCenter);
    funds_info->setGeometry(rect(2200, 690, 5600, 255));
    const date_panel dates = make_date_panel(band, QStringLiteral("datum_raam"), 8000);
    ops_datum = dates.ops_datum;
    ops_tyd = dates.ops_tyd;
    prg_version = dates.prg_version;

    rekening_raam = frame(this, "rekening_raam", rect(120, 1155, 9855, 7455));
    set_back_colour(rekening_raam, QColor(224, 224, 224));
    // Labels and boxes get no geometry here: their place depends on the widest label text, so
    // place_totals_panel sets it once set_texts has filled the labels.
    for (std::size_t i = 0; i < kyk_data.size(); ++i) {
        kyk_teks[i] = make_label(rekening_raam, QString(), bold, Qt::black);
        set_array_element(kyk_teks[i], QStringLiteral("kyk_teks"), int(i));
        kyk_data[i] = new QLineEdit(rekening_raam);
        set_array_element(kyk_data[i], QStringLiteral("kyk_data"), int(i));
        kyk_data[i]->setReadOnly(true);
        kyk_data[i]->setAlignment(Qt::AlignRight);
        kyk_data[i]->setFont(arial);
        // Boxes 0 to 2 hold the debit side (debits, additional debts, interest levied); 3 to 6
        // hold payments, credit notes, subsidies and interest received.
        set_text_colour(kyk_data[i], i < 3 ? blue : red);
    }
    const QColor total_colours[] = {green, blue, red};
    for (std::size_t i = 0; i < kyk_totaal.size(); ++i) {
        kyk_totaal[i] = new QLineEdit(rekening_raam);
        set_array_element(kyk_totaal[i], QStringLiteral("kyk_totaal"), int(i));
        kyk_totaal[i]->setReadOnly(true);
        kyk_totaal[i]->setAlignment(Qt::AlignRight);
        kyk_totaal[i]->setFont(arial_bold);
        set_text_colour(kyk_totaal[i], total_colours[i]);
    }
    data_ok = make_picture_button(rekening_raam, QStringLiteral("data_ok"), QStyle::SP_DialogOkButton);
    data_ok->setGeometry(rect(9240, 120, 495, 375));

    dbt_pay_grid = make_grid(rekening_raam, "dbt_pay_grid");
    dbt_pay_grid->setGeometry(rect(120, 1200, 9615, 2655));
    // The nine rows of 240 twips fit the grid's height, where the style's taller rows hide the
    // totals; the current cell on the last month must not scroll the headings and the row
    // titles out of sight when the window shows.
    dbt_pay_grid->verticalHeader()->setMinimumSectionSize(1);
    // At 96 dots per inch 240 twips are 16 pixels, so nine rows take 144 of the grid's 177 pixels.
    dbt_pay_grid->verticalHeader()->setDefaultSectionSize(twips_to_pixels_y(this, 240));
    dbt_pay_grid->setAutoScroll(false);
    dbt_trn_grid = make_grid(rekening_raam, "dbt_trn_grid");
    dbt_trn_grid->setGeometry(rect(120, 4000, 9615, 3255));
    // A click stands for the transaction as a whole: the handler uses the row and ignores the
    // column.
    dbt_trn_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    betaaltipe_raam = frame(rekening_raam, "betaaltipe_raam", rect(2400, 1200, 5055, 3375));
    set_back_colour(betaaltipe_raam, QColor(192, 192, 192));
    for (std::size_t i = 0; i < bt_teks.size(); ++i) {
        bt_teks[i] = make_label(betaaltipe_raam, QString(), bold, Qt::black);
        set_array_element(bt_teks[i], QStringLiteral("bt_teks"), int(i));
        bt_teks[i]->setGeometry(rect(120, 120 + 360 * double(i), 1500, 255));
    }
    bt_delete = make_picture_button(betaaltipe_raam, QStringLiteral("bt_delete"), QStyle::SP_TrashIcon);
    bt_delete->setGeometry(rect(4440, 120, 375, 375));
    betaaltipe_lys_0 = new check_list_box(betaaltipe_raam, QStringLiteral("betaaltipe_lys_0"));
    set_array_element(betaaltipe_lys_0, QStringLiteral("betaaltipe_lys"), 0);
    betaaltipe_lys_0->setSortingEnabled(true);
    betaaltipe_lys_0->setGeometry(rect(120, 840, 4815, 2415));
    betaaltipe_raam->hide();
    // Holds bare codes and stays hidden; it serves as a search index for betaaltipe_lys_0.
    // betaaltipes_Click uses a position found here as a position in the visible list, so both
    // lists are sorted and an entry added to one must be added to the other.
    betaaltipe_lys_1 = new QListWidget(this);
    set_array_element(betaaltipe_lys_1, QStringLiteral("betaaltipe_lys"), 1);
    betaaltipe_lys_1->setSortingEnabled(true);
    betaaltipe_lys_1->hide();

    // A child of the window and not of rekening_raam, so that raise() can bring it above the whole
    // account frame. The same holds for tran_detail below.
    teks_area = new QTextEdit(this);
    teks_area->setObjectName(QStringLiteral("teks_area"));
    teks_area->setReadOnly(true);
    teks_area->setGeometry(rect(240, 6295, 9615, 975));
    teks_area->hide();

    tran_detail = frame(this, "tran_detail", rect(1200, 3000, 7695, 4095));
    set_back_colour(tran_detail, QColor(192, 192, 192));
    // The matching td_data boxes are made in build_entry_controls with the same start of 120 and
    // step of 390 twips. Change both together, or labels and boxes drift apart.
    for (std::size_t i = 0; i < td_teks.size(); ++i) {
        td_teks[i] = make_label(tran_detail, QString(), bold, Qt::black);
        set_array_element(td_teks[i], QStringLiteral("td_teks"), int(i));
        td_teks[i]->setGeometry(rect(120, 120 + 390 * double(i), 1800, 255));
    }
    tran_detail->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(rect(120, 8445, 9855, 195));
    ProgressBar1->hide();

    QFrame* bottom = frame(this, "voet_raam", rect(0, 8745, 10095, 615));
    // The first number is the index in task_options, and the order of the list is the order on
    // screen: 1, 5, 2, 3. Slots 0 and 4 get no button and stay null, so code that walks the array
    // must skip them.
    const std::pair<int, QStyle::StandardPixmap> tasks[] = {{1, QStyle::SP_FileDialogDetailedView},
                                                            {5, QStyle::SP_DialogSaveButton},
                                                            {2, QStyle::SP_BrowserReload},
                                                            {3, QStyle::SP_FileDialogInfoView}};
    double left = 120;
    // A button is 375 twips wide and the step is 480, which leaves a gap of 105. The running left
    // is shared with the lambda below, so the fifth button starts at 120 + 4 * 480 = 2040.
    for (auto [index, picture] : tasks) {
        task_options[std::size_t(index)] = make_picture_button(bottom, QString(), picture);
        set_array_element(task_options[std::size_t(index)], QStringLiteral("task_options"), index);
        task_options[std::size_t(index)]->setGeometry(rect(left, 120, 375, 375));
        left += 480;
    }
    // Takes the member pointer by reference so that the new button is stored in the class, and
    // moves left on for the next call. The order of the calls is therefore the order on screen.
    const auto button = [&](QPushButton*& b, const char* name, QStyle::StandardPixmap picture) {
        b = make_picture_button(bottom, QLatin1String(name), picture);
        b->setGeometry(rect(left, 120, 375, 375));
        left += 480;
    };
    button(dbt_kinders, "dbt_kinders", QStyle::SP_DirHomeIcon);
    button(rek_herorganiseer, "rek_herorganiseer", QStyle::SP_BrowserReload);
    button(betaaltipes, "betaaltipes", QStyle::SP_FileDialogListView);
    button(opmerkings, "opmerkings", QStyle::SP_FileDialogContentsView);
    funds_exit = make_picture_button(bottom, QStringLiteral("funds_exit"), QStyle::SP_DialogCloseButton);
    funds_exit->setGeometry(rect(9480, 120, 495, 375));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick a second for the clock. The timer is started in Form_Load, once a debtor has been
    // settled, and stopped in close_window.
    Timer1->setInterval(1000);
}

// Runs from set_texts, because a change of language changes the label widths. Suppose the widest
// label needs 90 pixels where 1100 twips give 73: gained is 17, the left boxes move 17, the middle
// labels 17 and the middle boxes 34.
void sk23_rekening::place_totals_panel()
{
    // The label column is as wide as the widest label of the language, at least 1100 twips
    // ("RENTE ONTV" needs more); each box and total moves right by what its labels gained.
    const int laid_out = twips_to_pixels_x(this, 1100);
    // Starting from the laid-out width keeps gained at zero or above, so short labels never pull
    // the boxes to the left.
    int label_width = laid_out;
    for (const QLabel* label : kyk_teks)
        label_width = std::max(label_width, label->fontMetrics().horizontalAdvance(label->text()));
    const int gained = label_width - laid_out;
    const auto at = [this, gained](double left, double top, double w, double h, int widenings) {
        return twips_rect(this, left, top, w, h).translated(widenings * gained, 0);
    };
    // The table is read by the index of kyk_data and must keep its order. Entries 3 and 6 form the
    // middle group, 4 and 5 the right one.
    struct panel_place {
        double label_left;
        double top;
        // Widenings the label moves by: the middle group follows the left group's total, the
        // right group has room enough before it.
        int widenings;
    };
    // kyk_data(i) beside kyk_teks(i): left group, middle group, right group.
    const panel_place places[] = {{120, 120, 0},  {120, 420, 0},  {120, 720, 0}, {3480, 120, 1},
                                  {6360, 120, 0}, {6360, 420, 0}, {3480, 420, 1}};
    for (std::size_t i = 0; i < kyk_data.size(); ++i) {
        const panel_place& p = places[i];
        QRect label = at(p.label_left, p.top, 1100, 255, p.widenings);
        // at() converts the laid-out 1100 twips, so the width is replaced by the measured one;
        // otherwise a long label would be cut off.
        label.setWidth(label_width);
        kyk_teks[i]->setGeometry(label);
        // A box starts 1140 twips after its label's left edge, 40 past the laid-out label width.
        // It moves one widening more than its label because that label has grown in front of it.
        kyk_data[i]->setGeometry(at(p.label_left + 1140, p.top, 1100, 285, p.widenings + 1));
    }
    // Under the right group's boxes and beside the left group's, as those move.
    kyk_totaal[0]->setGeometry(at(8400, 720, 1100, 285, 1));
    kyk_totaal[1]->setGeometry(at(2400, 720, 1000, 285, 1));
    kyk_totaal[2]->setGeometry(at(7500, 720, 800, 285, 1));
}

// Runs in the constructor and again in Form_Load. It just sets texts and positions, so it may be
// repeated at any time after build_controls.
void sk23_rekening::set_texts(bool afrikaans)
{
    const auto text = [afrikaans](const char* af, const char* en) {
        return QString::fromUtf8(afrikaans ? af : en);
    };
    funds_ops->setText(text("DEBITEURE - REKENINGS", "DEBTORS - ACCOUNTS"));
    // The order is that of kyk_data: place_totals_panel and fill_totals_panel use the same index,
    // so a caption moved here would stand beside another figure.
    const char* panel[7][2] = {{"DEBIETE", "DEBITS"},       {"ADD. DEBTE", "ADD. DEBTS"}, {"RENTE GEHF", "INT LEVIED"},
                               {"BETALINGS", "PAYMENTS"},   {"KRD NOTAS", "CRD NOTES"},  {"SUBSIDIES", "SUBSIDIES"},
                               {"RENTE ONTV", "INT. RECVD"}};
    for (std::size_t i = 0; i < kyk_teks.size(); ++i)
        kyk_teks[i]->setText(text(panel[i][0], panel[i][1]));
    place_totals_panel();
    // Caption i belongs to td_data[i] as dbt_trn_grid_Click fills it. td_teks has nine labels and
    // this table eight rows; the ninth, the debtor, is set after the loop.
    const char* detail[8][2] = {{"DATUM", "DATE"},
                                {"TIPE", "TYPE"},
                                {"BEDRAG", "AMOUNT"},
                                {"DOKUMENT NR", "DOCUMENT NO"},
                                {"BESKRYWING", "DESCRIPTION"},
                                {"BETAALTIPE", "PAYMENT TYPE"},
                                {"BEGINMAAND", "START MONTH"},
                                {"MAANDE", "MONTHS"}};
    for (std::size_t i = 0; i < 8; ++i)
        td_teks[i]->setText(text(detail[i][0], detail[i][1]));
    td_teks[8]->setText(text("DEBITEUR", "DEBTOR"));
    bt_teks[0]->setText(text("HUIDIGE TIPE", "CURRENT TYPE"));
    bt_teks[1]->setText(text("NUWE TIPE", "NEW TYPE"));
    task_options[1]->setToolTip(text(" Rekeningveranderlikes ", " Account Parameters "));
    task_options[2]->setToolTip(text(" Terugbetalings ", " Refunds "));
    task_options[5]->setToolTip(text(" Druk Debiteursrekening ", " Print Debtor Account "));
    rek_herorganiseer->setToolTip(text(" Herorganiseer rekening volgens transaksies ",
                                       " Re-organize account according to transactions "));
    betaaltipes->setToolTip(text(" Inlees/Verwyder betaaltipes op Debiteursrekening ",
                                 " Input/Delete Payment types on Debtor Account "));
    betaaltipe_lys_0->setToolTip(text(" Linksklik om te merk, Regsklik vir kode-onderhoud ",
                                      " Left click to select, Right click for code maintenance "));
    bt_delete->setToolTip(text(" Verwyder HUIDIGE betaaltipe ", " Delete CURRENT payment type "));
    dbt_kinders->setToolTip(text(" Vertoon/wysig leerderbesonderhede ", " Display/Change learner details "));
    funds_exit->setToolTip(QStringLiteral("EXIT"));
}

// Call once after construction and before showing the window. False means that close_window has
// already run, so the opener should not show it.
bool sk23_rekening::Form_Load()
{
    centre_form(this);
    // The debtor file comes first because find_debtor reads from it. The other files are opened
    // after a debtor has been settled, so a refused family costs no further work.
    open_fees_files(QStringLiteral("DBTCMP"), funds_data_path);
    if (!find_debtor())
        return false;
    open_fees_files(QStringLiteral("DBTACC"), funds_data_path);
    open_fees_files(QStringLiteral("DBTTRN"), funds_data_path);
    open_fees_files(QStringLiteral("FINKDE"), funds_data_path);
    fill_payment_type_lists();
    ops_datum->setText(show_date(value(date_value{serial_of_date(today())})));
    ops_tyd->setText(time_text_now());
    setWindowTitle(QStringLiteral("TAVRO-FUNDS  (") + funds_data_path + u')');
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    set_texts(ui_language_afrikaans);
    account_changed = false;
    // In this program the account may be looked at but not recalculated, so the button that leads
    // to rebuild_debtor_account is disabled together with the parameter and learner buttons.
    if (in_ruvavo()) {
        task_options[1]->setEnabled(false);
        dbt_kinders->setEnabled(false);
        rek_herorganiseer->setEnabled(false);
    }
    Timer1->start();
    // A missing account does not close the window: load_debtor_account returns early, the grids
    // stay unfilled and Form_Load still reports true.
    load_debtor_account();
    return true;
}

// Settles which debtor the rest of the load works on. Outside TAVRO-RUVAVO the opener has chosen
// the record and the answer is always true; inside it the family decides, and a family without a
// debtor closes the window.
bool sk23_rekening::find_debtor()
{
    auto& dbt = keys::DBTCMP;
    if (!in_ruvavo()) {
        // When the read fails the buffer is cleared, so the window opens on a blank debtor and not
        // on whatever record the buffer held before.
        if (!dbt.read(current_debtor_record))
            dbt.clear_buffer();
        return true;
    }
    const family_record& family = keys::GSN.record;
    if (find_family_debtor(family) > 0)
        return true;
    const QString who = family_identification(family);
    message_box(in_language(QStringLiteral("DAAR BESTAAN GEEN DEBITEUR VIR ") + who + QStringLiteral(" NIE ..."),
                            QStringLiteral("NO DEBTOR ON FILE FOR ") + who + QStringLiteral(" ...")),
                dialog_buttons::ok, dialog_icon::information);
    close_window();
    return false;
}

// Fills both payment-type lists from the codes file, taking records of type "B" with a code that
// is not blank. clear() deletes the items to which m_type_clicks can point, so this belongs in the
// load, before the user can click an entry.
void sk23_rekening::fill_payment_type_lists()
{
    betaaltipe_lys_0->clear();
    betaaltipe_lys_1->clear();
    auto& codes = keys::FINKDE;
    codes.recount();
    for (int n = 1; n <= codes.record_count; ++n) {
        // Record numbers start at 1. A failed read ends the list there, and the entries read so
        // far stay.
        if (!codes.read(n))
            break;
        const fees_code_record& r = codes.record;
        if (trimmed_field_text(r.KD_TIPE) != u"B" || trimmed_field_text(r.KD_KODE).isEmpty())
            continue;
        // The code must stand first in the text, because bt_ok_Click takes the payment type from
        // its first two characters.
        betaaltipe_lys_0->add_item(r.KD_KODE.get() + u' ' + r.KD_BESK.get(), false);
        betaaltipe_lys_1->addItem(r.KD_KODE.get());
    }
    // The codes file is closed after the fill; betaaltipe_lys_RightClick opens it again before it
    // adds a code.
    close_data_file(codes.file_number);
}

// Loads the account of the debtor in keys::DBTCMP and redraws the panels. Besides Form_Load, the
// refresh button and the reorganise button call it, so it has to work on a window that is already
// filled.
void sk23_rekening::load_debtor_account()
{
    open_fees_files(QStringLiteral("DBTACC"), funds_data_path);
    // An empty account file ends the load here, before any question is asked.
    if (keys::DBTACC.record_count == 0)
        return;
    // The searches, the rebuild and the transaction list all go by this number, so it is set
    // before anything else is looked up.
    current_debtor_number = trimmed_field_text(keys::DBTCMP.record.DD_REK_NR);
    if (!account_found_or_created())
        return;
    const debtor_account_record& account = keys::DBTACC.record;
    funds_info->setText(debtor_line(keys::DBTCMP.record, account));
    load_debtor_notes();
    fill_totals_panel();
    fill_month_grid();
    fill_transaction_grid();
    // Has to follow fill_month_grid, which clears the grid and with it the colours of its cells.
    // Row 8, column 12 is the last month of the last row.
    table_cell(dbt_pay_grid, 8, 12)->setBackground(QColor(255, 255, 0));
}

// Returns true with the account found, either at once or after a levy that the user agreed to.
// False leaves the caller nothing to show, and the user has by then seen a message saying so.
bool sk23_rekening::account_found_or_created()
{
    if (find_account_record(current_debtor_number) > 0)
        return true;
    const QString who = debtor_identification(keys::DBTCMP.record);
    const QString missing = in_language(QStringLiteral("DAAR BESTAAN GEEN REKENING VIR ") + who + QStringLiteral(" NIE ..."),
                                        QStringLiteral("NO ACCOUNT ON FILE FOR ") + who + QStringLiteral(" ..."));
    // This program cannot levy, so a question would only come back.
    if (in_ruvavo()) {
        message_box(missing, dialog_buttons::ok, dialog_icon::information);
        return false;
    }
    const QString question =
        missing + QStringLiteral("\r\n\r\n") +
        in_language(QStringLiteral("WIL U NOU 'N REKENING SKEP ?"), QStringLiteral("DO YOU WISH TO CREATE AN ACCOUNT ?"));
    if (message_box(question, dialog_buttons::yes_no, dialog_icon::information) != dialog_answer::yes)
        return false;
    // These two files are opened here and not in Form_Load, since within this window they are
    // wanted just for the levy that follows.
    open_fees_files(QStringLiteral("DBTPRM"), funds_data_path);
    open_fees_files(QStringLiteral("DBTXFR"), funds_data_path);
    // The new account is to take the next record number: with 41 accounts on file this is 42. It
    // is set before the levy starts.
    current_account_record = keys::DBTACC.record_count + 1;
    levy_debtor_fees(current_debtor_number);
    // The file itself tells whether the levy made an account: the records are counted again and
    // the number is searched for once more. If it is still not there, the first message is shown
    // without the question.
    keys::DBTACC.recount();
    if (find_account_record(current_debtor_number) > 0)
        return true;
    message_box(missing, dialog_buttons::ok, dialog_icon::information);
    return false;
}

// Shows the debtor's notes when there is a file for them. An early return leaves the notes area as
// it was, and the rest of the load goes on.
void sk23_rekening::load_debtor_notes()
{
    const debtor_account_record& account = keys::DBTACC.record;
    if (trimmed_field_text(account.DA_BTL_TPE).isEmpty())
        return;
    // The folder is a shared setting, so it is filled in, and the folder made if need be, before
    // the path of the notes file is asked for.
    debtor_notes_folder = funds_data_path + QStringLiteral("\\opmerkings");
    if (!folder_exists(debtor_notes_folder))
        create_folder_path(debtor_notes_folder);
    const QString file = debtor_notes_file(keys::DBTCMP.record);
    // An empty path means that the debtor number cannot serve as a file name. The user is told,
    // since a silent return would look the same as a debtor without notes.
    if (file.isEmpty()) {
        message_box(in_language(QStringLiteral("DIE DEBITEURNOMMER ") + current_debtor_number +
                                    QStringLiteral(" IS NIE 'N GELDIGE LÊERNAAM NIE: DIE NOTAS WORD NIE GELEES NIE."),
                                QStringLiteral("THE DEBTOR NUMBER ") + current_debtor_number +
                                    QStringLiteral(" IS NOT A PLAIN FILE NAME: THE NOTES ARE NOT READ.")),
                    dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    if (!file_exists(file))
        return;
    read_rtf_text(first_delimited_value(file), *teks_area->document());
    // The notes cover part of the transaction grid, so they have to be raised above it; the
    // opmerkings button hides them again.
    teks_area->show();
    teks_area->raise();
}

// The figures arrive as finished texts in the order of the boxes. shown_statement reads them back
// from these boxes, so the mailed statement carries the same texts as the window.
void sk23_rekening::fill_totals_panel()
{
    const account_totals totals = totals_of(keys::DBTACC.record);
    for (std::size_t i = 0; i < kyk_data.size(); ++i)
        kyk_data[i]->setText(totals.kyk_data[i]);
    for (std::size_t i = 0; i < kyk_totaal.size(); ++i)
        kyk_totaal[i]->setText(totals.kyk_totaal[i]);
}

// Row 0 holds the month headings and column 0 the titles, so the figures use rows 1 to 8 and
// columns 1 to 12. month_grid_of is indexed the same way, from 1.
void sk23_rekening::fill_month_grid()
{
    const bool afrikaans = ui_language_afrikaans;
    // Also discards the old items with their colours. That matters for row 8, which is coloured
    // just when negative: a red left from an earlier load would otherwise stay.
    dbt_pay_grid->clear();
    dbt_pay_grid->setColumnCount(13);
    dbt_pay_grid->setRowCount(9);
    set_cell(dbt_pay_grid, 0, 0, QString());
    for (int m = 1; m <= 12; ++m) {
        const QString heading = month_abbreviation(m, QString(afrikaans ? u'A' : u'E'), fees_start_month);
        set_cell(dbt_pay_grid, 0, m, pad_left(value(heading), 9.5), Qt::AlignRight);
    }
    const QStringList titles = month_row_titles(afrikaans);
    for (int row = 1; row <= 8; ++row)
        set_cell(dbt_pay_grid, row, 0, titles.at(row - 1));
    const month_grid grid = month_grid_of(keys::DBTACC.record);
    for (int row = 1; row <= 8; ++row) {
        for (int m = 1; m <= 12; ++m) {
            const month_cell& c = grid[std::size_t(row)][std::size_t(m)];
            set_cell(dbt_pay_grid, row, m, c.text, Qt::AlignRight);
            // Rows 1 to 3 are blue and rows 4 to 7 red, whatever their sign. Row 8 turns red when
            // its figure is negative and otherwise keeps the default text colour.
            if (row <= 3)
                table_cell(dbt_pay_grid, row, m)->setForeground(blue);
            else if (row < 8 || c.negative)
                table_cell(dbt_pay_grid, row, m)->setForeground(red);
        }
    }
    // The titles column as wide as its longest title ("RENTE ONTVANG" does not fit the default).
    dbt_pay_grid->resizeColumnToContents(0);
    dbt_pay_grid->setCurrentCell(8, 12);
}

// Lists the debtor's transactions under a row of headings. The hidden column 6 carries the record
// number, which is how a click on a row finds its way back to the file.
void sk23_rekening::fill_transaction_grid()
{
    const bool afrikaans = ui_language_afrikaans;
    dbt_trn_grid->clear();
    dbt_trn_grid->setColumnCount(7);
    dbt_trn_grid->setRowCount(1);
    const auto word = [afrikaans](const char* af, const char* en) { return QString::fromLatin1(afrikaans ? af : en); };
    // The headings are padded because the columns are sized to their contents at the end: the
    // padding keeps a column readable when there are few transactions or none.
    set_cell(dbt_trn_grid, 0, 0, pad_right(value(word("DATUM", "DATE")), 14));
    set_cell(dbt_trn_grid, 0, 1, word("TIPE  ", "TYPE  "), Qt::AlignHCenter);
    set_cell(dbt_trn_grid, 0, 2, pad_right(value(word("DEBIET", "DEBIT")), 12), Qt::AlignRight);
    set_cell(dbt_trn_grid, 0, 3, pad_right(value(word("KREDIET", "CREDIT")), 12), Qt::AlignRight);
    set_cell(dbt_trn_grid, 0, 4, pad_right(value(word("DOKUMENT", "DOCUMENT")), 30));
    set_cell(dbt_trn_grid, 0, 5, pad_right(value(word("BESKRYWING", "DESCRIPTION")), 61));
    set_cell(dbt_trn_grid, 0, 6, QString());
    const std::vector<transaction_row> rows = debtor_transaction_rows(current_debtor_number);
    // One row more than there are transactions, for the headings: five transactions give six rows,
    // with the data in rows 1 to 5.
    dbt_trn_grid->setRowCount(int(rows.size()) + 1);
    int r = 0;
    for (const transaction_row& row : rows) {
        ++r;
        set_cell(dbt_trn_grid, r, 0, row.date);
        set_cell(dbt_trn_grid, r, 1, row.type, Qt::AlignHCenter);
        set_cell(dbt_trn_grid, r, 2, row.debit, Qt::AlignRight);
        table_cell(dbt_trn_grid, r, 2)->setForeground(blue);
        set_cell(dbt_trn_grid, r, 3, row.credit, Qt::AlignRight);
        table_cell(dbt_trn_grid, r, 3)->setForeground(red);
        set_cell(dbt_trn_grid, r, 4, row.document);
        set_cell(dbt_trn_grid, r, 5, row.description);
        set_cell(dbt_trn_grid, r, 6, QString::number(row.record));
    }
    dbt_trn_grid->setColumnHidden(6, true);
    dbt_trn_grid->resizeColumnsToContents();
}

// The one way out for the buttons and for Escape. When an edit has set account_changed, the
// account is rebuilt from its transactions first, so that the stored account agrees with them.
void sk23_rekening::funds_exit_Click()
{
    if (account_changed) {
        rebuild_debtor_account(current_debtor_number, 1, dbt_trn_lys);
        progress_finish();
        // Cleared so that a further call does not rebuild the account a second time.
        account_changed = false;
    }
    close_window();
}

// Qt calls this for Escape and when a visible dialog is closed. Without it such an exit would skip
// the rebuild of a changed account.
void sk23_rekening::reject()
{
    funds_exit_Click();
}

// Ends the window without asking or rebuilding anything. It uses done() because reject() leads
// back through funds_exit_Click to this method and would never end.
void sk23_rekening::close_window()
{
    Timer1->stop();
    // Lets an opener see through closed() that the window is finished, also when the load ended it
    // before it was shown.
    m_closed = true;
    done(QDialog::Rejected);
    hide();
}

// Refreshes the clock alone; the date stays as Form_Load wrote it, even past midnight.
void sk23_rekening::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

} // namespace tavro
