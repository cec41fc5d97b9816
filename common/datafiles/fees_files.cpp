/*
 * Opens the fees data files by key, first bringing older data into the current form. Each row of
 * fees_keys ties a key to its shared file object, its data file and, where there is one, the older
 * table it is converted from. open_fees_files picks the rows asked for and passes them to
 * open_fees_key, which closes the file, converts the table, upgrades the record layout, and then
 * opens and counts, in that order. A key whose older data could not be brought over stays closed
 * with a count of 0, so that nothing is written beside or over that data.
 */
#include "common/datafiles/fees_files.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QSet>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace tavro {

namespace keys {
// These objects outlive any one call: open_fees_key reaches them through the state column of
// fees_keys and leaves the file number and record count in them for the rest of the program.
random_file_of<fees_code_record> FINKDE("FINKDE");
random_file_of<document_number_record> DKMDTA("DKMDTA");
random_file_of<ledger_item_record> POSDTA("POSDTA");
random_file_of<bank_account_record> REKDTA("REKDTA");
random_file_of<debtor_record> DBTCMP("DBTCMP");
random_file_of<fee_parameters_record> DBTPRM("DBTPRM");
random_file_of<debtor_balance_transfer_record> DBTXFR("DBTXFR");
random_file_of<class_info_record> KLSINFO("KLSINFO");
random_file_of<receipt_record> KWTDTA("KWTDTA");
random_file_of<debtor_account_record> DBTACC("DBTACC");
random_file_of<debtor_transaction_record> DBTTRN("DBTTRN");
random_file_of<ledger_transaction_record> TRNDTA("TRNDTA");
random_file_of<raw_record<20>> TRNTOT("TRNTOT");
random_file_of<transfer_record> OORDTA("OORDTA");
} // namespace keys

namespace {

// Tells when a key's table is converted. The year is the working year, not today's date.
// every_request also differs in that it converts when the data file exists already.
enum class when { never, before_2015, any_year, every_request };

// One key and how its file comes about. A row that stops at file_name has no table and is simply
// opened.
struct fees_key {
    const char* key;
    random_file* state;
    const char* file_name;
    const char* table = nullptr;
    when converts = when::never;
    bool restart = false; // the pass starts again at the first key after the conversion
    // Names a member of opener_hooks rather than a function, so the hook is looked up at the time
    // of the conversion; one that is not set is passed over.
    converter_hook opener_hooks::*converter = nullptr;
};

// The order counts: "*" opens the keys from top to bottom, and a restart goes back to the first
// row asked for.
const fees_key fees_keys[] = {
    {"FINKDE", &keys::FINKDE, "kde_dta_random.txt", "kde_dta.dbf", when::before_2015, true,
     &opener_hooks::convert_fees_code_table},
    {"DKMDTA", &keys::DKMDTA, "dkm_dta_random.txt"},
    {"POSDTA", &keys::POSDTA, "pos_dta_random.txt", "pos_dta.dbf", when::any_year, true,
     &opener_hooks::convert_ledger_item_table},
    {"REKDTA", &keys::REKDTA, "rek_dta_random.txt", "rek_dta.dbf", when::before_2015, true,
     &opener_hooks::convert_bank_account_table},
    {"DBTCMP", &keys::DBTCMP, "dbt_cmp_random.txt", "dbt_cmp.dbf", when::before_2015, false,
     &opener_hooks::convert_debtor_table},
    {"DBTPRM", &keys::DBTPRM, "dbt_prm_random.txt", "dbt_prm.dbf", when::every_request, false,
     &opener_hooks::convert_fee_parameter_table},
    {"DBTXFR", &keys::DBTXFR, "dbt_xfr_random.txt"},
    {"KLSINFO", &keys::KLSINFO, "kls_info_random.txt", "kls_info.dbf", when::before_2015, false,
     &opener_hooks::convert_class_info_table},
    {"KWTDTA", &keys::KWTDTA, "kwt_dta_random.txt", "kwt_dta.dbf", when::before_2015, false,
     &opener_hooks::convert_receipt_table},
    {"DBTACC", &keys::DBTACC, "dbt_acc_random.txt", "dbt_acc.dbf", when::before_2015, false,
     &opener_hooks::convert_debtor_account_table},
    {"DBTTRN", &keys::DBTTRN, "dbt_trn_random.txt", "dbt_trn.dbf", when::before_2015, false,
     &opener_hooks::convert_debtor_transaction_table},
    {"TRNDTA", &keys::TRNDTA, "trn_dta_random.txt", "trn_dta.dbf", when::before_2015, false,
     &opener_hooks::convert_ledger_transaction_table},
    {"TRNTOT", &keys::TRNTOT, "trn_tot_random.txt"},
    {"OORDTA", &keys::OORDTA, "oor_dta_random.txt", "oor_dta.dbf", when::before_2015, false,
     &opener_hooks::convert_transfer_table},
};

bool year_allows(when w)
{
    switch (w) {
    case when::never:
        return false;
    // Working year 2014 still converts, 2015 does not.
    case when::before_2015:
        return working_year_number() < 2015;
    case when::any_year:
    case when::every_request:
        return true;
    }
    return false;
}

// What one call of open_fees_files carries from key to key and from pass to pass.
struct fees_call {
    QString key;
    QString folder;
    // Holds the addresses of rows, which stay good because fees_keys is a fixed array.
    QSet<const fees_key*> tried; // each conversion runs at most once a call

    QString path(const char* name) const { return join_suite_path(folder, QLatin1String(name)); }
};

// From convert_when_due, opened means only that the key may go on to be opened.
enum class key_outcome { opened, stays_closed, restart };

// The one-time conversion of the key's table. stays_closed: the table stands but no data file
// was made, so the key must not create one that would hide the table for good.
key_outcome convert_when_due(fees_call& call, const fees_key& row)
{
    if (!row.table || !year_allows(row.converts))
        return key_outcome::opened;
    const QString table = call.path(row.table);
    const QString data = call.path(row.file_name);
    // The table alone decides here, and the key goes on to open whatever came of the conversion.
    if (row.converts == when::every_request) {
        if (file_exists(table) && !call.tried.contains(&row)) {
            // Entered before the conversion runs, so one that fails is not repeated in a later
            // pass either.
            call.tried.insert(&row);
            if (const converter_hook& convert = data_file_hooks().*row.converter)
                convert_as_one_change(data, [&] {
                    // Another workstation may have converted and retired the table meanwhile.
                    if (file_exists(table))
                        convert(call.folder, QLatin1String(row.table));
                    return true;
                });
        }
        return key_outcome::opened;
    }
    // The data file itself is the sign that the conversion is done; without a table there is
    // nothing to convert and the key may start a new file.
    if (file_exists(data) || !file_exists(table))
        return key_outcome::opened;
    const QString key = QLatin1String(row.key);
    // Reached only while the data file is still missing, so an earlier try, in this call or before
    // it, did not succeed.
    if (call.tried.contains(&row) || conversion_failed_before(key, call.folder))
        return key_outcome::stays_closed;
    call.tried.insert(&row);
    if (const converter_hook& convert = data_file_hooks().*row.converter)
        convert_as_one_change(data, [&] {
            // Judged again under the hold: another workstation may have made the file meanwhile.
            if (!file_exists(data) && file_exists(table))
                convert(call.folder, QLatin1String(row.table));
            return true;
        });
    // Success is judged by the data file being there, whether this workstation or another made it,
    // and not by what the conversion returned.
    if (!file_exists(data)) {
        remember_failed_conversion(key, call.folder);
        return key_outcome::stays_closed;
    }
    return row.restart ? key_outcome::restart : key_outcome::opened;
}

// The layout upgrade of "REKDTA" or "TRNDTA"; one that failed is not tried again in the run.
bool upgrade_once(const fees_call& call, const fees_key& row)
{
    const QString key = QLatin1String(row.key);
    if (conversion_failed_before(key, call.folder))
        return false;
    // convert_as_one_change is given the data file's path and upgrade_layout works inside it, so
    // the upgrade runs as one change under the hold on that name.
    const bool done = convert_as_one_change(call.path(row.file_name), [&] {
        // Any key but REKDTA gets the ledger upgrade, so a third key with a layout upgrade needs a
        // branch of its own here.
        return row.state == &keys::REKDTA ? upgrade_account_file(call.folder)
                                          : upgrade_ledger_transaction_file(call.folder);
    });
    if (!done)
        remember_failed_conversion(key, call.folder);
    return done;
}

// Runs again for keys already open when a pass restarts; closing and opening anew then costs time
// but changes no records.
key_outcome open_fees_key(fees_call& call, const fees_key& row)
{
    random_file& state = *row.state;
    if (&state == &keys::DBTCMP && file_exists(call.path("dbt_cmp_random.tmp")))
        delete_file(call.path("dbt_cmp_random.tmp"));
    // Closed first because the steps below may put another file in its place, and because a new
    // file number is stored over this one further down.
    if (state.file_number != 0)
        close_data_file(state.file_number);

    const key_outcome conversion = convert_when_due(call, row);
    if (conversion == key_outcome::restart)
        return conversion;
    if (conversion == key_outcome::stays_closed) {
        // With a count of 0, a loop over the records of the closed key does nothing.
        state.record_count = 0;
        return conversion;
    }

    // A file left in its older layout stays closed: read with the new length it is garbled.
    const bool upgrade_due =
        (&state == &keys::REKDTA && !file_exists(call.path("rek_dta_convert.txt"))) ||
        (&state == &keys::TRNDTA && working_year_number() < 2015 && !file_exists(call.path("trn_convert.txt")));
    // The marker file tells that the upgrade is done. REKDTA is checked in any year, TRNDTA only
    // before 2015: in working year 2015 it is opened without a marker.
    if (upgrade_due && !upgrade_once(call, row)) {
        state.record_count = 0;
        return key_outcome::stays_closed;
    }

    state.file_number = next_free_file_number(false);
    if (!open_random_file(state.file_number, call.path(row.file_name), state.record_length())) {
        close_data_file(state.file_number);
        state.record_count = 0;
        return key_outcome::stays_closed;
    }
    state.record_count = count_records(state.file_number);
    if (&state == &keys::DKMDTA) {
        // A cleared record 1, never what an earlier record left in the buffer.
        if (state.holds_no_bytes()) {
            state.clear_buffer();
            fill_while_empty(state, [&] { state.write(1); });
            state.recount();
        }
        // Leaves record 1 in the shared buffer, so it is at hand as soon as the key is open.
        state.read(1);
    }
    return key_outcome::opened;
}

void report_not_converted(const QString& path, const QString& reason)
{
    const QString text =
        in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" KON NIE OMGESKAKEL WORD NIE:\r\n"),
                    QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE CONVERTED:\r\n")) +
        reason;
    // Inside a stored change that gathers messages the text goes to that change; otherwise it is
    // shown at once.
    if (!gathered_by_change(path, text))
        message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

QString cannot_write(const QString& path)
{
    return with_write_failure_reason(
        in_language(QStringLiteral("Kan nie skryf nie: "), QStringLiteral("Cannot write: ")) + path);
}

// Judges by the texts alone; the monthly amounts are not looked at.
bool old_account_plausible(const bank_account_record_1056& r)
{
    return plausible_text(r.account) && plausible_text(r.RD_BNK_NM) && plausible_text(r.RD_BNK_TN) &&
           plausible_text(r.RD_BNK_FN) && plausible_text(r.RD_BESK);
}

bool account_plausible(const bank_account_record& r)
{
    // The range catches text read as a number: the two characters "12" taken as a 16-bit integer
    // give 12849, which is refused.
    return r.RD_REK_NR >= -99 && r.RD_REK_NR <= 9999 && plausible_text(r.account_text) &&
           plausible_text(r.RD_BNK_NM) && plausible_text(r.RD_BNK_TN) && plausible_text(r.RD_BNK_FN) &&
           plausible_text(r.RD_BESK);
}

bool plausible_flag(std::int16_t flag)
{
    // True is stored as -1, all sixteen bits set; a 1 counts as a sign of the wrong layout.
    return flag == 0 || flag == -1;
}

// Serves the old and the current record alike, since both have these fields under the same names.
// The amount is left out of the judgement.
template <typename Record> bool ledger_plausible(const Record& r)
{
    return plausible_date(r.TD_DATUM) && plausible_date(r.TD_ACT_DTE) && plausible_text(r.TD_POS_NR) &&
           plausible_text(r.TD_TIPE) && plausible_text(r.TD_BESK) && plausible_text(r.TD_DBT_KRD) &&
           plausible_flag(r.TD_TJ_GEW) && plausible_flag(r.TD_TJ_CANC);
}

bank_account_record upgraded_account(const bank_account_record_1056& old)
{
    auto r = zeroed_record<bank_account_record>();
    const QString account = old.account.get();
    // The old account text is split in two: its first two characters become the number and the
    // next 18 the text, so "12ABC345" gives 12 and "ABC345".
    const double number = leading_number(account.left(2));
    r.RD_REK_NR = to_int16(number);
    r.account_text.set(account.mid(2, 18));
    r.RD_BNK_NM = old.RD_BNK_NM;
    r.RD_BNK_TN = old.RD_BNK_TN;
    r.RD_BNK_FN = old.RD_BNK_FN;
    r.RD_BESK = old.RD_BESK;
    // The order must be that of the series in the old record, as they are paired by index: old
    // series 0 goes to RD_COB_ and old series 8 to RD_H_C_.
    std::array<packed_array<double, fee_months>*, 9> series{&r.RD_COB_, &r.RD_INC_, &r.RD_CNC_,
                                                            &r.RD_EXP_, &r.RD_CCB_, &r.RD_OUT_,
                                                            &r.RD_HST_, &r.RD_BCB_, &r.RD_H_C_};
    for (std::size_t s = 0; s < series.size(); ++s) {
        // Months count from 1; element 0 is not copied and keeps its zero.
        for (std::size_t m = 1; m < fee_months; ++m)
            series[s]->set(m, old.series[s][m]);
    }
    return r;
}

ledger_transaction_record upgraded_ledger_transaction(const ledger_transaction_record_90& old)
{
    // Starts from zeros, so any byte not set below is written to the file as zero and not as
    // chance memory.
    auto r = zeroed_record<ledger_transaction_record>();
    r.TD_DATUM = old.TD_DATUM;
    r.TD_POS_NR = old.TD_POS_NR;
    r.TD_TIPE = old.TD_TIPE;
    r.TD_REK_NR = old.TD_REK_NR;
    r.TD_KWIT_NR = old.TD_KWIT_NR;
    r.TD_TJ_GEW = old.TD_TJ_GEW;
    r.TD_BESK = old.TD_BESK;
    // The single's own decimal text, so 12.1 stays 12.1 and does not become 12.1000003.
    r.TD_BEDRAG = leading_number(single_text(old.TD_BEDRAG));
    r.TD_DBT_KRD = old.TD_DBT_KRD;
    r.TD_FAKTUUR = old.TD_FAKTUUR;
    r.TD_TJ_CANC = old.TD_TJ_CANC;
    r.TD_ACT_DTE = old.TD_ACT_DTE;
    r.TD_TKSC = old.TD_TKSC;
    return r;
}

// The four names of one upgrade, all in the same folder as the data file.
struct layout_upgrade {
    const char* data_file;
    const char* work_file;
    const char* kept_file;
    const char* marker;
};

// Writes the converted records to the work file, keeps the former file, puts the work file in
// place and only then writes the marker. Any failure leaves the former file and no marker.
template <typename Old, typename Current>
bool upgrade_layout(const QString& folder, const layout_upgrade& names, record_layout_check old_layout,
                    record_layout_check current_layout, Current (*convert)(const Old&))
{
    const QString data = join_suite_path(folder, QLatin1String(names.data_file));
    const QString work = join_suite_path(folder, QLatin1String(names.work_file));
    const QString kept = join_suite_path(folder, QLatin1String(names.kept_file));
    const QString marker = join_suite_path(folder, QLatin1String(names.marker));
    // With no data file there is nothing to convert: an empty one is made, and the marker keeps
    // later openings from coming back here.
    if (!file_exists(data))
        return write_file(data, QByteArray()) && write_date_marker(marker);
    // Held from the layout's read to the rename (the caller's conversion holds the name).
    conversion_hold hold(data);
    if (!hold.hold_file())
        return false;
    const found_layout found = layout_of(data, old_layout, current_layout);
    // Converting on a guess would garble the records, so the file is left untouched and without a
    // marker.
    if (found == found_layout::unknown) {
        report_unknown_layout(data, sizeof(Old), sizeof(Current));
        return false;
    }
    // The records need no conversion and only the marker is missing, as after a stop between the
    // rename and the marker. Converting again would garble them.
    if (found != found_layout::old)
        return write_date_marker(marker);
    const std::optional<QByteArray> bytes = read_file(data);
    if (!bytes)
        return false;

    QByteArray converted;
    // Takes whole records only. With an Old of 90 bytes, a file of 200 gives the records at 0 and
    // 90; the last 20 bytes are not converted, but stay in the kept copy.
    for (qsizetype at = 0; at + static_cast<qsizetype>(sizeof(Old)) <= bytes->size(); at += sizeof(Old))
        converted += record_bytes(convert(record_from_bytes<Old>(QByteArrayView(*bytes).sliced(at, sizeof(Old)))));

    QString failed;
    // Each step runs only when the ones before it succeeded, and failed names the file that
    // stopped the chain. The length check catches a work file cut short before it can replace the
    // data. The former file is copied, not renamed, so the data name stands until replace_file.
    if (file_exists(work) && !delete_file(work))
        failed = work;
    else if (!write_file(work, converted) || file_length(work) != converted.size())
        failed = work;
    else if (!copy_file(data, kept))
        failed = kept;
    else if (!replace_file(work, data))
        failed = data;
    if (!failed.isEmpty()) {
        // Reached before the data file was replaced, so the work file is just a spare copy and can
        // go.
        if (file_exists(work))
            delete_file(work);
        report_not_converted(data, cannot_write(failed));
        return false;
    }
    // The data file has its new layout by now. A later run finds that layout and has only the
    // marker left to write.
    if (!write_date_marker(marker)) {
        report_not_converted(data, cannot_write(marker));
        return false;
    }
    return true;
}

} // namespace

bool upgrade_account_file(const QString& folder)
{
    // The marker must have the name open_fees_key looks for, here and in the ledger upgrade;
    // otherwise the upgrade would count as due at every opening.
    return upgrade_layout<bank_account_record_1056, bank_account_record>(
        folder, {"rek_dta_random.txt", "rek_dta_random.new", "Rek_Dta_random.old", "rek_dta_convert.txt"},
        checked_layout<bank_account_record_1056, old_account_plausible>(),
        checked_layout<bank_account_record, account_plausible>(), upgraded_account);
}

bool upgrade_ledger_transaction_file(const QString& folder)
{
    return upgrade_layout<ledger_transaction_record_90, ledger_transaction_record>(
        folder, {"trn_dta_random.txt", "trn_dta_random.new", "trn_dta_random.old", "trn_convert.txt"},
        checked_layout<ledger_transaction_record_90, ledger_plausible<ledger_transaction_record_90>>(),
        checked_layout<ledger_transaction_record, ledger_plausible<ledger_transaction_record>>(),
        upgraded_ledger_transaction);
}

// Takes one key or "*" for all of them. The key must match a row exactly, capitals included.
void open_fees_files(const QString& key, const QString& folder_in, const QString&)
{
    fees_call call;
    call.key = key;
    call.folder = folder_in.trimmed().isEmpty() ? funds_data_path : folder_in;
    const bool all = key == u"*";
    std::vector<const fees_key*> asked;
    for (const fees_key& row : fees_keys) {
        if (all || key == QLatin1StringView(row.key))
            asked.push_back(&row);
    }
    // A key that is not in the table leaves everything as it was, with no message even for a
    // missing folder.
    if (asked.empty())
        return;
    if (!folder_exists(call.folder)) {
        // Closes the keys asked for, so that none stays open on a file of a folder used before.
        for (const fees_key* row : asked) {
            close_data_file(row->state->file_number);
            row->state->record_count = 0;
        }
        report_missing_folder(call.folder);
        return;
    }
    // A restart follows a conversion, and each runs once a call: the passes are bounded.
    for (std::size_t pass = 0; pass <= std::size(fees_keys); ++pass) {
        // Three rows ask for a restart, FINKDE, POSDTA and REKDTA, each at most once a call, so
        // four passes are enough; the loop allows 15, one more than the 14 rows.
        bool restart = false;
        for (const fees_key* row : asked) {
            if (open_fees_key(call, *row) == key_outcome::restart) {
                restart = true;
                // The keys after this one wait for the next pass, which starts again from the
                // first key asked for.
                break;
            }
        }
        if (!restart)
            return;
    }
}

} // namespace tavro
