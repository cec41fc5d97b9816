/*
 * Builds a subject's mark list as a grid of learners and marks with a symbol spread beside it,
 * then prints both with headers and closing lines. The chooser's shared arrays (print columns,
 * names, percentages) decide the mark columns and must be filled first. build_mark_list filters
 * the learners, finds their subject slots and hands each record to learner_mark_values, which
 * fills the row and adds to the statistics and the spread. print_built_mark_list then sizes,
 * extends, orders and prints the result. Learner facts, slots, mark records and the values of
 * whole marks are kept in the run, so later lists reuse them as long as their basis is unchanged.
 */
#include "ruvavo/mark_lists/mark_list_print.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/grade_averages.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_files.h"
#include "common/printing/end_report.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_index.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "platform/printer/printer.h"
#include "platform/record_layout.h"
#include "platform/value.h"
#include "ruvavo/mark_lists/series_choice.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace tavro {

namespace {

// Elements 1 to 20 of a learner's marks come from the record. These two places after them take the
// year and promotion marks worked out from the cycles, so a column can name either kind of source
// by one index.
constexpr int year_mark_element = 21;
constexpr int promotion_mark_element = 22;
// Stands in column_slot_map for a column without a stored slot of its own; print_symbol_spread
// looks up no grade average for it.
constexpr int merged_slot = 99;

QString in_list_language(const mark_list_run& run, const char* afrikaans, const char* english)
{
    return QString::fromUtf8(run.language == u"A" ? afrikaans : english);
}

bool no_mark(const QString& stored)
{
    // A mark counts unless it is blank, exactly "A" in either case, or begins with "*".
    const QString t = stored.trimmed();
    return t.isEmpty() || t.compare(u"A", Qt::CaseInsensitive) == 0 || t.startsWith(u'*');
}

double cell_number(const report_grid& grid, int row, int col)
{
    return leading_number(grid.text(row, col));
}

// The spread's numbers grown to the spread's rows and a row's cells to its columns, NaN in
// each new cell.
[[gnu::noinline]] void grow_spread_numbers(mark_list& list, std::size_t row)
{
    auto& numbers = list.spread_numbers;
    if (numbers.size() < static_cast<std::size_t>(list.spread.rows()))
        numbers.resize(static_cast<std::size_t>(list.spread.rows()));
    // The row must lie below the spread's row count, because the outer vector grows no further
    // than that. The callers test p < spread.rows() first.
    auto& cells = numbers[row];
    if (cells.size() < static_cast<std::size_t>(list.spread.cols()))
        cells.resize(static_cast<std::size_t>(list.spread.cols()), std::nan(""));
}

// Adds to a cell of the spread's numbers.
inline void add_to_spread(mark_list& list, int row, int col, double amount)
{
    auto& numbers = list.spread_numbers;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    if (numbers.size() <= r || numbers[r].size() <= c) [[unlikely]]
        grow_spread_numbers(list, r);
    double& n = numbers[r][c];
    // NaN marks a cell nothing was added to, so the first amount replaces it (NaN plus an amount
    // would stay NaN). A sum of 0 thus prints "0" while an untouched cell stays blank.
    n = std::isnan(n) ? amount : n + amount;
}

// The learners' facts, read from their cells once a run rather than once a list.
void fill_learner_facts(mark_list_run& run)
{
    const std::vector<mark_list_learner>& learners = *run.learners;
    // The facts are recognised by the addresses of the learners and groups and by the number of
    // learners, not by contents, so neither may be edited in place during a run.
    if (run.facts_of == run.learners && run.facts_groups == run.groups && run.facts.size() == learners.size())
        return;
    run.facts.clear();
    run.facts.reserve(learners.size());
    // Equal texts share one copy: each list hands them on once a learner.
    QSet<QString> texts;
    const auto shared = [&texts](const QString& text) { return *texts.insert(text.trimmed()); };
    for (const mark_list_learner& l : learners) {
        mark_list_run::learner_facts f;
        f.number = leading_number(l.cell(ml_admission));
        // The number goes through single precision, here and again at the allocation lookup in
        // build_mark_list, so both work on the same number. Whole numbers up to 16777216 pass
        // unchanged; 16777217 becomes 16777216.
        f.key = admission_key(static_cast<double>(static_cast<float>(f.number)));
        f.language = shared(l.cell(ml_language));
        f.class_code = shared(l.cell(ml_class));
        f.gender = shared(l.cell(ml_gender));
        // For example "M:A", the text of the gender and language column.
        f.gender_language = shared(f.gender + u':' + f.language);
        run.facts.push_back(std::move(f));
    }
    run.facts_of = run.learners;
    run.facts_groups = run.groups;
    // The slots are held by the learner's place in the facts. Clearing the code makes
    // start_subject_slots drop those that belonged to the earlier learners.
    run.slots_code.clear();
}

// The learner's marks record of the key: from the run's copy of the mark file, else read from
// the file (a blank one appended when the learner has none); none when that fails.
const marks_record* run_marks_record(mark_list_run& run, const QString& key)
{
    auto& file = keys::PNTDTA;
    // Read at the first call. A file that is not open leaves an empty copy, which sends the
    // lookups below to mark_record_for.
    if (!run.marks)
        run.marks = file.is_open() ? file.read_all_records() : std::vector<marks_record>();
    // Record numbers count from 1. A record appended after the copy was made lies beyond its end
    // and is therefore read from the file.
    const int n = mark_record_number(key);
    if (n > 0 && n <= static_cast<int>(run.marks->size()))
        return &(*run.marks)[static_cast<std::size_t>(n - 1)];
    // This points at the file's one record buffer, so the caller must finish with it before the
    // buffer is filled again. Records from the run's copy have no such limit.
    return mark_record_for(key, true) ? &file.record : nullptr;
}

// Place -2 says that the learner has not been looked up yet. learner_slots_of compares all three
// slots with this value before it searches, and find_post_learners passes over any negative place.
constexpr subject_slot slot_not_found{-2, 0};
constexpr subject_slots slots_not_found{slot_not_found, slot_not_found, slot_not_found};

// The run's slots start afresh for a subject other than the last list's.
void start_subject_slots(mark_list_run& run, const subject_query& query)
{
    // The found post learners go together with the slots, since they are derived from them and
    // would otherwise send a post list to the learners of another subject.
    if (run.slots_code != query.code || run.slots.size() != run.facts.size()) {
        run.slots_code = query.code;
        run.slots.assign(run.facts.size(), slots_not_found);
        run.post_learners_found = false;
        run.post_learners.clear();
    }
}

// After a walk of every learner: the learners of each post hash among the slots found. A
// learner whose slots were not looked at was passed over for what it is (language, gender),
// which every list of the run passes over alike.
void find_post_learners(mark_list_run& run)
{
    run.post_learners.clear();
    for (std::size_t at = 0; at < run.slots.size(); ++at) {
        for (const subject_slot& slot : run.slots[at]) {
            if (slot.place < 0)
                continue;
            std::vector<std::size_t>& learners = run.post_learners[slot.post_hash];
            // Learners are visited in rising order, so comparing with the last entry is enough to
            // list a learner once when two of its slots have the same post.
            if (learners.empty() || learners.back() != at)
                learners.push_back(at);
        }
    }
    run.post_learners_found = true;
}

// The learner's slots of the run's subject, found once a subject.
const subject_slots& learner_slots_of(mark_list_run& run, std::size_t at, const subject_query& query)
{
    subject_slots& slots = run.slots[at];
    if (slots == slots_not_found) {
        // The allocation must already be known, as it is used as an index here. build_mark_list
        // fills it in before it asks for the slots.
        const int place = run.facts[at].allocation;
        slots = subject_slots_of(run.groups->learner_allocations[static_cast<std::size_t>(place)], query);
    }
    return slots;
}

// The slot of chooser row i, 99 for the year and promotion marks.
int slot_of_row(int i)
{
    // The chooser has two rows more than there are slots, one on each side of the last cycle's
    // row. With cycle_count 5, rows 1 to 4 are slots 1 to 4, row 5 is the year mark (99), row 6 is
    // slot 5, row 7 is the promotion mark (99), and row 8 is slot 6.
    const int cc = cycle_count;
    if (i < cc)
        return i;
    if (i == cc || i == cc + 2)
        return merged_slot;
    if (i == cc + 1)
        return cc;
    return i - 2;
}

// Where chooser row i takes its mark, and its level and comments.
std::pair<int, int> sources_of_row(int i, bool third_block)
{
    // With cycle_count 5, row 5 takes its mark from element 21 and its level and comments from
    // element 4, and row 7 takes them from 22 and 5. For a third-block subject nothing is worked
    // out: row 5 reads element 5 and row 7 reads element 7 for both.
    const int cc = cycle_count;
    if (i < cc)
        return {i, i};
    if (i == cc)
        return third_block ? std::pair{cc, cc} : std::pair{year_mark_element, cc - 1};
    if (i == cc + 1)
        return {cc, cc};
    if (i == cc + 2)
        return third_block ? std::pair{cc + 2, cc + 2} : std::pair{promotion_mark_element, cc};
    return {i - 2, i - 2};
}

// A stored text as field_text reads it, without decoding what it drops: no trailing blanks,
// nothing when blank or when its first byte is 0.
QString stored_text(const char* bytes, std::size_t size)
{
    std::size_t end = size;
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    if (end == 0 || bytes[0] == 0)
        return QString();
    return decode_fixed_text(bytes, end);
}

// One element of a learner's marks as a list prints it: a plain number (blanks, then digits
// with at most one point) by its number alone, any other by its text.
struct element_mark {
    QString text;
    double number = 0;
    bool plain = false;
};

bool plain_number(QStringView text)
{
    // Accepts " 45", "4.5" and "45."; refuses "", ".", "-5", and "4 5", where a blank follows a
    // digit. Callers strip trailing blanks first, because one would make the text fail.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

element_mark read_element_mark(const fixed_text<5>& field, bool as_text)
{
    // A blank field, or one whose first byte is 0, returns this default: not plain and with empty
    // text, which is later taken as no mark.
    element_mark m;
    const char* bytes = field.bytes.data();
    std::size_t end = field.bytes.size();
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    if (end == 0 || bytes[0] == 0)
        return m;
    // The digits are ASCII, so a plain number's bytes are its characters.
    std::array<char16_t, 5> chars{};
    // The cast keeps bytes above 127 from turning negative. They become characters that
    // plain_number refuses, so such a field is decoded as text.
    for (std::size_t k = 0; k < end; ++k)
        chars[k] = static_cast<unsigned char>(bytes[k]);
    const QStringView view(chars.data(), static_cast<qsizetype>(end));
    if (!as_text && plain_number(view)) {
        m.plain = true;
        // Digits alone (nearly every mark) are the whole number they spell, as leading_number
        // reads them.
        int whole = 0;
        // " 45" skips the blank, then gives 4 and 45. "4.5" meets the point, sets -1 and leaves
        // the reading to leading_number. Five digits at most cannot overflow an int.
        for (std::size_t k = 0; k < end; ++k) {
            const char c = bytes[k];
            if (c == '.') {
                whole = -1;
                break;
            }
            if (c != ' ')
                whole = whole * 10 + (c - '0');
        }
        m.number = whole >= 0 ? whole : leading_number(view);
        return m;
    }
    m.text = decode_fixed_text(bytes, end);
    return m;
}

// A year or promotion mark read from its text: the list's decimals, plain numbers by their
// number.
element_mark computed_mark(const QString& computed, int decimals, bool as_text)
{
    element_mark m;
    const double number = leading_number(computed);
    // A whole mark below 1000 prints as its digits, which read back as itself.
    if (!as_text && number >= 0 && number < 1000 && number == std::trunc(number)) {
        m.plain = true;
        m.number = number + 0.0; // as "0" reads, never -0
        return m;
    }
    // Other numbers are first written with the list's decimals and then read back, so that sums
    // and symbols work with the number the list shows. A negative one fails plain_number because
    // of its sign and goes on as text.
    const QString text = fixed_decimals(number, decimals);
    if (!as_text && plain_number(text)) {
        m.plain = true;
        m.number = leading_number(text);
    } else {
        m.text = text;
    }
    return m;
}

// The printed value of a mark that counts, from its number; `as_stored` is what a percentage
// keeps when the subject has no total.
slot_mark counted_mark(double number, int subject_total, int column_total, int decimals, bool with_percentage,
                       const QString& as_stored)
{
    slot_mark v;
    v.counted = true;
    v.mark = fixed_decimals(number, decimals);
    // A fraction is read back from its printed text, so that the column's sum agrees with the
    // marks on the page.
    v.mark_number = number == std::trunc(number) ? number : leading_number(v.mark);
    v.percentage = as_stored;
    if (!with_percentage)
        return v;
    // Two steps: first the percentage of the subject total, then its share of the column total. A
    // mark of 30 out of 50 gives 60, and in a column that counts 40 it becomes 60 / 100 * 40 = 24.
    // The second step starts from the already formatted percentage.
    if (subject_total != 0)
        v.percentage = fixed_decimals(number / subject_total * 100, decimals);
    // A percentage of zero, or one without a leading number, is left as it stands.
    if (leading_number(v.percentage) > 0)
        v.percentage = fixed_decimals(leading_number(v.percentage) / 100 * column_total, decimals);
    v.percentage_number = leading_number(v.percentage);
    return v;
}

} // namespace

// What learner_mark_values works out once a list rather than once a learner: where each
// printed column takes its mark, which elements of the record it reads, and the symbols of the
// rating scale's bands with their places in the spread.
struct learner_value_plan {
    struct column {
        int p = 0; // print position
        int c = 0; // grid column
        std::size_t mark_at = 0;
        int column_total = 0;
    };
    std::vector<column> columns;
    // Fields that no chosen column needs are not decoded; make_value_plan sets the flags once and
    // each learner's record is read by them.
    std::array<bool, 24> read{}; // elements read from the record (1 to 20)
    bool year_marks = false;
    // A column overwrites the level and comments of the one before: the last one's show.
    std::size_t rest_at = 0;
    bool rest_read = false;
    // Plain marks go by their number unless the list prints percentages of a subject without
    // a total, which keep the stored text.
    bool by_number = false;
    // With a total of 10 or more a mark's symbol is the first band holding its percentage.
    struct band {
        double lower = 0;
        double upper = 0;
        QString symbol;
        // Stays -1 for a symbol the spread has no column for: the learner's row still shows it,
        // but it is not counted in the spread.
        qsizetype spread_at = -1;
    };
    bool banded = false;
    std::vector<band> bands;
};

namespace {

learner_value_plan make_value_plan(const mark_list_run& run, const mark_list& list, bool third_block)
{
    learner_value_plan plan;
    // Sources beyond this limit are not read, so a column that names one prints blank.
    const int readable = std::min<int>(slot_count, 20);
    // The two rows added are those of the year and promotion marks.
    for (int i = 1; i <= slot_count + 2 && i < static_cast<int>(series_print_columns.size()); ++i) {
        const int p = series_print_columns[static_cast<std::size_t>(i)];
        if (p == 0)
            continue;
        const auto [mark_from, rest_from] = sources_of_row(i, third_block);
        // Grid columns 0 to 4 hold the row number, the learner's number and name, the class or
        // post, and the gender and language, so print position 1 falls in column 5.
        plan.columns.push_back({p, p + 4, static_cast<std::size_t>(mark_from),
                                series_percentages[static_cast<std::size_t>(i)]});
        if (mark_from >= 1 && mark_from <= readable)
            plan.read[static_cast<std::size_t>(mark_from)] = true;
        plan.year_marks =
            plan.year_marks || mark_from == year_mark_element || mark_from == promotion_mark_element;
        // The walk goes by chooser row, not by print position, so the level and comments come from
        // the last chosen row even when it prints further to the left.
        plan.rest_at = static_cast<std::size_t>(rest_from);
        plan.rest_read = rest_from >= 1 && rest_from <= readable;
    }
    plan.year_marks = plan.year_marks && !third_block;
    if (plan.year_marks) {
        // The year mark is worked out from all cycles, so they are read here whether or not they
        // print as columns.
        for (int n = 1; n <= std::min<int>(cycle_count, readable); ++n)
            plan.read[static_cast<std::size_t>(n)] = true;
    }
    // False for a third-block subject, so its marks are read as text and are never plain. The
    // callers of whole_mark_value_of rely on that.
    plan.by_number = !third_block && (run.list_subject_total != 0 || !list.percentages);
    plan.banded = run.list_subject_total >= 10;
    for (const rating_band& band : list.rating_scale) {
        const QString symbol = band.symbol.trimmed();
        plan.bands.push_back({band.lower, band.upper, symbol, run.symbols.indexOf(symbol)});
    }
    return plan;
}

bool same_scale(const std::vector<rating_band>& a, const std::vector<rating_band>& b)
{
    // The four-iterator form also compares the lengths, so a scale that is merely the beginning of
    // the other does not pass as equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const rating_band& x, const rating_band& y) {
        return x.symbol == y.symbol && x.lower == y.lower && x.upper == y.upper;
    });
}

// The run's values of whole marks start afresh when what they are worked out from changes.
void check_whole_marks(mark_list_run& run, const mark_list& list, int decimals)
{
    auto& basis = run.whole_marks_of;
    // The column total is missing here because whole_marks holds a separate table for each. The
    // symbols are included because the kept values store places in that list.
    if (basis && basis->subject_total == run.list_subject_total && basis->decimals == decimals &&
        basis->percentages == list.percentages && same_scale(basis->scale, list.rating_scale) &&
        basis->symbols == run.symbols)
        return;
    basis = mark_list_run::whole_marks_basis{run.list_subject_total, decimals, list.percentages, list.rating_scale,
                                             run.symbols};
    run.whole_marks.clear();
}

// What a mark prints as in a column, its symbol and its place in the spread.
mark_list_run::whole_mark_value column_value(const mark_list_run& run, const mark_list& list,
                                             const learner_value_plan& plan, const element_mark& m,
                                             int column_total, bool third_block, int decimals)
{
    mark_list_run::whole_mark_value w;
    w.known = true;
    // The stored text can be left empty for a plain mark: it would show only in percentages of a
    // subject without a total, and there make_value_plan turns plain marks off.
    w.shown = m.plain ? counted_mark(m.number, run.list_subject_total, column_total, decimals, list.percentages,
                                     QString())
                      : slot_mark_value(m.text, run.list_subject_total, column_total, third_block, decimals,
                                        list.percentages);
    const slot_mark& v = w.shown;
    // A mark that does not count keeps an empty symbol and takes no part in the spread.
    if (!v.counted)
        return w;
    if (plan.banded) {
        // As mark_symbol picks it: the percentage rounded to whole, the first band holding it.
        const double percentage = rounded_to(v.mark_number / (run.list_subject_total / 100.0), 0);
        for (const learner_value_plan::band& band : plan.bands) {
            if (band.lower <= percentage && percentage <= band.upper) {
                w.symbol = band.symbol;
                w.spread_at = band.spread_at;
                break;
            }
        }
    } else {
        // With a total below 10 the bands are not applied here; mark_symbol gets the mark, the
        // total and the whole scale and picks the symbol itself.
        value mark_value(v.mark_number);
        w.symbol = mark_symbol(mark_value, value(static_cast<double>(run.list_subject_total)), false,
                               list.rating_scale)
                       .text_or_empty()
                       .trimmed();
        w.spread_at = run.symbols.indexOf(w.symbol);
    }
    return w;
}

// The value of a whole mark below 1000 from the run's, worked out at its first use.
const mark_list_run::whole_mark_value& whole_mark_value_of(mark_list_run& run, const mark_list& list,
                                                           const learner_value_plan& plan, const element_mark& m,
                                                           int column_total, int decimals)
{
    // Columns with the same total share one table of 1000 values, indexed by the mark.
    auto column = std::find_if(run.whole_marks.begin(), run.whole_marks.end(),
                               [column_total](const auto& kept) { return kept.first == column_total; });
    if (column == run.whole_marks.end()) {
        run.whole_marks.emplace_back(column_total, std::vector<mark_list_run::whole_mark_value>(1000));
        column = std::prev(run.whole_marks.end());
    }
    // The number is the index, so it must be whole and from 0 to 999. learner_mark_values tests
    // this before calling.
    mark_list_run::whole_mark_value& w = column->second[static_cast<std::size_t>(m.number)];
    if (!w.known)
        w = column_value(run, list, plan, m, column_total, false, decimals);
    return w;
}

} // namespace

slot_mark slot_mark_value(const QString& stored, int subject_total, int column_total, bool third_block,
                          int decimals, bool with_percentage)
{
    // "*12" prints as an empty cell, while "A" prints as "A". Neither counts in the sums, the
    // symbols or the spread.
    const QString kept = stored.trimmed().startsWith(u'*') ? QString() : stored;
    if (third_block || no_mark(stored)) {
        slot_mark v;
        v.mark = kept;
        v.percentage = kept;
        return v;
    }
    return counted_mark(leading_number(stored), subject_total, column_total, decimals, with_percentage, kept);
}

void apply_heading_format(report_grid& grid, const QString& format)
{
    // The format sets both the number of columns and their headings: ">NR|<LEERDER" gives a
    // right-aligned "NR" and a left-aligned "LEERDER". A closing "|" adds one more column with an
    // empty heading. A "|" inside a heading would shift all columns after it.
    const QStringList segments = format.split(u'|');
    grid.set_cols(static_cast<int>(segments.size()));
    if (grid.rows() < 1)
        grid.set_rows(1);
    grid.set_fixed_rows(1);
    for (int c = 0; c < static_cast<int>(segments.size()); ++c) {
        QString heading = segments[c];
        std::int16_t alignment = 1; // left
        if (!heading.isEmpty() && (heading[0] == u'<' || heading[0] == u'>' || heading[0] == u'^')) {
            alignment = heading[0] == u'>' ? grid_right_centre : heading[0] == u'^' ? grid_centre_centre : 1;
            heading.remove(0, 1);
        }
        grid.set_col_alignment(c, alignment);
        grid.set_text(0, c, heading);
    }
}

mark_list build_mark_list(mark_list_run& run, const QString& group, const QString& combination)
{
    const mark_list_choices& o = run.choices;
    mark_list list;
    const bool kzn = province_code == u"KN";
    const bool afrikaans_ui = ui_language_afrikaans;
    report_heading =
        in_list_language(run, "PUNTELYS : ", "MARK LIST : ") + print_grade_name + u'/' + working_year;

    // Pieces are appended in the order of the columns, and the column numbers used further on rely
    // on that. In KwaZulu-Natal the learner's name comes before the number, elsewhere after it;
    // either way five columns precede the first mark.
    QString format;
    if (kzn)
        format = in_list_language(run, ">NR|<LEERDER", ">NO|<LEARNER");
    else
        format = in_list_language(run, ">NR", ">NO");
    static const std::array<std::pair<const char*, const char*>, 5> number_pieces{
        {{"|>T.NR", "|>A.NO"},
         {"|<EKSAMEN NR", "|<EXAMINATION NO"},
         {"|<VERWYSING", "|<REFERENCE"},
         {"|<ID-NOMMER", "|<ID-NUMBER"},
         {"|", "|"}}};
    // Choice 4 has an empty heading instead of no column, so the positions after it stay put;
    // set_column_widths gives that column no width.
    const auto& number_piece = number_pieces[static_cast<std::size_t>(std::clamp(o.number_column, 0, 4))];
    format += in_list_language(run, number_piece.first, number_piece.second);
    format += kzn ? QStringLiteral("|^") : in_list_language(run, "|<LEERDER|^", "|<LEARNER|^");
    const bool post_list =
        o.grouping == mark_list_grouping::post_numbers || o.grouping == mark_list_grouping::post_combinations;
    const bool class_list = o.grouping == mark_list_grouping::class_numbers;
    // A list shows what its grouping does not already tell: a class list shows the post and a post
    // list the class. A list of the whole grade shows the post in the FET phase and the class
    // otherwise.
    const bool shows_post = class_list || (!post_list && is_fet_phase());
    format += shows_post ? in_list_language(run, "POS", "PST") : in_list_language(run, "KLS", "CLS");
    format += in_list_language(run, "|<G:T", "|<G:L");

    // The chosen columns by print position.
    std::array<QString, 24> names;
    std::array<QString, 24> percentages;
    list.chosen_column_count = 0;
    for (std::size_t i = 1; i < series_print_columns.size(); ++i) {
        // Positions must run from 1 without gaps, since the count of chosen columns is used below
        // as the last position. The chooser numbers them that way on OK.
        const int p = series_print_columns[i];
        if (p <= 0 || p > 23)
            continue;
        names[static_cast<std::size_t>(p)] = series_print_names[i].trimmed();
        percentages[static_cast<std::size_t>(p)] = QString::number(series_percentages[i]);
        ++list.chosen_column_count;
        list.column_slot_map[static_cast<std::size_t>(p)] = slot_of_row(static_cast<int>(i));
    }
    const int n = list.chosen_column_count;
    // Three columns are added after the symbols: third from the end the number of symbols counted,
    // then the sum of marks (turned into an average when printed), last the grade average. They
    // are addressed from the end because the number of symbols varies.
    apply_heading_format(list.spread, run.spread_base_format + QStringLiteral("|^TOT|") +
                                          in_list_language(run, "^GEM %|^GG %", "^AVE %|^GA %"));
    list.spread.set_rows(n + 1);
    for (int p = 1; p <= n; ++p)
        list.spread.set_text(p, 0, pad_centre(value(names[static_cast<std::size_t>(p)]), 5));
    // A column whose total is not 100 prints the list in percentages.
    list.percentages = o.percentages;
    for (int k = 1; k <= n; ++k) {
        const QString& pct = percentages[static_cast<std::size_t>(k)];
        format += QStringLiteral("|>") + names[static_cast<std::size_t>(k)];
        if (pct != u"100") {
            format += u'(' + pct + u')';
            list.percentages = true;
        }
    }
    // Each optional heading and its step of `next` belong together. With 3 mark columns, levels
    // and the learner symbol, the level stands in column 8, the symbol in 9 and the key in 10.
    // Options that are off leave their column number as it was, and later code tests for that.
    int next = 5 + n;
    if (o.levels) {
        format += in_list_language(run, "|^VLK", "|^LVL");
        list.level_column = next++;
    }
    if (o.multi_assessment || o.components || o.assessment_comments) {
        format += in_list_language(run, "|^AK1", "|^AC1");
        list.comment_column = next++;
    }
    if (o.multi_assessment) {
        format += afrikaans_ui ? QStringLiteral("|^AK2|^AK3|^AK4") : QStringLiteral("|^AC2|^AC3|^AC4");
        next += 3;
    }
    if (o.learner_symbol) {
        format += QStringLiteral("|^SMB");
        list.symbol_column = next++;
    }
    if (o.iq) {
        format += afrikaans_ui ? QStringLiteral("|<IK") : QStringLiteral("|<IQ");
        list.iq_column = next++;
    }
    if (o.control_column) {
        format += QStringLiteral("|<TOT");
        list.control_column = next++;
    }
    // The closing "|" makes the last column, which holds the sort key. It prints with no width.
    format += u'|';
    list.key_column = next;
    apply_heading_format(list.grid, format);
    // Read once a run and once a subject, as the marks are.
    if (!run.rating_scale)
        run.rating_scale = read_rating_scale();
    if (!run.weighting || run.weighting_code != run.subject_code) {
        run.weighting = read_subject_weighting(run.subject_code);
        run.weighting_code = run.subject_code;
    }
    list.rating_scale = *run.rating_scale;
    list.weighting = *run.weighting;
    // One pair for each grid column: the number of marks counted and their sum.
    list.column_statistics.assign(static_cast<std::size_t>(list.grid.cols()), {0, 0});

    const int number_col = kzn ? 2 : 1;
    const int name_col = kzn ? 1 : 2;
    const QString interface_language = afrikaans_ui ? QStringLiteral("A") : QStringLiteral("E");
    const std::vector<mark_list_learner>& learners = *run.learners;
    fill_learner_facts(run);
    const subject_query query = make_subject_query(o.grouping, run.subject_code, group, combination);
    // Must follow fill_learner_facts, because the slots get one entry for each of its facts.
    start_subject_slots(run, query);
    const QString class_group = group.trimmed();
    const QString key_code = trim_blanks(run.subject_code);
    // A post list (not a class list, whose walk leaves other classes' learners unlooked at)
    // walks only the learners of its post once the subject's slots are all found.
    const bool by_post = o.grouping == mark_list_grouping::post_numbers ||
                         o.grouping == mark_list_grouping::post_combinations;
    // A post list with an empty group, chosen by combination alone, has no post to look up and
    // walks all the learners.
    const bool own = by_post && run.post_learners_found && !query.group.isEmpty();
    std::span<const std::size_t> own_learners;
    if (own) {
        if (const auto found = run.post_learners.find(query.group_hash); found != run.post_learners.end())
            own_learners = found->second;
    }
    const std::size_t walked = own ? own_learners.size() : learners.size();
    progress_scope progress(std::max<int>(static_cast<int>(walked), 1));
    // Counts listed learners only, so those passed over leave no gap in the printed numbering.
    int running = 0;
    for (std::size_t w = 0; w < walked; ++w) {
        const std::size_t at = own ? own_learners[w] : w;
        const mark_list_learner& l = learners[at];
        mark_list_run::learner_facts& facts = run.facts[at];
        progress_step();
        // The learner walked is a local: nothing the list calls reads the program's current
        // learner or language, so the run leaves both as the user had them.
        const QString& language = facts.language;
        const QString& class_code = facts.class_code;
        const QString& gender = facts.gender;
        if (class_list && class_code != class_group)
            continue;
        // Any language other than the interface's counts as the other one, a blank included.
        if (!o.interface_language_learners && language == interface_language)
            continue;
        if (!o.other_language_learners && language != interface_language)
            continue;
        // A gender that is none of "M", "V" and "F" is dropped by neither test.
        if (!o.male && gender == u"M")
            continue;
        if (!o.female && (gender == u"V" || gender == u"F"))
            continue;
        QString iq_text;
        if (o.iq) {
            const std::array<QString, 3> iq{l.cell(ml_iq_verbal).trimmed(),
                                            l.cell(ml_iq_non_verbal).trimmed(),
                                            l.cell(ml_iq_total).trimmed()};
            iq_text = iq[0] + u':' + iq[1] + u':' + iq[2];
            for (std::size_t k = 0; k < 3; ++k) {
                const double v = leading_number(iq[k]);
                if (!iq[k].isEmpty() && v > 50 && v < 200) {
                    list.iq_sums[k] += v;
                    ++list.iq_counts[k];
                }
            }
        }
        if (facts.allocation < 0)
            facts.allocation = learner_allocation_place(*run.groups, static_cast<double>(static_cast<float>(facts.number)));
        const subject_status status = learner_subject_status(
            run.groups->learner_allocations[static_cast<std::size_t>(facts.allocation)],
            learner_slots_of(run, at, query), query);
        if (!status.found())
            continue;
        ++running;
        // The heading is row 0, so the first learner lands in row 1; the row count before growing
        // is the new row's index.
        const int row = list.grid.rows();
        list.grid.set_rows(row + 1);
        // The row numbers below 1000 share their texts.
        list.grid.set_text(row, 0, fixed_decimals(running, 0));
        list.grid.set_text(row, list.key_column, l.cell(ml_sort_key));
        static const std::array<mark_list_column, 4> number_cells{ml_admission, ml_examination, ml_reference,
                                                                  ml_identity};
        if (o.number_column >= 0 && o.number_column < 4)
            list.grid.set_text(row, number_col,
                               l.cell(number_cells[static_cast<std::size_t>(o.number_column)]).trimmed());
        // Without names the row still has its number, marks and sort key, so it can be ordered
        // like any other.
        if (!o.no_names) {
            list.grid.set_text(row, name_col, l.cell(ml_printed_name).trimmed());
            list.grid.set_text(row, 3, shows_post ? status.post : class_code);
            list.grid.set_text(row, 4, facts.gender_language);
        }
        // As marks_key_of makes it, in one allocation.
        QString key;
        key.reserve(facts.key.size() + 1 + key_code.size());
        key.append(facts.key).append(u':').append(key_code);
        if (const marks_record* marks = run_marks_record(run, key))
            learner_mark_values(run, list, row, *marks, status.block3 != -1, !o.blank_list);
        ++list.learner_rows;
        int last = row;
        // Each learner is followed by a line for every task. Learner rows then no longer stand
        // together, which is why order_learner_rows leaves such a list alone. `last` ends on the
        // last of these lines, where the IQ text goes.
        if (o.components) {
            for (const QString& task : run.task_names) {
                last = list.grid.rows();
                list.grid.set_rows(last + 1);
                list.grid.set_text(last, 2, QStringLiteral("     ") + task);
                list.grid.cell(last, 5).back_colour = static_cast<std::int32_t>(grid_shade_colour);
            }
        }
        if (o.iq)
            list.grid.set_text(last, list.iq_column, iq_text);
    }
    // Only a walk of all the learners may record this. After a class list, or a walk of one post,
    // slots not yet looked at would be taken as settled and later post lists would miss learners.
    if (!own && !class_list && !run.post_learners_found)
        find_post_learners(run);
    // Has to come after the last learner, and before print_symbol_spread, which reads these
    // numbers back from the cell texts.
    write_spread_texts(list);
    return list;
}

void write_spread_texts(mark_list& list)
{
    for (std::size_t row = 0; row < list.spread_numbers.size(); ++row) {
        const std::vector<double>& cells = list.spread_numbers[row];
        for (std::size_t col = 0; col < cells.size(); ++col) {
            const double n = cells[col];
            // Cells nothing was added to keep their text, such as the column names written in
            // build_mark_list.
            if (std::isnan(n))
                continue;
            // Counts and sums of whole marks are whole: their text needs no general formatting.
            const bool whole = std::fabs(n) < 1e15 && n == std::trunc(n);
            list.spread.set_text(static_cast<int>(row), static_cast<int>(col),
                                 whole ? QString::number(static_cast<qint64>(n)) : double_text(n));
        }
    }
}

void learner_mark_values(mark_list_run& run, mark_list& list, int row, const marks_record& marks,
                         bool third_block, bool write)
{
    const mark_list_choices& o = run.choices;
    const int d = o.decimals ? 1 : 0;
    // Learners of one list can differ in whether the subject is third-block, so the list holds a
    // plan for each case, made when the first such learner appears.
    auto& held_plan = list.value_plans[third_block ? 1 : 0];
    if (!held_plan) {
        held_plan = std::make_shared<const learner_value_plan>(make_value_plan(run, list, third_block));
        check_whole_marks(run, list, d);
    }
    const learner_value_plan& plan = *held_plan;

    std::array<element_mark, 24> element;
    for (std::size_t at = 1; at <= 20; ++at) {
        if (plan.read[at])
            element[at] = read_element_mark(marks.PD_PNT[at], !plan.by_number);
    }
    if (plan.year_marks) {
        // The cycles' marks as the year mark reads them: a plain number as itself.
        std::array<std::optional<double>, 24> cycles{};
        const int n = std::min<int>(cycle_count, 23);
        for (int at = 1; at <= n; ++at) {
            const element_mark& m = element[static_cast<std::size_t>(at)];
            if (m.plain) {
                cycles[static_cast<std::size_t>(at)] = m.number;
            } else {
                // A text that is no mark leaves the cycle empty instead of 0, so the year mark can
                // tell a missing mark from a zero.
                const value v(m.text);
                if (!is_no_mark(v))
                    cycles[static_cast<std::size_t>(at)] = mark_number(v);
            }
        }
        // weighted_year_mark hands its results back through these shared texts. Clearing them
        // first keeps the previous learner's marks from showing for a learner who gets none.
        year_mark_text.clear();
        promotion_mark_text.clear();
        weighted_year_mark(std::span<const std::optional<double>>(cycles.data(), static_cast<std::size_t>(n) + 1),
                           run.subject_code, list.weighting);
        if (!year_mark_text.trimmed().isEmpty())
            element[year_mark_element] = computed_mark(year_mark_text, d, !plan.by_number);
        if (!promotion_mark_text.trimmed().isEmpty())
            element[promotion_mark_element] = computed_mark(promotion_mark_text, d, !plan.by_number);
    }
    // A blank list shows no marks, so its spread takes none either.
    if (!write || plan.columns.empty())
        return;
    const int sum_col = list.spread.cols() - 2;
    const int count_col = list.spread.cols() - 3;
    // Lives outside the loop because `w` may refer to it for the rest of a round.
    mark_list_run::whole_mark_value other;
    for (const learner_value_plan::column& column : plan.columns) {
        const int p = column.p;
        const int c = column.c;
        const element_mark& m = element[column.mark_at];
        // Nearly every mark is a whole one below 1000 (a plain mark is never a third block's).
        const bool whole = m.plain && m.number >= 0 && m.number < 1000 && m.number == std::trunc(m.number);
        if (!whole)
            other = column_value(run, list, plan, m, column.column_total, third_block, d);
        const mark_list_run::whole_mark_value& w =
            whole ? whole_mark_value_of(run, list, plan, m, column.column_total, d) : other;
        const slot_mark& v = w.shown;
        // The spread adds up the marks themselves, also in a list of percentages;
        // print_symbol_spread turns the sum into a percentage of the subject total.
        if (v.counted && sum_col > 0 && p < list.spread.rows())
            add_to_spread(list, p, sum_col, v.mark_number);
        // A third-block subject prints what is stored in either mode.
        list.grid.set_text(row, c, list.percentages && !third_block ? v.percentage : v.mark);
        if (!v.counted)
            continue;
        auto& stats = list.column_statistics[static_cast<std::size_t>(c)];
        stats[0] += 1;
        // The column's sum follows what the cells show, so the average line is in the same unit as
        // the marks above it.
        stats[1] += list.percentages ? v.percentage_number : v.mark_number;
        // There is one symbol column for all the marks, so the last column that counts, in chooser
        // order, leaves its symbol there.
        if (list.symbol_column >= 0)
            list.grid.set_text(row, list.symbol_column, w.symbol);
        // Column 0 of the spread holds the names, so the symbol at place j is counted in column j
        // + 1.
        const qsizetype j = w.spread_at;
        if (!w.symbol.isEmpty() && j >= 0 && p < list.spread.rows()) {
            add_to_spread(list, p, static_cast<int>(j) + 1, 1);
            add_to_spread(list, p, count_col, 1);
        }
    }
    const std::size_t rest = plan.rest_at;
    if (list.level_column >= 0)
        list.grid.set_text(row, list.level_column,
                           plan.rest_read ? stored_text(marks.PD_P_S[rest].bytes.data(), marks.PD_P_S[rest].bytes.size())
                                          : QString());
    if (list.comment_column >= 0) {
        std::array<QString, 4> comments;
        if (plan.rest_read) {
            // The record numbers its comments from 1. Line ends are taken out so that a comment
            // stays on one line of its cell.
            for (std::size_t k = 1; k <= 4; ++k) {
                const auto& field = marks.PD_FE[rest][k];
                comments[k - 1] = stored_text(field.bytes.data(), field.bytes.size());
                comments[k - 1].remove(u'\r').remove(u'\n');
            }
        }
        list.grid.set_text(row, list.comment_column, comments[0]);
        // These go into the three columns headed AK2 to AK4 (AC2 to AC4), directly right of the
        // first comment.
        if (o.multi_assessment) {
            for (int k = 1; k <= 3; ++k)
                list.grid.set_text(row, list.comment_column + k, comments[static_cast<std::size_t>(k)]);
        }
    }
}

QString group_description(const mark_list_run& run, const QString& group, const QString& combination)
{
    const QString g = group.trimmed();
    // A blank group gives no description, even when there is a combination.
    if (g.isEmpty())
        return QString();
    if (run.choices.grouping == mark_list_grouping::class_numbers)
        return group + u' ' + class_name_of(group);
    QString text = group;
    const QString post = pad_left(value(g), 3);
    for (std::size_t i = 0; i < run.post_codes.size(); ++i) {
        // A code matches either as stored in three places ("  7") or trimmed ("7"). The names lie
        // parallel to the codes, so the index of one serves the other; without a match the group's
        // own text is used.
        if (run.post_codes[i].text == post || run.post_codes[i].text.trimmed() == g) {
            text = run.post_names.value(static_cast<qsizetype>(i)).replace(u':', QStringLiteral(" : "));
            break;
        }
    }
    if (run.choices.grouping == mark_list_grouping::post_combinations)
        text += QStringLiteral(" (") + combination + u')';
    return text;
}

namespace {

void set_column_widths(const mark_list_run& run, mark_list& list)
{
    const mark_list_choices& o = run.choices;
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    const int cols = list.grid.cols();
    // One share of the page width, from which the others are derived. At 100 characters and 12
    // columns without IQ it is 98 * 120 / 14 = 840, which makes the name column 2940 and the class
    // column 420 wide.
    const double u = (p.scale_width() - 2) * 120 / (cols + (o.iq ? 3 : 2));
    const bool kzn = province_code == u"KN";
    const int number_col = kzn ? 2 : 1;
    const int name_col = kzn ? 1 : 2;
    const auto set = [&](int col, double width) { list.grid.set_col_width(col, round_half_even(width)); };
    // All columns get the plain share first and the special ones are set again after it, so these
    // calls must stay in this order.
    for (int c = 0; c < cols; ++c)
        set(c, u);
    set(0, u / 2);
    set(number_col, o.number_column == 4                             ? 0
                    : (o.number_column == 1 || o.number_column == 3) ? u * 1.5
                                                                     : u / 1.5);
    set(name_col, u * 3.5);
    set(3, u / 2);
    set(4, o.gender_language_column ? u / 3 : 0);
    // With six columns, column 5 is itself the key column, which is hidden next.
    if (cols > 6)
        set(5, u * 0.65);
    set(cols - 1, 0);
}

void add_extra_lines(const mark_list_run& run, mark_list& list)
{
    report_grid& g = list.grid;
    if (run.choices.statistics_lines) {
        // Adds a shaded row of half height, then the number of marks, their sum and their average.
        // Marks of 40, 55 and 60 give 3, 155.0 and 51.7.
        const int first = g.rows();
        g.set_rows(first + 4);
        shade_grid_cells(g, first, 0, g.cols() - 1, false);
        g.set_row_height(first, g.row_height(first) / 2);
        for (int c = 5; c < g.cols() - 1; ++c) {
            const auto& stats = list.column_statistics[static_cast<std::size_t>(c)];
            // Spares the division by zero; a column whose marks add up to 0 is left blank as well.
            if (stats[0] == 0 || stats[1] == 0)
                continue;
            g.set_text(first + 1, c, double_text(stats[0]));
            g.set_text(first + 2, c, fixed_decimals(stats[1], 1));
            g.set_text(first + 3, c, fixed_decimals(stats[1] / stats[0], 1));
        }
        // The three averages print together as one text, so they appear only when each has at
        // least one value to divide by.
        if (run.choices.iq && list.iq_column >= 0 && list.iq_counts[0] > 0 && list.iq_counts[1] > 0 &&
            list.iq_counts[2] > 0) {
            QStringList averages;
            for (std::size_t k = 0; k < 3; ++k)
                averages << fixed_decimals(list.iq_sums[k] / list.iq_counts[k], 0);
            g.set_text(first + 3, list.iq_column, averages.join(u':'));
        }
    }
    if (run.choices.curriculum) {
        // The first of the three new rows stays empty as a gap.
        const int first = g.rows();
        g.set_rows(first + 3);
        g.set_text(first + 1, 2, in_list_language(run, "KURRIKULUM % AANGEBIED", "CURRICULUM % TAUGHT"));
        g.set_text(first + 2, 2, in_list_language(run, "KURRIKULUM % ASSESSEER", "CURRICULUM % ASSESSED"));
    }
}

// The learner rows in order of the key column (the printed name in KwaZulu-Natal).
void order_learner_rows(const mark_list_run& run, mark_list& list)
{
    report_grid& g = list.grid;
    // Task lines between the learners would be torn from them by sorting, so a list with
    // components keeps the order in which it was built.
    if (run.choices.components || g.rows() < 4 || list.learner_rows < 2)
        return;
    // The range ends at the last learner row, so the statistics and curriculum lines, already
    // added below, keep their places.
    g.sort_rows_by_text(1, list.learner_rows, province_code == u"KN" ? 1 : list.key_column);
}

void page_header(const QString& subtitle)
{
    QString title = report_heading;
    QString sub = subtitle;
    // Printing goes on at the line the header returns; without one the position stays where it is.
    if (const std::optional<double> line = print_page_header(title, sub))
        current_printer().set_current_y(*line);
}

// A full page: an empty line and ".../" with the next page's number, then a new page.
void continue_on_next_page()
{
    printer& p = current_printer();
    p.set_font({QStringLiteral("Lucida Console"), 10});
    p.new_line();
    p.set_current_x(print_page_width - 8);
    // Taken before the new page starts, so the foot of page 1 reads ".../2".
    p.print(QStringLiteral(".../") + QString::number(p.page() + 1));
    p.new_page();
    print_job_state[0] = -1;
}

grid_print_options list_print_options(const mark_list_choices& o, bool half_spacing)
{
    grid_print_options options;
    options.centre = true;
    options.tall_rows = o.double_spacing;
    // Half spacing is for the learner grid; the spread passes false and keeps its normal rows.
    options.short_rows = half_spacing && o.half_spacing;
    return options;
}

// A long rating scale gives the spread more columns than the page holds, and the last ones
// would be cut off at its right edge: all columns then narrow alike until the spread fits.
void fit_spread_to_page(report_grid& s)
{
    printer& p = current_printer();
    // Measured in twips, as the column widths are, and put back afterwards because the callers go
    // on in characters.
    const auto scale = p.saved_scale();
    p.set_scale(scale_mode::twips);
    // Each column prints with a cell margin on either side, and a character's room is kept at
    // both page edges.
    const double margin = p.orientation() == page_orientation::landscape ? 15 : 60;
    const double room = p.scale_width() - 240 - 2 * margin * s.cols();
    p.restore_scale(scale);
    double widths = 0;
    for (int c = 0; c < s.cols(); ++c)
        widths += s.col_width(c);
    // Without room left after the margins the factor below would be zero or negative, so the
    // widths then stay as they are.
    if (widths <= room || room <= 0)
        return;
    // With a room of 8360 and widths adding up to 10450 the factor is 0.8, and a column of 500
    // becomes 400. Rounding down keeps the total within the room.
    for (int c = 0; c < s.cols(); ++c)
        s.set_col_width(c, std::floor(s.col_width(c) * room / widths));
}

void print_symbol_spread(const mark_list_run& run, mark_list& list, const QString& subtitle)
{
    report_grid& s = list.spread;
    const int cols = s.cols();
    if (cols > 2) {
        for (int r = 1; r < s.rows(); ++r) {
            // Turns the sum of marks into an average percentage: a sum of 90 over 3 marks with a
            // total of 50 gives 90 / 3 / 50 * 100 = 60.0. The result replaces the sum in the same
            // cell, so this may run only once on a list.
            const double count = cell_number(s, r, cols - 3);
            if (count > 0 && run.list_subject_total > 0)
                s.set_text(
                    r, cols - 2,
                    fixed_decimals(cell_number(s, r, cols - 2) / count / run.list_subject_total * 100, 1));
            const int slot = list.column_slot_map[static_cast<std::size_t>(r)];
            if (slot != merged_slot && run.list_subject_total > 0) {
                // The lookup leaves its answer in the shared statistics, so it is read straight
                // after the call.
                subject_average_lookup(run.subject_code, value(static_cast<double>(slot)));
                s.set_text(r, cols - 1,
                           fixed_decimals(statistics.stat_average / run.list_subject_total * 100, 1));
            }
        }
    }
    if (!export_to_excel) {
        printer& p = current_printer();
        // Below four fifths of the page the spread moves to a new page with its own header;
        // otherwise it follows two lines under the learners. An export has no pages and skips
        // both.
        if (p.current_y() > 0.8 * p.scale_height()) {
            continue_on_next_page();
            page_header(subtitle);
        } else {
            p.set_current_y(p.current_y() + 2);
        }
    }
    fit_spread_to_page(s);
    print_grid(s, list_print_options(run.choices, false));
}

// The closing lines' face: 10 points, smaller when the widest line (text ending at the last
// column) would pass the page's right edge, as the English line to column 110 does on a
// portrait page.
void set_closing_font(printer& p, int last_column, const QString& last_text)
{
    constexpr double size = 10;
    p.set_font({QStringLiteral("Lucida Console"), size});
    // Measured in the font just set: blanks up to the last column, then the text. If the room is
    // 0.87 of what is needed, 10 points become 8.7, brought down to the half point below, 8.5.
    const double needed = p.text_width(QString(last_column - 1, u' ') + last_text);
    const double room = p.scale_width() - p.text_width(QStringLiteral(" "));
    if (needed > room && needed > 0)
        p.set_font_size(std::floor(size * room / needed * 2) / 2);
}

void print_closing_lines(const mark_list_run& run, const QString& description)
{
    printer& p = current_printer();
    const QString rule(20, u'_');
    // The columns and texts given here are those of the widest lines printed below. Whoever moves
    // a line further right must change them too, or it may run off the page.
    if (run.language == u"A")
        set_closing_font(p, 102, rule);
    else
        set_closing_font(p, 110, QStringLiteral("AVERAGE  ") + rule);
    const auto down = [&p](int rows) { p.set_current_y(p.current_y() + rows); };
    // Prints without ending the line, so several pieces share one row until `down` moves on.
    const auto at = [&p](int column, const QString& text) {
        p.tab(column);
        p.print(text, false);
    };
    down(2);
    if (run.language == u"A") {
        at(5, QStringLiteral("TOTALE : LEERDERS"));
        at(35, rule);
        down(2);
        at(5, QStringLiteral("PUNTE  "));
        at(35, rule);
        at(72, QStringLiteral("GEMIDDELD"));
        at(102, rule);
        down(2);
        at(5, description);
        at(102, rule);
        down(2);
        at(5, QStringLiteral("GEKONTROLEER DEUR"));
        at(102, rule);
    } else {
        at(5, QStringLiteral("TOTAL : LEARNERS  ") + rule);
        at(70, QStringLiteral("MARKS  ") + rule);
        at(110, QStringLiteral("AVERAGE  ") + rule);
        down(3);
        at(5, description);
        at(40, rule);
        at(70, QStringLiteral("CHECKED BY"));
        at(110, rule);
    }
    down(2);
    p.set_current_x(0);
    print_page_footer(0, false);
}

} // namespace

void print_built_mark_list(mark_list_run& run, mark_list& list, const QString& group,
                           const QString& combination)
{
    const QString description = group_description(run, group, combination);
    const QString subtitle =
        run.subject_name + QStringLiteral(" (") +
        (list.percentages ? QStringLiteral("100") : QString::number(run.list_subject_total)) +
        QStringLiteral(")  :  ") + description;
    // The list's pages are laid out first and drawn in one stretch after.
    const held_drawing one_stretch;
    // The widths also switch the printer to characters, the unit in which the vertical steps of
    // the later parts are given.
    set_column_widths(run, list);
    print_job_state[0] = -1;
    // Comes before the ordering, which can then leave these rows at the bottom by stopping at the
    // last learner.
    add_extra_lines(run, list);
    order_learner_rows(run, list);
    // Copied once all the rows are in and in order, so the kept grid matches the printed one. The
    // spread is not kept.
    if (run.kept_grids)
        run.kept_grids->push_back(list.grid);
    const grid_print_options options = list_print_options(run.choices, true);
    while (true) {
        page_header(subtitle);
        // print_grid returns false as long as rows remain. Each further round then begins with the
        // page header, on a new page unless the list is being exported.
        if (print_grid(list.grid, options))
            break;
        if (!export_to_excel)
            continue_on_next_page();
    }
    if (run.choices.symbol_spread)
        print_symbol_spread(run, list, subtitle);
    if (!export_to_excel)
        print_closing_lines(run, description);
}

int print_subject_mark_list(mark_list_run& run, const QString& group, const QString& combination)
{
    mark_list list = build_mark_list(run, group, combination);
    // A group without learners for the subject prints nothing, not even a header.
    if (list.learner_rows == 0)
        return 0;
    print_built_mark_list(run, list, group, combination);
    return list.learner_rows;
}

std::vector<planned_list> plan_mark_lists(const QList<int>& chosen_subjects, const QStringList& subject_codes,
                                          std::vector<std::array<QString, 3>> grid,
                                          const QStringList* ticked_groups, mark_list_grouping grouping)
{
    // A null pointer keeps all groups; an empty list drops them all.
    if (ticked_groups) {
        QSet<QString> ticked;
        for (const QString& key : *ticked_groups)
            ticked.insert(key.toCaseFolded());
        for (auto& row : grid) {
            // The key has the form of the ticked ones. Cells "ABC", "7" and "2" give "ABC" for the
            // whole grade, "ABC:  7:  2" for combinations and "ABC:  7" for the other groupings.
            // Case is ignored.
            QString key = row[0].trimmed();
            if (grouping != mark_list_grouping::whole_grade) {
                key += u':' + pad_left(value(row[1].trimmed()), 3);
                if (grouping == mark_list_grouping::post_combinations)
                    key += u':' + pad_left(value(row[2].trimmed()), 3);
            }
            // Clearing the subject cell drops the row, because the plan below takes no row with a
            // blank code. The grid is the function's own copy, so the window's stays whole.
            if (!ticked.contains(key.toCaseFolded()))
                row[0].clear();
        }
    }
    // Orders by the three cells as text, which puts a subject's groups in sequence; the order of
    // the subjects themselves comes from chosen_subjects.
    std::stable_sort(grid.begin(), grid.end());
    std::vector<planned_list> plan;
    QStringList done;
    for (int s : chosen_subjects) {
        const QString code = subject_codes.value(s).trimmed();
        // A code chosen at two places is planned once, under the first of them, and that place is
        // what the plan hands on as the subject.
        if (done.contains(code))
            continue;
        done << code;
        for (const auto& row : grid) {
            if (!code.isEmpty() && row[0].trimmed() == code)
                plan.push_back({s, row});
        }
    }
    return plan;
}

} // namespace tavro
