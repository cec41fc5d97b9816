/*
 * Turns the user's clicks in the account window into changes of a transaction or of the account's
 * payment type, and passes the shown account on as a statement. A click on a row reads the
 * transaction into keys::DBTTRN and the detail panel and keeps a copy of the shown texts; OK
 * compares the boxes with that copy and writes the differences under the record's lock. Changes to
 * amounts or months merely set account_changed, and the account is recalculated by the reorganise
 * button or on leaving. Payment types are written to the account at current_account_record.
 * build_entry_controls must run once the panels exist.
 */
#include "ruvavo/fees/sk23_rekening.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "platform/dialogs.h"
#include "platform/clock.h"
#include "platform/suite_path.h"
#include "ruvavo/fees/debtor_account_load.h"
#include "ruvavo/fees/fee_levy.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/ledger_posting.h"
#include "ruvavo/fees/sk23_kinders.h"
#include "ruvavo/shell/sk0_calendar.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <limits>

namespace tavro {

namespace {

// Local to this source. Here it keeps the transaction panel shut in that program, where the
// account is not to be changed.
bool in_ruvavo()
{
    return running_program_name() == u"TAVRO-RUVAVO";
}

// A whole number for a 2-byte field; nothing when it does not fit.
std::optional<std::int16_t> month_number(const QString& text)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double x = round_half_even(leading_number(text));
    // The range is tested while the value is still a double, because converting one that does not
    // fit is undefined in C++. 32767 passes, 32768 gives nothing.
    if (x < std::numeric_limits<std::int16_t>::min() || x > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(x);
}

// Just tells the user; the caller still has to return by itself so that nothing is stored.
void refuse(const QString& afrikaans, const QString& english)
{
    message_box(in_language(afrikaans, english), dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

// Adds the boxes and buttons for changing data and connects the handlers. The panels, grids and
// buttons it uses come from build_controls, and the constructor calls the two in that order.
void sk23_rekening::build_entry_controls()
{
    const auto rect = [this](double left, double top, double w, double h) { return twips_rect(this, left, top, w, h); };
    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    for (std::size_t i = 0; i < td_data.size(); ++i) {
        td_data[i] = new QLineEdit(tran_detail);
        set_array_element(td_data[i], QStringLiteral("td_data"), int(i));
        td_data[i]->setFont(arial);
        td_data[i]->setGeometry(twips_rect(tran_detail, 2040, 120 + 390 * double(i), 5400, 285));
    }
    // The type and the debtor number are for reading; td_ok_Click has no step that stores boxes 1
    // and 8.
    td_data[1]->setReadOnly(true);
    td_data[8]->setReadOnly(true);
    // Pressing the date box leads to the calendar through td_data_Click, while the date can still
    // be typed by hand.
    act_on_press(
        td_data[0], [this] { td_data_Click(0); }, press_keys::typed_box);
    td_ok = make_picture_button(tran_detail, QStringLiteral("td_ok"), QStyle::SP_DialogOkButton);
    td_ok->setGeometry(twips_rect(tran_detail, 7080, 3600, 495, 375));
    bt_ou_tipe = new QLineEdit(betaaltipe_raam);
    bt_ou_tipe->setObjectName(QStringLiteral("bt_ou_tipe"));
    bt_ou_tipe->setReadOnly(true);
    bt_ou_tipe->setGeometry(twips_rect(betaaltipe_raam, 1680, 120, 2640, 285));
    bt_ok = make_picture_button(betaaltipe_raam, QStringLiteral("bt_ok"), QStyle::SP_DialogOkButton);
    bt_ok->setGeometry(twips_rect(betaaltipe_raam, 4440, 480, 375, 375));
    act_on_right_press(betaaltipe_lys_0, [this] { betaaltipe_lys_RightClick(); });
    (void)rect;

    act_on_entry(dbt_trn_grid, [this](const QModelIndex& entry) { dbt_trn_grid_Click(entry.row()); });
    connect(td_ok, &QPushButton::clicked, this, &sk23_rekening::td_ok_Click);
    connect(betaaltipes, &QPushButton::clicked, this, &sk23_rekening::betaaltipes_Click);
    connect(betaaltipe_lys_0, &check_list_box::item_clicked, this, &sk23_rekening::betaaltipe_lys_Click);
    connect(bt_ok, &QPushButton::clicked, this, &sk23_rekening::bt_ok_Click);
    connect(bt_delete, &QPushButton::clicked, this, &sk23_rekening::bt_delete_Click);
    connect(opmerkings, &QPushButton::clicked, this, &sk23_rekening::opmerkings_Click);
    connect(rek_herorganiseer, &QPushButton::clicked, this, &sk23_rekening::rek_herorganiseer_Click);
    connect(dbt_kinders, &QPushButton::clicked, this, &sk23_rekening::dbt_kinders_Click);
    // Names the filled slots of task_options; 0 and 4 hold null pointers and cannot be connected.
    for (int index : {1, 2, 3, 5})
        connect(task_options[std::size_t(index)], &QPushButton::clicked, this, [this, index] { task_options_Click(index); });
}

// Opens the detail panel for the transaction in a row. Row 0 holds the headings and is ignored.
void sk23_rekening::dbt_trn_grid_Click(int row)
{
    if (in_ruvavo() || row < 1)
        return;
    const QTableWidgetItem* number = dbt_trn_grid->item(row, 6);
    // A cell without an item and a text that is no number both give 0, so the single test for a
    // number below 1 catches either before the file is read.
    const int record = number ? number->text().toInt() : 0;
    if (record < 1 || !keys::DBTTRN.read(record))
        return;
    // td_ok_Click stores to this record, so it is set after the read has succeeded and a failed
    // click leaves the earlier choice alone.
    current_transaction_record = record;
    const debtor_transaction_record& t = keys::DBTTRN.record;
    // A date of 0 stands for no date and is shown as an empty box.
    td_data[0]->setText(t.DT_DATUM == 0 ? QString() : display_date(t.DT_DATUM));
    td_data[1]->setText(field_text(value(t.DT_TIPE.get())));
    td_data[2]->setText(amount_text(cents_of(t.DT_BEDRAG)));
    td_data[3]->setText(field_text(value(t.DT_DOKUMNT.get())));
    td_data[4]->setText(field_text(value(t.DT_BESK.get())));
    td_data[5]->setText(field_text(value(t.DT_TKSC.get())));
    td_data[6]->setText(QString::number(t.DT_BGN_MND));
    td_data[7]->setText(QString::number(t.DT_MAANDE));
    td_data[8]->setText(trimmed_field_text(t.DT_MST_NR));
    // Read back from the boxes and not from the record, so that td_ok_Click later compares box
    // text with box text and formatting cannot look like a change.
    for (std::size_t i = 0; i < td_data.size(); ++i)
        m_shown_detail[i] = td_data[i]->text();
    tran_detail->show();
    tran_detail->raise();
}

void sk23_rekening::td_data_Click(int index)
{
    if (index != 0)
        return;
    // An empty date is filled with today's before the calendar opens, which gives it a day to
    // start on. The date stays in the box when the calendar is left without a choice.
    if (trim_blanks(td_data[0]->text()).isEmpty())
        td_data[0]->setText(display_date(serial_of_date(today())));
    const QDate shown = date_of_serial(text_to_date(value(td_data[0]->text())).days);
    if (const std::optional<QString> picked = sk0_calendar::pick_date(this, shown))
        td_data[0]->setText(*picked);
}

// Checks the typed values first and takes the record's lock afterwards. A refusal leaves the panel
// open with what was typed, and nothing has been written.
void sk23_rekening::td_ok_Click()
{
    const QString date_text = trim_blanks(td_data[0]->text());
    // An empty date passes this test, so a transaction's date can be removed.
    if (!date_text.isEmpty() && !read_date_text(date_text)) {
        refuse(QStringLiteral("TIK DIE DATUM AS JJJJ.MM.DD ASB.: DIE TRANSAKSIE IS NIE GESTOOR NIE."),
               QStringLiteral("TYPE THE DATE AS YYYY.MM.DD PLEASE: THE TRANSACTION WAS NOT SAVED."));
        return;
    }
    const std::optional<std::int16_t> start = month_number(td_data[6]->text());
    const std::optional<std::int16_t> months = month_number(td_data[7]->text());
    if (!start || !months) {
        refuse(QStringLiteral("DIE BEGINMAAND OF MAANDE IS TE GROOT: DIE TRANSAKSIE IS NIE GESTOOR NIE."),
               QStringLiteral("THE START MONTH OR MONTHS ARE TOO LARGE: THE TRANSACTION WAS NOT SAVED."));
        return;
    }
    auto& trn = keys::DBTTRN;
    const int record = current_transaction_record;
    // Set inside the callback, so it shows whether change_record got as far as the record. If not,
    // the panel stays open and the typed text is kept.
    bool read = false;
    change_record(trn, record, [&](std::span<char>) {
        read = true;
        debtor_transaction_record& t = trn.record;
        // The boxes the user left keep what the record holds now, read under its lock.
        const auto changed = [this](std::size_t i) { return td_data[i]->text() != m_shown_detail[i]; };
        if (changed(0))
            t.DT_DATUM = text_to_date(value(date_text)).days;
        const cents amount = cents_of_text(td_data[2]->text());
        // The amount has to differ in text and in cents. Retyping 100.00 as 100 therefore changes
        // nothing and does not ask for a rebuild.
        if (changed(2) && amount != cents_of(t.DT_BEDRAG)) {
            t.DT_BEDRAG = amount_of(amount);
            account_changed = true;
        }
        if (changed(3))
            t.DT_DOKUMNT.set(td_data[3]->text());
        if (changed(4))
            t.DT_BESK.set(td_data[4]->text());
        if (changed(5))
            t.DT_TKSC.set(td_data[5]->text());
        if (changed(6) && *start != t.DT_BGN_MND) {
            t.DT_BGN_MND = *start;
            // The amount, the start month and the number of months are the changes that call for a
            // rebuild. A new date, document, description or payment type is stored without one.
            account_changed = true;
        }
        if (changed(7) && *months != t.DT_MAANDE) {
            t.DT_MAANDE = *months;
            account_changed = true;
        }
    });
    if (!read)
        return;
    tran_detail->hide();
    fill_transaction_grid();
    // Put back after the grid is filled again, so that the global still names the transaction just
    // stored.
    current_transaction_record = record;
}

// Opens the payment-type panel with the account's present type. The bare code is shown first and
// replaced by code and description when the codes list knows it; an unknown code stays as it is.
void sk23_rekening::betaaltipes_Click()
{
    betaaltipe_raam->show();
    betaaltipe_raam->raise();
    const QString type = trim_blanks(to_upper_text(field_text(value(keys::DBTACC.record.DA_BTL_TPE.get()))));
    bt_ou_tipe->setText(type);
    if (type.isEmpty())
        return;
    for (int i = 0; i < betaaltipe_lys_1->count(); ++i) {
        // The stored type is compared with the first two characters of the code, the same length
        // that bt_ok_Click stores. The position of the match is then used in the visible list,
        // which must run in step with this one.
        if (trim_blanks(betaaltipe_lys_1->item(i)->text()).left(2) == type) {
            bt_ou_tipe->setText(betaaltipe_lys_0->item(i)->text());
            return;
        }
    }
}

// Moves the entry to the end of the list, so each entry appears once, by its latest click:
// clicking A, B and A again leaves B, A.
void sk23_rekening::betaaltipe_lys_Click(int row)
{
    QListWidgetItem* item = betaaltipe_lys_0->item(row);
    std::erase(m_type_clicks, item);
    m_type_clicks.push_back(item);
}

void sk23_rekening::bt_ok_Click()
{
    // The ticked entry clicked last: an unticked entry never becomes the type.
    QListWidgetItem* chosen = nullptr;
    // Walks back from the latest click and passes over entries that have been unticked since. With
    // clicks B, A and A now unticked, B is chosen.
    for (auto it = m_type_clicks.rbegin(); it != m_type_clicks.rend() && !chosen; ++it) {
        if ((*it)->checkState() == Qt::Checked)
            chosen = *it;
    }
    // No clicked entry is still ticked, so the first ticked one in list order is taken.
    if (!chosen) {
        for (int i = 0; i < betaaltipe_lys_0->count() && !chosen; ++i) {
            if (betaaltipe_lys_0->ticked(i))
                chosen = betaaltipe_lys_0->item(i);
        }
    }
    // Without a ticked entry nothing is written and the panel stays open.
    if (!chosen)
        return;
    const QString code = chosen->text().left(5);
    // The text starts with the code, and its first two characters become the type: "AB CASH"
    // stores "AB". The panel closes when the write has succeeded.
    if (write_account_payment_type(code.left(2)))
        betaaltipe_raam->hide();
}

// Removing the type is storing an empty one, by the same road and with the same rule that the
// panel stays open when the write fails.
void sk23_rekening::bt_delete_Click()
{
    if (write_account_payment_type(QString()))
        betaaltipe_raam->hide();
}

// Changes the type in the account record and then redraws the debtor line from the same buffer. It
// relies on current_account_record naming the account on show; false means nothing was written.
bool sk23_rekening::write_account_payment_type(const QString& type)
{
    auto& acc = keys::DBTACC;
    if (!change_record(acc, current_account_record, [&](std::span<char>) { acc.record.DA_BTL_TPE.set(type); }))
        return false;
    show_payment_type_line();
    return true;
}

// Writes to the label that load_debtor_account fills, so a new type shows without a reload. With
// the type removed, the square brackets stand empty.
void sk23_rekening::show_payment_type_line()
{
    const auto upper = [](const QString& text) { return trim_blanks(to_upper_text(text)); };
    const debtor_record& d = keys::DBTCMP.record;
    funds_info->setText(upper(d.DD_A_VAN.get()) + u' ' + upper(d.DD_A_VRLTR.get()) + u' ' + upper(d.DD_A_TITEL.get()) +
                        QStringLiteral(" [") + upper(field_text(value(keys::DBTACC.record.DA_BTL_TPE.get()))) +
                        QStringLiteral("] (") + upper(current_debtor_number) + u')');
}

// Adds a payment type to the codes file from one typed line, CODE,DESCRIPTION, and to both lists.
void sk23_rekening::betaaltipe_lys_RightClick()
{
    // Bounded: a user who keeps typing no comma is asked a few times, then left alone.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::optional<QString> typed =
            input_box(in_language(QStringLiteral("KODE,BESKRYWING"), QStringLiteral("CODE,DESCRIPTION")),
                      in_language(QStringLiteral("NUWE BETAALTIPE"), QStringLiteral("NEW PAYMENT TYPE")));
        // Cancelling and typing nothing come to the same empty answer, and both end the questions.
        const QString answer = to_upper_text(typed.value_or(QString()));
        if (trim_blanks(answer).isEmpty())
            return;
        // The first comma divides the answer, so a description may hold commas itself: "07,CASH,
        // OFFICE" gives the code "07" and the description "CASH, OFFICE".
        const qsizetype comma = answer.indexOf(u',');
        if (comma < 0) {
            message_box(in_language(QStringLiteral("TIK KODE, komma, BESKRYWING ASB!"),
                                    QStringLiteral("TYPE CODE, comma, DESCRIPTION PLEASE!")));
            continue;
        }
        auto& codes = keys::FINKDE;
        open_fees_files(QStringLiteral("FINKDE"), funds_data_path);
        // The buffer still holds the last code that was used, so it is zeroed to keep that code's
        // other fields out of the new record.
        codes.record = zeroed_record<fees_code_record>();
        codes.record.KD_TIPE.set(u"B");
        codes.record.KD_KODE.set(answer.left(comma));
        codes.record.KD_BESK.set(answer.mid(comma + 1));
        const bool stored = codes.append() > 0;
        // A copy taken before the file is closed, so the lists are filled from the stored record
        // and not from the shared buffer.
        const fees_code_record r = codes.record;
        close_data_file(codes.file_number);
        if (!stored)
            return;
        // Listed as stored, so the lists agree with the file.
        betaaltipe_lys_0->add_item(r.KD_KODE.get() + u' ' + r.KD_BESK.get(), false);
        // Both lists get the new code, since betaaltipes_Click uses a position in one as a
        // position in the other.
        betaaltipe_lys_1->addItem(r.KD_KODE.get());
        return;
    }
}

void sk23_rekening::opmerkings_Click()
{
    teks_area->setVisible(!teks_area->isVisible());
    if (teks_area->isVisible())
        teks_area->raise();
}

// Rebuilds the account whether or not an edit has been made, then loads it afresh. The flag is
// cleared because leaving the window would otherwise rebuild it again.
void sk23_rekening::rek_herorganiseer_Click()
{
    rebuild_debtor_account(current_debtor_number, 1, dbt_trn_lys);
    progress_finish();
    // Emptied before the load, so that no old figures stay on show if the load stops early.
    dbt_pay_grid->clear();
    dbt_trn_grid->clear();
    account_changed = false;
    load_debtor_account();
}

void sk23_rekening::task_options_Click(int index)
{
    switch (index) {
    case 2:
        // Reads and redraws the account as it is stored; unlike the reorganise button it
        // recalculates nothing, and account_changed keeps its value.
        load_debtor_account();
        break;
    case 3:
        mail_account_statement();
        break;
    case 5:
        // The fees product's window that reads it is not part of this program.
        fees_window_debtor_number = current_debtor_number;
        break;
    default:
        break;
    }
}

// The learner window is a local object run with exec(), so this window waits for it and it is gone
// when the handler returns.
void sk23_rekening::dbt_kinders_Click()
{
    sk23_kinders learners(this);
    learners.Form_Load();
    learners.exec();
}

// Collects the statement from the boxes and grid cells, with just the debtor taken from its
// buffer, so the statement matches what the user sees and needs the window to be loaded.
statement_source sk23_rekening::shown_statement() const
{
    statement_source source;
    source.debtor = keys::DBTCMP.record;
    for (std::size_t i = 0; i < kyk_data.size(); ++i)
        source.totals[i] = kyk_data[i]->text();
    // Starts below the headings and takes columns 0 to 5; the hidden record number in column 6 is
    // for the window's own use. A cell without an item becomes an empty text, so a row keeps its
    // six columns.
    for (int row = 1; row < dbt_trn_grid->rowCount(); ++row) {
        std::array<QString, 6> cells;
        for (int column = 0; column < 6; ++column) {
            const QTableWidgetItem* item = dbt_trn_grid->item(row, column);
            cells[std::size_t(column)] = item ? item->text() : QString();
        }
        source.rows.push_back(cells);
    }
    return source;
}

void sk23_rekening::mail_account_statement()
{
    // The namespace is needed: inside this method the bare name means the method itself, which
    // takes no arguments.
    tavro::mail_account_statement(shown_statement());
}

} // namespace tavro
