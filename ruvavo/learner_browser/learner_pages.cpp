/*
 * Collects one learner's entries from the shared data files, and the medical texts from the
 * learner table, as plain structures for the detail pages. The three file readers share a pattern:
 * open the file by key, return an empty result if it is not open, then scan the records from 1 for
 * the learner's number. Codes in the entries are then replaced by texts and points from the code
 * file or the browser's code lists. The records behind keys are shared buffers that the next read
 * overwrites, so what is needed later is copied out first.
 */
#include "ruvavo/learner_browser/learner_pages.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/extramural_record.h"
#include "common/records/learner_identity.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/browser_code_lists.h"

#include <QSet>
#include <QTextDocument>

#include <cmath>
#include <cstring>

namespace tavro {

namespace {

// The code's text of the language: the first is Afrikaans, the second English; a code typed in
// one language only shows that text in both.
QString code_text(const fixed_text<255>& afrikaans, const fixed_text<255>& english, bool in_afrikaans)
{
    const auto text = [](const fixed_text<255>& t) {
        return trim_trailing_blanks(field_text(value(t.get())));
    };
    const QString chosen = text(in_afrikaans ? afrikaans : english);
    // The test ignores blanks on both sides. When both languages are blank the result is simply
    // empty.
    return chosen.trimmed().isEmpty() ? text(in_afrikaans ? english : afrikaans) : chosen;
}

// A stored code as the whole number it names (half to even).
int code_number(float code)
{
    return to_int32(code);
}

// The entry of code n (entry n - 1), or nothing for a code without one.
const points_entry* entry_of(const QList<points_entry>& list, float code)
{
    // Code 1 is list[0]. Code 0, a negative code or one past the end gives null, and the caller
    // leaves its texts empty. The pointer leads into the list itself and lasts only as long as the
    // list is unchanged.
    const int n = code_number(code);
    if (n < 1 || n > list.size())
        return nullptr;
    return &list[n - 1];
}

} // namespace

// An entry whose code has no record is still listed, with empty texts and 0 points, so the totals
// are those of the rows returned.
behaviour_entries read_behaviour_entries(float learner_number, bool afrikaans)
{
    behaviour_entries entries;
    open_data_files(QStringLiteral("H_W"), grade_year_path);
    if (!keys::H_W.is_open())
        return entries;
    const int count = keys::H_W.record_count;
    for (int n = 1; n <= count; ++n) {
        // A failed read ends the scan, and the rows found so far are kept.
        if (!keys::H_W.read(n))
            break;
        const behaviour_record entry = keys::H_W.record;
        // Compared as floats without tolerance, which is exact for whole numbers up to 16,777,216.
        if (entry.hd_t_nr != learner_number)
            continue;
        behaviour_row row;
        row.date = entry.hd_datum;
        if (behaviour_code_record(code_number(entry.hd_rede))) {
            const behaviour_code_text_record& code = keys::HWK.record;
            row.reason = code_text(code.reason_text_1, code.reason_text_2, afrikaans);
            row.reason_points = code.reason_value;
            row.reason_letters = code.reason_short_code.get();
        }
        // This second lookup uses the same keys::HWK.record as the first, so the reason's texts
        // and points had to be copied into the row before it.
        if (behaviour_code_record(code_number(entry.hd_uitslag))) {
            const behaviour_code_text_record& code = keys::HWK.record;
            row.result = code_text(code.result_text_1, code.result_text_2, afrikaans);
            row.result_points = code.result_value;
        }
        entries.reason_total += row.reason_points;
        entries.result_total += row.result_points;
        entries.rows.push_back(row);
    }
    return entries;
}

std::vector<extramural_row> read_extramural_entries(float learner_number, bool afrikaans_lists)
{
    std::vector<extramural_row> rows;
    // The browser opened the file with the grade; a page opened after the marks sheet closed
    // every file opens it again.
    open_data_file_in(QStringLiteral("B_M"), grade_year_path);
    if (!keys::B_M.is_open())
        return rows;
    const browser_code_lists& lists = browser_lists();
    const QList<points_entry>& activities = afrikaans_lists ? lists.bmi_aktiwiteit : lists.bmi_activity;
    const QList<points_entry>& levels = afrikaans_lists ? lists.bmi_span : lists.bmi_team;
    QSet<QString> shown; // dupl_lys
    const int count = keys::B_M.record_count;
    for (int n = 1; n <= count; ++n) {
        if (!keys::B_M.read(n))
            break;
        // The raw bytes are copied into a record of its own type, so the layout of
        // extramural_record must match the file's and the buffer must hold at least its size.
        extramural_record entry;
        std::memcpy(&entry, keys::B_M.buffer().data(), sizeof entry);
        if (entry.learner_number != learner_number)
            continue;
        // The separators keep codes apart that would otherwise run together: activity 1 with level
        // 23 and activity 12 with level 3 give different keys. Six decimals keep the time part of
        // a day count.
        const QString key = QString::number(entry.date, 'f', 6) + u'|' +
                            QString::number(entry.activity_code) + u'|' + QString::number(entry.level_code);
        if (shown.contains(key))
            continue;
        // The first of several equal entries is the one shown, and row.record refers to that one.
        shown.insert(key);
        extramural_row row;
        row.record = n;
        row.date = entry.date;
        if (const points_entry* a = entry_of(activities, entry.activity_code)) {
            row.activity = a->name;
            row.activity_points = QString::number(a->points);
        }
        if (const points_entry* l = entry_of(levels, entry.level_code)) {
            row.level = l->name;
            row.level_points = QString::number(l->points);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<attendance_day> read_attendance_days(float learner_number, int year)
{
    std::vector<attendance_day> days;
    open_data_files(QStringLiteral("S_B"), grade_year_path);
    if (!keys::S_B.is_open())
        return days;
    const int count = keys::S_B.record_count;
    bool found = false;
    // Takes the first record with the learner's number. Unlike the other scans, a record that
    // cannot be read is passed over and the search goes on.
    for (int n = 1; n <= count && !found; ++n)
        found = keys::S_B.read(n) && keys::S_B.record.SD_T_NR == learner_number;
    if (!found)
        return days;
    const learner_attendance_record record = keys::S_B.record;
    const browser_code_lists& lists = browser_lists();
    static const QStringList absences = {"a", "l", "u", "s", "b", "e"};
    const QDate first_day(year, 1, 1);
    // Day d is index d of the record's arrays, and the date is d - 1 days after 1 January: day 32
    // is 1 February.
    for (int d = 1; d <= 366; ++d) {
        const QString mark = record.SD_JAAR[static_cast<std::size_t>(d)].get().trimmed();
        if (!absences.contains(mark))
            continue;
        const QDate date = first_day.addDays(d - 1);
        // Qt numbers Saturday 6 and Sunday 7; a mark on either is left out.
        if (date.dayOfWeek() >= 6)
            continue;
        attendance_day day{date, mark, {}, {}};
        const QString reason_mark = record.SD_TIPE[static_cast<std::size_t>(d)].get();
        // A dot stands for no reason. Otherwise the leading number counts from 1, so code 3 takes
        // entry 2 of both lists, and code 0 leaves reason and description empty.
        const int code = reason_mark == u"." ? 0 : truncate_to<int>(leading_number(reason_mark));
        if (code > 0) {
            day.reason = lists.sbi_rede.value(code - 1);
            day.description = lists.sbi_besk.value(code - 1);
        }
        days.push_back(day);
    }
    return days;
}

QString remark_plain_text(const QString& remark)
{
    // The Latin-1 copy serves only this test; the text itself is returned or converted from the
    // original string.
    if (!is_rtf(remark.toLatin1()))
        return remark;
    QTextDocument document;
    read_rtf_text(remark, document);
    return document.toPlainText();
}

medical_details read_medical_details(const data_control& ppl_dta)
{
    medical_details details;
    try {
        // Without the record's padding: a box full of blanks takes nothing more when typed in.
        for (const char* field : {"pd_dokter", "pd_dr_tele", "pd_dr_fnds", "pd_dr_f_nr"})
            details.boxes.append(trim_trailing_blanks(field_value_padded(ppl_dta, QLatin1String(field))));
        details.remark = remark_plain_text(field_value_padded(ppl_dta, QStringLiteral("px_mmo_mds")));
    } catch (const dbase_error&) {
        // The error may come after some boxes were appended. Replacing the list gives the page its
        // four entries in every case, and no half-read record.
        details.boxes = QStringList(4, QString());
        details.remark.clear();
    }
    return details;
}

} // namespace tavro
