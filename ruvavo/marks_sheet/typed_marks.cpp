#include "ruvavo/marks_sheet/typed_marks.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QRegularExpression>

#include <cmath>

namespace tavro {

namespace {

// "##0.0": one decimal, halves away from zero. The small nudge keeps a typed 12.25 (a binary
// fraction a hair below) on the side the decimal text is on.
QString one_decimal(double x)
{
    const double scaled = std::round(x * 10 + (x >= 0 ? 1e-9 : -1e-9));
    return QString::number(scaled / 10, 'f', 1);
}

QString slot_field(const QString& text)
{
    return text.left(5).leftJustified(5, u' ');
}

bool printable(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// The whole text is one number; a mistyped letter must never be read as 0.
std::optional<double> whole_number(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// A marks file that another program replaced or deleted under the sheet is opened again with
// its index, so the sheet, refreshed, shows what the file now holds; the record numbers of the
// old file's index are never written into it.
void reopen_replaced_marks_file()
{
    if (last_write_error() != replaced_file_error)
        return;
    const float learner = current_learner_number;
    open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
    load_mark_index();
    current_learner_number = learner;
}

// The slot already holds the mark the new text stands for: the same text, or the same number
// to the one decimal the sheet keeps.
bool same_mark(const QString& stored, const QString& text)
{
    const QString old_mark = stored.trimmed();
    const QString new_mark = text.trimmed();
    if (old_mark == new_mark)
        return true;
    const std::optional<double> old_number = whole_number(old_mark);
    const std::optional<double> new_number = whole_number(new_mark);
    return old_number && new_number && one_decimal(*old_number) == one_decimal(*new_number);
}

} // namespace

int slot_of_column(marks_grid_kind kind, int column)
{
    const int n = cycle_count;
    if (column < 6 || column % 2 != 0)
        return 0;
    const int p = (column - 4) / 2;
    int slot = 0;
    if (p < n)
        slot = p;
    else if (p == n + 1)
        slot = n;
    else if (p > n + 2)
        slot = p - 2;
    if (slot > cycle_count + test_count || slot > 20)
        return 0;
    if (kind == marks_grid_kind::percentage && slot > n)
        return 0;
    return slot;
}

std::optional<QString> typed_mark_slot_text(marks_grid_kind kind, const QString& total, const QString& typed)
{
    if (!printable(typed))
        return std::nullopt;
    const double maximum = leading_number(total);
    if (maximum <= 0)
        return slot_field(typed);
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return slot_field(typed);
    const std::optional<double> v = whole_number(trimmed);
    const double limit = kind == marks_grid_kind::raw ? maximum : 100;
    if (!v || *v < 0 || *v > limit)
        return std::nullopt;
    // A percentage is kept as the raw mark it stands for, as the raw grid stores it.
    const double mark = kind == marks_grid_kind::raw ? *v : *v * maximum / 100;
    return slot_field(one_decimal(mark));
}

typed_mark_result store_typed_mark(marks_grid_kind kind, const QString& total, int slot, const QString& typed,
                                   double learner_number, const QString& subject_code)
{
    typed_mark_result result;
    const std::optional<QString> text = typed_mark_slot_text(kind, total, typed);
    if (!text || slot < 1 || slot > 20 || subject_code.trimmed().isEmpty()) {
        beep();
        return result;
    }
    result.status = typed_mark_status::not_stored;
    auto& marks = keys::PNTDTA;
    open_data_file_in(QStringLiteral("PNTDTA"), grade_year_path);
    const QString path = marks.is_open() ? open_file_path(marks.file_number)
                                         : join_suite_path(grade_year_path, QStringLiteral("pnt_dta_random.txt"));
    const unsigned said = write_failures_said();
    // No reason left over from an earlier write: a failure that gives none is said without one.
    set_last_write_error(0);
    bool unchanged = false;
    const QString key = marks_key_of(learner_number, subject_code);
    owned_change stored = owned_change::failed;
    // The index's record number is checked under the record's lock: a record that is no longer
    // the learner's (another workstation rebuilt the file) takes none of this learner's marks,
    // and the learner's own is found again.
    for (int tries = 0; tries < owner_finds; ++tries) {
        if (!mark_record_for_store(key) || marks.current_record < 1)
            break;
        stored = change_owned_record(
            marks, marks.current_record, [&](std::span<const char> record) { return is_mark_record_of(record, key); },
            [&](std::span<char>) {
                auto& mark = marks.record.PD_PNT[static_cast<std::size_t>(slot)];
                unchanged = same_mark(mark.get(), *text);
                if (!unchanged)
                    mark.set(*text);
            });
        if (stored != owned_change::not_owner)
            break;
        load_mark_index();
    }
    const bool written = stored == owned_change::changed;
    if (!written) {
        // The user typed it: whatever kept its record from being found, added or written (the
        // file left as it is, a record gone from under the index), it is said every time.
        if (write_failures_said() == said)
            report_failed_store(path);
        reopen_replaced_marks_file();
        return result;
    }
    result.status = unchanged ? typed_mark_status::unchanged : typed_mark_status::stored;
    result.slot_text = marks.record.PD_PNT[static_cast<std::size_t>(slot)].get();
    return result;
}

} // namespace tavro
