#include "ruvavo/fees/fee_levy.h"

#include "common/datafiles/fees_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/funds_routines.h"

#include <algorithm>
#include <array>

namespace tavro {

namespace {

constexpr int highest_position = 5; // the tariff and discount tables end at 5

// A damaged parameters record may hold any number: it saturates rather than overflow.
int whole_number(float stored)
{
    return to_int32(leading_number(single_text(stored)));
}

struct levy_parameters {
    int s = 0; // first billing month
    int n = 0; // number of billing months
    int f = 0; // months from one billing month to the next
    int max_levy = 0;
    int k = 0; // the child position the cap is read at
};

// The months s, s + f, ... up to last (f at least 1) that lie in the year's months. Counted
// wide and from the first at or past month 1: any of the parameters may be near an int's limits.
std::vector<int> months_in_year(long long s, long long f, long long last)
{
    std::vector<int> months;
    for (long long m = s >= 1 ? s : s + (f - s) / f * f; m <= std::min(last, 12LL); m += f)
        months.push_back(int(m));
    return months;
}

// The billing months s, s + f, ... up to s + f·n − 1 that lie in the year's months.
std::vector<int> billing_months(const levy_parameters& p)
{
    return months_in_year(p.s, p.f, static_cast<long long>(p.s) + static_cast<long long>(p.f) * p.n - 1);
}

// Fills blank grade names from the school's grades and empty tariff groups from the slot
// before; whether it filled something.
bool fill_grade_table(fee_parameters_record& prm, int k)
{
    bool changed = false;
    for (std::size_t g = 1; g < grade_slots; ++g) {
        if (trimmed_field_text(prm.DP_GRDE_[g]).isEmpty()) {
            const QStringList& grades = public_arrays.valid_grades;
            prm.DP_GRDE_[g].set(qsizetype(g) < grades.size() ? grades.at(qsizetype(g)) : QString());
            changed = true;
        }
        if (cents_of_single(prm.tariff(std::size_t(k), g)) == 0) {
            for (int t = 0; t <= k; ++t)
                prm.set_tariff(std::size_t(t), g, prm.tariff(std::size_t(t), g - 1 == 0 ? 1 : g - 1));
            changed = true;
        }
    }
    return changed;
}

// Fills the grade table (fill_grade_table) and writes record 1 back when it filled something;
// gives the cap, the largest tariff at child position k. The fill goes into the record as it is
// under its lock: another workstation's store of the parameters meanwhile stays, and the levy
// goes on with the record so read.
cents keep_grade_table(fee_parameters_record& prm, int k)
{
    auto& file = keys::DBTPRM;
    if (fill_grade_table(prm, k) && &prm == &file.record &&
        !change_record(file, 1, [&](std::span<char>) { fill_grade_table(file.record, k); }) &&
        file.holds_no_bytes())
        fill_while_empty(file, [&] { file.write(1); });
    cents cap = 0;
    for (std::size_t g = 1; g < grade_slots; ++g)
        cap = std::max(cap, cents_of_single(prm.tariff(std::size_t(k), g)));
    return cap;
}

QString learner_name(const debtor_record& d, std::size_t i, const QString& grade)
{
    return trimmed_field_text(d.DK_VAN_[i]) + u' ' + trimmed_field_text(d.DK_NME_[i]) + QStringLiteral(" (") + grade +
           u')';
}

void say_no_frequency()
{
    message_box(in_language(QStringLiteral("DIE BETAALFREKWENSIE VAN DIE FOOIPARAMETERS IS KLEINER AS 1: "
                                           "GEEN FOOIE IS GEHEF NIE."),
                            QStringLiteral("THE PAYMENT FREQUENCY OF THE FEE PARAMETERS IS BELOW 1: "
                                           "NO FEES WERE LEVIED.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

void say_file_full(const QString& path)
{
    message_box(in_language(QStringLiteral("DIE LÊER ") + path +
                                QStringLiteral(" KAN NIE MEER REKORDS HOU NIE: GEEN FOOIE IS GEHEF NIE."),
                            QStringLiteral("THE FILE ") + path +
                                QStringLiteral(" CANNOT HOLD MORE RECORDS: NO FEES WERE LEVIED.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

void say_unmatched(const QStringList& names)
{
    message_box(in_language(QStringLiteral("GEEN GRAAD IN DIE FOOIPARAMETERS VIR HIERDIE LEERDERS NIE; "
                                           "HULLE IS NIE GEHEF NIE:"),
                            QStringLiteral("NO GRADE OF THE FEE PARAMETERS FOR THESE LEARNERS, "
                                           "WHO WERE NOT CHARGED:")) +
                    QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

void append_transaction(const QString& debtor_number, const char* type, cents amount, const QString& description,
                        int start_month, int months)
{
    auto& trn = keys::DBTTRN;
    debtor_transaction_record& t = trn.record;
    t = zeroed_record<debtor_transaction_record>();
    t.DT_MST_NR.set(debtor_number);
    t.DT_ACC_NR = 1;
    t.DT_PAY_NR = 0;
    t.DT_DATUM = serial_of_date(today());
    t.DT_TIPE.set(QString::fromLatin1(type));
    t.DT_BEDRAG = amount_of(amount);
    t.DT_DOKUMNT.set(u"");
    t.DT_BESK.set(description);
    t.DT_TKSC.set(u"");
    t.DT_BGN_MND = to_int16(start_month);
    t.DT_MAANDE = to_int16(months);
    if (trn.append() > 0)
        current_transaction_record = trn.record_count;
}

} // namespace

bool levy_debtor_fees(const QString& debtor_number)
{
    if (!fee_months_set(QStringLiteral("GEEN FOOIE IS GEHEF NIE."), QStringLiteral("NO FEES WERE LEVIED.")))
        return false;
    auto& prm_file = keys::DBTPRM;
    open_fees_files(QStringLiteral("DBTPRM"), funds_data_path);
    prm_file.clear_buffer();
    prm_file.read(1);
    fee_parameters_record& prm = prm_file.record;

    levy_parameters p;
    p.s = whole_number(prm.DP_BGN_MND);
    p.n = whole_number(prm.DP_PMNTE);
    p.f = whole_number(prm.DP_FRKWN);
    p.max_levy = std::max(0, whole_number(prm.DP_MAX_HEF));
    p.k = std::min(p.max_levy, highest_position);
    if (p.f < 1) {
        say_no_frequency();
        return false;
    }

    // Room for the D transaction and a balance's, counted from the file as it is now.
    auto& trn = keys::DBTTRN;
    trn.recount();
    if (trn.record_count + 2 > max_record_count) {
        say_file_full(open_file_path(trn.file_number));
        return false;
    }

    // The parameters' grade table, the account and its transactions change together.
    stored_change levy(QStringLiteral("GEEN FOOIE IS GEHEF NIE."), QStringLiteral("NO FEES WERE LEVIED."));
    const cents cap = keep_grade_table(prm, p.k);
    const std::vector<int> months = billing_months(p);
    std::array<cents, 14> plan{};
    std::array<int, grade_slots> counter{};
    int learners = 0;
    int last_start = p.s;
    QStringList unmatched;
    const debtor_record& d = keys::DBTCMP.record;
    const int year = working_year_number();
    for (std::size_t i = 1; i < debtor_learners; ++i) {
        if (trimmed_field_text(d.DK_VAN_[i]).isEmpty())
            break;
        QString grade = trimmed_field_text(d.DK_GRD_[i]);
        if (grade.isEmpty())
            continue;
        const bool left = grade.contains(u'*');
        grade.remove(u'*');
        const QDate date = date_of_serial(d.DK_DTM_[i]);
        const int start = date.year() == year ? std::max(date.month(), p.s) : p.s;
        int slot = -1;
        for (std::size_t g = 1; g < grade_slots; ++g) {
            if (trimmed_field_text(prm.DP_GRDE_[g]) == grade)
                slot = int(g);
        }
        if (slot < 0) {
            unmatched << learner_name(d, i, grade);
            continue;
        }
        ++learners;
        ++counter[slot];
        last_start = start;
        const int k = std::min({counter[slot], p.max_levy, highest_position});
        const cents earlier = k > 1 ? std::min(cents_of_single(prm.tariff(std::size_t(k - 1), std::size_t(slot))), cap) : 0;
        const cents tariff = std::min(cents_of_single(prm.tariff(std::size_t(k), std::size_t(slot))), cap);
        for (int m : months) {
            if (left ? m < start : m >= start)
                plan[m] += tariff - earlier;
        }
    }
    learners = std::min({learners, p.max_levy, highest_position});

    for (int m : months_in_year(p.s, p.f, static_cast<long long>(p.s) + p.n - 1))
        plan[m] = std::min(plan[m], cap);
    const cents discount = learners > 0 ? cents_of_single(prm.DP_DISC_[learners]) : 0;
    if (discount > 0) {
        for (int m : months) {
            if (m >= last_start)
                plan[m] -= discount;
        }
    }

    auto& acc = keys::DBTACC;
    acc.recount();
    const bool new_account = current_account_record < 1 || current_account_record > acc.record_count;
    debtor_account_record& r = acc.record;

    // The balance carried from last year's books.
    cents balance = 0;
    auto& xfr = keys::DBTXFR;
    xfr.recount();
    for (int n = 1; n <= xfr.record_count; ++n) {
        if (!xfr.read(n))
            break;
        if (trimmed_field_text(xfr.record.transfer_debtor) == trim_blanks(debtor_number)) {
            balance = cents_of_single(xfr.record.transfer_balance);
            break;
        }
    }

    cents total = 0;
    int first_month = 0;
    // The levy into the account record as it is in the buffer.
    const auto levy_into = [&] {
        r.DA_MST_NR.set(debtor_number);
        r.DA_ACC_NR = 1;
        r.DA_BGN_DTM = serial_of_date(today());
        total = 0;
        first_month = 0;
        for (int m = 1; m <= fee_month_count; ++m) {
            r.DP_BGN_.set(m, amount_of(plan[m]));
            if (first_month == 0 && plan[m] > 0)
                first_month = m;
            total += plan[m];
        }
        r.DA_BGN_BDG = amount_of(total);
        if (balance > 0)
            r.DA_ADD_DBT = amount_of(cents_of(r.DA_ADD_DBT) + balance);
        else if (balance < 0)
            r.DA_KRD_NTA = amount_of(cents_of(r.DA_KRD_NTA) - balance);
    };
    const auto fresh_account = [&] {
        r = zeroed_record<debtor_account_record>();
        blank_members(r, &debtor_account_record::DA_MST_NR, &debtor_account_record::DA_BTL_TPE);
    };

    // Into the record as it is under its lock: a payment's rebuild on another workstation
    // meanwhile stays. A failed store has failed the levy, which finish() says and puts back.
    const bool levied = !new_account &&
                        change_record(acc, current_account_record, [&](std::span<char>) { levy_into(); });
    if (!levied && !levy.failed()) {
        fresh_account();
        levy_into();
        // A record past the file's end now (another workstation's put-back cut it off) is a new
        // account: numbered under the appends' lock, never written where another's append lands.
        if (new_account || static_cast<qint64>(current_account_record) * acc.record_length() >
                               open_file_length(acc.file_number)) {
            const int n = acc.append();
            if (n <= 0 && !levy.failed())
                return false; // refused and said; the levy is put back
            current_account_record = n;
        } else if (const held_store held(acc, current_account_record); !held.busy()) {
            // A record there that could not be read is written anew, judged again under its lock.
            if (acc.read(current_account_record))
                levy_into();
            acc.write(current_account_record);
        }
    }

    append_transaction(debtor_number, "D", total, trimmed_field_text(prm.DP_LNG_BSK), first_month,
                       std::min(int(fee_month_count), whole_number(prm.DP_PMNTE)));
    if (balance != 0) {
        const QString forward = in_language(QStringLiteral("BALANS OORGEBRING"), QStringLiteral("BALANCE FORWARD"));
        append_transaction(debtor_number, balance > 0 ? "A" : "K", balance > 0 ? balance : -balance, forward,
                           first_month, 1);
    }
    if (!levy.finish())
        return false;
    if (!unmatched.isEmpty())
        say_unmatched(unmatched);
    return true;
}

} // namespace tavro
