/*
 * Writes the time-table files of a sample school, either from fixed data or from a roll of
 * learners. make_roll_timetable goes through the grades, lays each learner's subjects over the
 * week with block_of and collects the educators' cells on the way; the staff and post files come
 * last, when every grade has added its lessons. make_sample_timetable fills the same kinds of
 * record from a short fixed staff list, and both share school_record. write_grade_roster stands
 * apart and gives every learner of a grade the same seven subjects.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/datafiles/timetable_records.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QTime>

#include <map>

namespace tavro {

namespace {

struct sample_cell {
    int day;
    int period;
    const char* text;
};

struct sample_post {
    const char* post_number;
    const char* surname;
    const char* names;
    std::initializer_list<sample_cell> cells;
};

// The staff of the staff folder. Smit's day 2, period 4 lies under the extraordinary period
// "SPORT"; his day 1, period 1 is a subject period that begins and ends with "X"; his day 4,
// period 6 is marked.
const sample_post sample_posts[] = {
    {"1",
     "Smit",
     "Jan Pieter",
     {{1, 1, "XHO:11:11X"},
      {1, 2, "MAT:10:10A"},
      {3, 2, "MAT:10:10A"},
      {2, 4, "ENG:11:11B"},
      {4, 6, "      X1X"},
      {5, 7, "LO:12:12A"}}},
    {"2", "Botha", "Anna Maria", {{1, 3, "AFR:11:11B"}, {2, 3, "AFR:11:11B"}, {4, 8, "AFR:12:12A"}}},
    {"3", "Nkosi", "Thandi", {}},
    {"5", "De Wet", "Pieter Johannes", {{3, 5, "GES:9:9A"}}},
};

// 5 days of 8 periods of 45 minutes from 07:30, breaks of 20 minutes after periods 3 and 6.
QByteArray school_record()
{
    auto r = zeroed_record<timetable_school_record>();
    blank_members(r, &timetable_school_record::periods_per_day, &timetable_school_record::cycle_days,
                  &timetable_school_record::text_4, &timetable_school_record::number_9,
                  &timetable_school_record::numbers_11, &timetable_school_record::texts_17,
                  &timetable_school_record::numbers_23, &timetable_school_record::numbers_37,
                  &timetable_school_record::grid_texts, &timetable_school_record::column_texts);
    r.periods_per_day.set(u"8");
    r.cycle_days.set(u"5");
    // Entries start at index 1 here and in the arrays below; element 0 is not set.
    r.numbers_11[1].set(u"3");
    r.numbers_11[2].set(u"6");
    // The function extraordinary() names the same two periods for make_roll_timetable, with day
    // before period there and period before day here. Change both together, or lessons would be
    // placed under these periods.
    const struct {
        int period;
        int day;
        const char* description;
    } extraordinary[] = {{4, 2, "SPORT"}, {8, 5, "CHOIR PRACTICE"}};
    int i = 1;
    for (const auto& e : extraordinary) {
        r.numbers_23[static_cast<std::size_t>(i)].set(QString::number(e.period));
        r.numbers_37[static_cast<std::size_t>(i)].set(QString::number(e.day));
        r.grid_texts[static_cast<std::size_t>(i)].set(QString::fromLatin1(e.description));
        ++i;
    }
    QTime at(7, 30);
    // Ten slots hold eight periods and two breaks. Period 6 is the seventh slot, so its break is
    // slot 8. The first break runs 09:45-10:05 and the last period 13:25-14:10.
    for (int slot = 1; slot <= 10; ++slot) {
        const int minutes = slot == 4 || slot == 8 ? 20 : 45;
        const QTime end = at.addSecs(minutes * 60);
        r.column_texts[static_cast<std::size_t>(slot)].set(at.toString(u"hh:mm") + u'-' +
                                                           end.toString(u"hh:mm"));
        at = end;
    }
    return record_bytes(r);
}

// The subjects of every learner: subject text, combination code, post number.
const char* const roster_subjects[7][3] = {
    {"ENG:HL", "A", "2"},  {"AFR:FAL", "A", "2"}, {"MATH:", "B", "1"}, {"LO:", "", "5"},
    {"PHYS:SC", "C", "1"}, {"GEO:", "D", "5"},    {"ACC:", "E", "1"},
};

QByteArray quoted(const QString& text)
{
    return '"' + text.toLatin1() + '"';
}

} // namespace

// Learner numbers run on from first_number without gaps, so the first numbers of two grades must
// lie at least learners_per_grade apart to stay unique. For grade 10 in 2024 the folder ends in
// R2024\L1024.
bool write_grade_roster(const sample_school_options& o, const QString& grade, int first_number)
{
    const QString folder = QStringLiteral("C:\\KORVANDIS\\ROSTER\\R%1\\L%2%3")
                               .arg(o.year)
                               .arg(grade)
                               .arg(o.year % 100, 2, 10, QChar(u'0'));
    QByteArray subjects;
    QByteArray grids;
    for (int n = 0; n < o.learners_per_grade; ++n) {
        const QByteArray number = QByteArray::number(first_number + n);
        subjects += number;
        for (const auto& group : roster_subjects)
            subjects += ',' + quoted(QString::fromLatin1(group[0])) + ',' +
                        quoted(QString::fromLatin1(group[1])) + ',' + quoted(QString::fromLatin1(group[2]));
        subjects += "\r\n";
        // Five days of eight periods: a row a day, the cells separated by tabs, each row on a
        // line of its own inside the quotes.
        QStringList rows;
        for (int day = 0; day < 5; ++day) {
            QStringList cells;
            // Each day starts one subject further: day 0 with ENG, day 1 with AFR; the eighth
            // period repeats the first. The text is cut at the colon, so "PHYS:SC" in grade 12
            // gives "PHYS:12:12A".
            for (int period = 0; period < 8; ++period)
                cells << QString::fromLatin1(roster_subjects[(day + period) % 7][0]).section(u':', 0, 0) +
                             u':' + grade + u':' + grade + u'A';
            rows << cells.join(u'\t');
        }
        grids += number + ",\r\n" + quoted(rows.join(QStringLiteral("\r\n"))) + "\r\n";
    }
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    // The English file holds the same entries: the Afrikaans one hides it.
    return create_folder_path(folder) && write_file(in("ppl_roster.afr"), subjects) &&
           write_file(in("ppl_roster.eng"), subjects) && write_file(in("ppl_roster.admin"), grids);
}

namespace {

// school_record writes the same 5 and 8 as text, so a change here needs one there.
constexpr int days = 5;
constexpr int periods = 8;

// The periods the extraordinary periods of the school record take.
bool extraordinary(int day, int period)
{
    return (day == 2 && period == 4) || (day == 5 && period == 8);
}

// The block a class has in a period: the blocks of its learners' subjects in turn, each class
// of a grade shifted so that its teachers are free for the next.
int block_of(const QString& grade, int class_index, int blocks, int day, int period)
{
    // Day and period count from 1, and blocks must be above zero. With seven blocks, class index 0
    // of grade 10 gets (0 + 0 + 0 + 10) % 7 = 3 on day 1, period 1, which is LO in the order of
    // learner_subjects; class index 1 gets 12 % 7 = 5. A day adds eight periods, so the next one
    // starts one block further.
    return ((day - 1) * periods + period - 1 + 2 * class_index + grade.toInt()) % blocks;
}

QString cell_text(const learner_subject& s, const sample_learner& l)
{
    return QLatin1String(s.subject->code) + u':' + l.grade + u':' + l.class_code;
}

// The map is keyed by day, then period: day 2, period 4 goes to cell 2 + 11 * 4 = 46. The factor
// 11 keeps days 0 to 10 clear of the next period's cells.
QByteArray post_record(const QString& post_number, const QString& name,
                       const std::map<std::pair<int, int>, QString>& cells)
{
    auto post = zeroed_record<post_time_table_record>();
    blank_members(post, &post_time_table_record::post_number, &post_time_table_record::name,
                  &post_time_table_record::cells);
    post.post_number.set(post_number);
    post.name.set(name.toUpper());
    for (const auto& [at, text] : cells)
        post.cells[static_cast<std::size_t>(at.first + 11 * at.second)].set(text);
    return record_bytes(post);
}

QByteArray staff_record(const QString& post_number, const QString& surname, const QString& names)
{
    auto member = zeroed_record<timetable_staff_record>();
    blank_members(member, &timetable_staff_record::post_number, &timetable_staff_record::surname,
                  &timetable_staff_record::names, &timetable_staff_record::code,
                  &timetable_staff_record::text_80);
    member.post_number.set(post_number);
    member.surname.set(surname.toUpper());
    member.names.set(names.toUpper());
    return record_bytes(member);
}

} // namespace

// Removed learners get no lessons and do not count when the classes are formed. Grades below 10
// get no learner files, but their lessons still go into the educators' cells, so they must run
// through the same loop.
bool make_roll_timetable(const sample_school_options& o, const school_roll& roll)
{
    const QString folder = QStringLiteral("C:\\KORVANDIS\\ROSTER\\R%1").arg(o.year);
    // Every educator's periods: day and period to the cell.
    std::map<int, std::map<std::pair<int, int>, QString>> taught;
    bool ok = create_folder_path(folder);
    for (const QString& grade : o.grades) {
        std::vector<sample_learner> learners;
        for (const sample_learner& l : roll.learners)
            if (l.grade == grade && !l.removed)
                learners.push_back(l);
        const std::vector<sample_class> classes = grade_classes(learners);
        QByteArray afrikaans;
        QByteArray english;
        QByteArray grids;
        for (const sample_learner& l : learners) {
            const std::vector<learner_subject> subjects = learner_subjects(l);
            const int blocks = static_cast<int>(subjects.size());
            int class_index = 0;
            // The position in grade_classes shifts the class in block_of; a code that is not found
            // ends one past the last class. teacher_post goes by the letter of the class code
            // instead.
            while (class_index < static_cast<int>(classes.size()) &&
                   classes[static_cast<std::size_t>(class_index)].code != l.class_code)
                ++class_index;
            QStringList rows;
            for (int day = 1; day <= days; ++day) {
                QStringList cells;
                for (int period = 1; period <= periods; ++period) {
                    if (extraordinary(day, period)) {
                        // The empty cell holds the place, so the tabs keep later periods in their
                        // columns.
                        cells << QString();
                        continue;
                    }
                    const learner_subject& s =
                        subjects[static_cast<std::size_t>(block_of(grade, class_index, blocks, day, period))];
                    cells << cell_text(s, l);
                    // try_emplace keeps the first entry. When two classes need one educator in the
                    // same period, the educator's time-table shows the class met first, in the
                    // order of o.grades and then of the roll, while each learner's grid keeps its
                    // own lesson.
                    taught[s.post].try_emplace({day, period}, cell_text(s, l));
                }
                rows << cells.join(u'\t');
            }
            // Seven subject groups: code, combination and teacher.
            if (grade.toInt() < 10 || blocks != 7)
                continue;
            QByteArray entry = QByteArray::number(l.number);
            // The subject text is the code and the first 12 characters of the English name: WGW
            // gives "WGW:MATHEMATICAL".
            for (const learner_subject& s : subjects)
                entry += ',' +
                         quoted(QLatin1String(s.subject->code) + QStringLiteral(":") +
                                QLatin1String(s.subject->english).left(12)) +
                         ',' + quoted(QString(s.block)) + ',' + quoted(QString::number(s.post));
            (l.language == u"A" ? afrikaans : english) += entry + "\r\n";
            // A learner's subjects go into one language file, but the grids of both languages
            // share this one. A lone carriage return parts the days, and CR LF ends the entry.
            grids += QByteArray::number(l.number) + ",\r\n" + quoted(rows.join(u'\r')) + "\r\n";
        }
        // The learner time-tables are of grades 10 to 12.
        if (grade.toInt() < 10)
            continue;
        const QString grade_folder =
            join_suite_path(folder, QStringLiteral("L%1%2").arg(grade).arg(o.year % 100, 2, 10, QChar(u'0')));
        const auto in = [&](const char* name) { return join_suite_path(grade_folder, QLatin1String(name)); };
        // ok stands last so that this grade is written even after an earlier one failed, and the
        // earlier failure still reaches the result.
        ok = create_folder_path(grade_folder) && write_file(in("ppl_roster.afr"), afrikaans) &&
             write_file(in("ppl_roster.eng"), english) && write_file(in("ppl_roster.admin"), grids) && ok;
    }
    QByteArray staff;
    QByteArray posts;
    for (const demo_educator& e : demo_educators()) {
        const QString post = QString::fromLatin1(e.post_number);
        // This is a copy, so the mark below stays out of taught. The lookup makes an empty map for
        // an educator without lessons, who still gets a record.
        auto cells = taught[post.toInt()];
        // A free period the first educator marked.
        if (post == u"1")
            for (int period = periods; period >= 1; --period)
                if (!cells.contains({4, period}) && !extraordinary(4, period)) {
                    // The search runs from period 8 down, so the mark takes the last free period
                    // of day 4; if all eight are taught, none is set.
                    cells[{4, period}] = QStringLiteral("      X1X");
                    break;
                }
        staff += staff_record(post, QString::fromLatin1(e.surname), QString::fromLatin1(e.first_names));
        posts += post_record(post, QString::fromLatin1(e.surname) + u' ' + QString::fromLatin1(e.first_names),
                             cells);
    }
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    return write_file(in("skl_dta_random.txt"), school_record()) &&
           write_file(in("Prs_Dta_random.txt"), staff) && write_file(in("Pos_Dta_random.txt"), posts) && ok;
}

// Each member gives one staff and one post record, even Nkosi, who has no cells. The writing stops
// at the first failure, so a false result can leave some of the files written.
bool make_sample_timetable(const QString& folder)
{
    QByteArray staff;
    QByteArray posts;
    for (const sample_post& s : sample_posts) {
        auto member = zeroed_record<timetable_staff_record>();
        blank_members(member, &timetable_staff_record::post_number, &timetable_staff_record::surname,
                      &timetable_staff_record::names, &timetable_staff_record::code,
                      &timetable_staff_record::text_80);
        member.post_number.set(QString::fromLatin1(s.post_number));
        member.surname.set(QString::fromLatin1(s.surname).toUpper());
        member.names.set(QString::fromLatin1(s.names).toUpper());
        staff += record_bytes(member);

        auto post = zeroed_record<post_time_table_record>();
        blank_members(post, &post_time_table_record::post_number, &post_time_table_record::name,
                      &post_time_table_record::cells);
        post.post_number.set(QString::fromLatin1(s.post_number));
        post.name.set((QString::fromLatin1(s.surname) + u' ' + QString::fromLatin1(s.names)).toUpper());
        // The index must match the one in post_record: Smit's day 5, period 7 goes to 5 + 11 * 7 =
        // 82.
        for (const sample_cell& c : s.cells)
            post.cells[static_cast<std::size_t>(c.day + 11 * c.period)].set(QString::fromLatin1(c.text));
        posts += record_bytes(post);
    }
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    return create_folder_path(folder) && write_file(in("skl_dta_random.txt"), school_record()) &&
           write_file(in("Prs_Dta_random.txt"), staff) && write_file(in("Pos_Dta_random.txt"), posts);
}

} // namespace tavro
