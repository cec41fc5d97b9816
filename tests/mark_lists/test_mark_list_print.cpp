/*
 * Follows mark lists from the sample data files to the calls recorded by a test printer. The
 * fixture sets the globals that list building reads, and make_run loads learners, groups and
 * indexes and ties them to a run. build_mark_list then makes one grid for a group of the run's
 * subject, learner_mark_values fills a row from a marks record, and print_subject_mark_list prints
 * a whole list. A run keeps what it has read, so tests that change a file start a new run to see
 * the change. Several tests swap in an empty or an enlarged learner list, which must outlive the
 * run's use of it.
 */
#include "tests/mark_lists/mark_list_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/marks/averages_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/records/learner_list.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/clock.h"
#include "platform/printer/printer.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "ruvavo/mark_lists/mark_list_print.h"
#include "ruvavo/mark_lists/series_choice.h"
#include "tests/support/golden.h"

#include <QRegularExpression>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>

namespace tavro::test {

namespace {

// Holds the loaded learners and groups that the runs made by make_run point into, and the print
// settings shared by the list tests.
class MarkListPrint : public mark_list_test {
protected:
    void SetUp() override
    {
        mark_list_test::SetUp();
        // These are globals read while a list is built: the grade name appears in the report
        // heading, and the province decides whether the learner's number or name comes first.
        grid_shade_colour = 0xE0E0E0;
        print_grade_name = QStringLiteral("10");
        province_code = QStringLiteral("GP");
        write_rating_scale();
        // Cycles 1 and 2 print as columns 1 and 2.
        clear_series_results();
        choose_series(1, 1, "SK1");
        choose_series(2, 2, "SK2");
    }

    // The row picks what is printed (a cycle, or from cycle_count on a calculated mark), the
    // column where it is printed. A total of 100 leaves the column to the subject's own total; any
    // other total makes the list print marks scaled to each column's total.
    static void choose_series(int row, int column, const char* name, int total = 100)
    {
        series_print_columns[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(column);
        series_print_names[static_cast<std::size_t>(row)] = QLatin1String(name);
        series_percentages[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(total);
    }

    // The run of the grade's learners and groups for AFRIKAANS of the sample (subject row 0).
    mark_list_run make_run(const mark_list_choices& choices)
    {
        // The learners are loaded through the open table, and the data files are opened before the
        // indexes over them are loaded. A second call refills m_learners and m_groups, to which
        // runs made earlier still point.
        EXPECT_TRUE(open_table_on_data_control(grade_year_path, m_table, false));
        m_learners = load_mark_list_learners(m_table, false);
        for (const char* key : {"PI2", "PI5", "VAKDTA", "PNTDTA", "GEMDTA"})
            open_data_files(QLatin1String(key), grade_year_path);
        load_subject_index();
        load_mark_index();
        // Pairs each learner with a class by position in two parallel lists; value() gives an
        // empty class where the second list is shorter.
        QHash<QString, QString> classes;
        for (qsizetype i = 0; i < ppl_lys().items.size(); ++i)
            classes.insert(ppl_lys().items[i], klas_lys().value(i));
        m_groups = load_subject_allocation_lists(choices.grouping, classes);
        mark_list_run run;
        run.choices = choices;
        run.language = QStringLiteral("E");
        // Pointers into the fixture, not copies: a test that puts its own vector here has to keep
        // it alive for as long as the run is used.
        run.learners = &m_learners;
        run.groups = &m_groups;
        // The symbols and the format go together: the format has a blank label column and then one
        // column for each symbol, in the same order.
        run.symbols = {"A", "B", "C", "D", "E"};
        run.spread_base_format = QString(10, u' ') + QStringLiteral("|^  A  |^  B  |^  C  |^  D  |^  E  ");
        run.subject_code = QStringLiteral("AFR");
        run.subject_name = QStringLiteral("AFRIKAANS HOME LANGUAGE");
        // The total that the expected values rest on: a stored 37 is 37 of 50, or 74 %.
        run.list_subject_total = 50;
        return run;
    }

    // The pattern is anchored at the end of the call and its first part is greedy, so it captures
    // the last quoted string, the drawn text, and passes over the quoted font name before it.
    static QStringList printed_texts()
    {
        QStringList texts;
        static const QRegularExpression text_call(QStringLiteral("^text .*\"([^\"]*)\"$"));
        for (const QString& call : printed().calls()) {
            const QRegularExpressionMatch m = text_call.match(call);
            if (m.hasMatch())
                texts << m.captured(1);
        }
        return texts;
    }

    // Takes every column, including the empty one at the right edge, which is why the expected
    // headings end in an empty string.
    static QStringList row_texts(const report_grid& grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid.cols(); ++c)
            texts << grid.text(row, c);
        return texts;
    }

    data_control m_table{QStringLiteral("ppl_dta")};
    // Filled by make_run and referred to by address from its runs, so they are members rather than
    // locals of make_run.
    std::vector<mark_list_learner> m_learners;
    subject_group_lists m_groups;
};

// The percentage is the stored mark times the column total over the subject's total of 50: 37
// gives 74 for a column out of 100 and 37 for one out of 50.
TEST(SlotMarkValue, RawMarksAndPercentages)
{
    struct mark_case {
        const char* label;
        const char* stored;
        int column_total;
        bool third_block;
        int decimals;
        const char* mark;
        const char* percentage;
        bool counted;
    };
    for (const mark_case& c : {
             // Rounding is applied to each result separately: 12.5 prints as 13, but its
             // percentage is 12.5 x 100 / 50 = 25, not the 26 that the rounded mark would give.
             // Absent marks keep their letter as stored and are not counted. A mark of the third
             // block comes back as stored in both fields, even with a decimal asked for, and is
             // not counted either.
             mark_case{"whole", "37", 100, false, 0, "37", "74", true},
             mark_case{"column total 50", "37", 50, false, 0, "37", "37", true},
             mark_case{"decimals", "37", 100, false, 1, "37.0", "74.0", true},
             mark_case{"half away from zero", "12.5", 100, false, 0, "13", "25", true},
             mark_case{"trailing blanks", "37   ", 100, false, 0, "37", "74", true},
             mark_case{"absent", "A", 100, false, 0, "A", "A", false},
             mark_case{"absent small", "a", 100, false, 0, "a", "a", false},
             mark_case{"no mark", "*****", 100, false, 0, "", "", false},
             mark_case{"blank", "", 100, false, 0, "", "", false},
             mark_case{"third block", "37", 100, true, 1, "37", "37", false},
         }) {
        SCOPED_TRACE(c.label);
        const slot_mark v =
            slot_mark_value(QLatin1String(c.stored), 50, c.column_total, c.third_block, c.decimals);
        EXPECT_EQ(v.mark, QLatin1String(c.mark));
        EXPECT_EQ(v.percentage, QLatin1String(c.percentage));
        EXPECT_EQ(v.counted, c.counted);
    }
}

TEST_F(MarkListPrint, HeadingsAndCellsOfTheList)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    c.gender_language_column = true;
    mark_list_run run = make_run(c);
    // The group "*" stands for the whole grade, and the run's subject code and name say which
    // subject is listed.
    mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
    EXPECT_EQ(report_heading, "MARK LIST : 10/2015");
    EXPECT_EQ(row_texts(list.grid, 0),
              (QStringList{"NO", "A.NO", "LEARNER", "PST", "G:L", "SK1", "SK2", ""}));
    EXPECT_EQ(list.grid.col_alignment(1), grid_right_centre);
    // Row 0 holds the headings, so learner rows start at 1 and the grid index equals the number in
    // the list.
    ASSERT_EQ(list.learner_rows, 5);
    // The learners in the list's order: BOTHA, ANNA MARIE first.
    EXPECT_EQ(list.grid.text(1, 1), "1007");
    EXPECT_EQ(list.grid.text(1, 2), "BOTHA, ANNA M");
    EXPECT_EQ(list.grid.text(1, 3), "1") << "the post number in a whole-grade list of the FET phase";
    EXPECT_EQ(list.grid.text(1, 4), "V:A");

    // In KwaZulu-Natal the name stands in column 1 and the number in column 2.
    province_code = QStringLiteral("KN");
    // The province is read when the list is built, so the same run gives the other column order
    // without being made again.
    list = build_mark_list(run, QStringLiteral("*"), QString());
    EXPECT_EQ(row_texts(list.grid, 0).mid(0, 3), (QStringList{"NO", "LEARNER", "A.NO"}));
    EXPECT_EQ(list.grid.text(1, 1), "BOTHA, ANNA M");
    EXPECT_EQ(list.grid.text(1, 2), "1007");
}

// A run reads the mark file once; a listed learner without a record for the subject gets a
// blank one appended, once, and a later run reads what was typed since.
TEST_F(MarkListPrint, MarksAreReadOnceARunAndAMissingRecordIsAppendedOnce)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    mark_list_run run = make_run(c);
    auto& file = keys::PNTDTA;
    const QString anna = marks_key_of(1007, QStringLiteral("AFR"));
    // Record numbers count from 1, so a number above 0 means that the index knows the key.
    const int anna_record = mark_record_number(anna);
    ASSERT_GT(anna_record, 0);
    // Learner 1008 has lost the subject's record.
    const QString missing = marks_key_of(1008, QStringLiteral("AFR"));
    ASSERT_GT(mark_record_number(missing), 0);
    // Only the index entry goes; the record itself stays in the file. To the run the learner has
    // no record, so a blank one is added at the end and the count grows by one.
    marks_index().remove(missing.toUpper());
    file.recount();
    const int records = file.record_count;

    // Finds a learner by the number in column 1, where it stands for this province, skipping the
    // headings. The result is -1 when the learner is not listed.
    const auto row_of = [](const mark_list& list, const char* number) {
        for (int r = 1; r < list.grid.rows(); ++r) {
            if (list.grid.text(r, 1) == QLatin1String(number))
                return r;
        }
        return -1;
    };
    mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
    const QString before = list.grid.text(row_of(list, "1007"), 5);
    // The mark must be there and differ from 49, or the value typed below could not be told from
    // the old one. Column 5 is the first cycle's column, whether or not the gender and language
    // column was chosen.
    ASSERT_FALSE(before.isEmpty() || before == u"49");
    EXPECT_EQ(list.grid.text(row_of(list, "1008"), 5), "") << "the blank record has no marks";
    file.recount();
    EXPECT_EQ(file.record_count, records + 1);
    // The appended record is the last in the file and is entered in the index, which is what keeps
    // the second build from adding another.
    EXPECT_EQ(mark_record_number(missing), records + 1);

    // Typed at another workstation while the run prints: the run's next list is unchanged.
    ASSERT_TRUE(file.read(anna_record));
    // The whole record was read first, so writing it back changes this one mark and leaves the
    // learner's other fields as they were.
    file.record.PD_PNT[1].set(QStringLiteral("49"));
    ASSERT_TRUE(file.write(anna_record));
    list = build_mark_list(run, QStringLiteral("*"), QString());
    EXPECT_EQ(list.grid.text(row_of(list, "1007"), 5), before);
    file.recount();
    EXPECT_EQ(file.record_count, records + 1) << "appended once";

    // A new run loads the mark index again and reads the file afresh, so the typed 49 shows up
    // here.
    mark_list_run next = make_run(c);
    list = build_mark_list(next, QStringLiteral("*"), QString());
    EXPECT_EQ(list.grid.text(row_of(list, "1007"), 5), "49");
}

// A listed learner whose allocation record the file lacks is read as himself: he gets his own
// blank record and is listed under no subject, whoever the program's current learner is.
TEST_F(MarkListPrint, ALearnerWithoutAllocationIsNotGivenTheCurrentLearnersSubjects)
{
    const QString subjects = grade_year_path + QStringLiteral("\\vak_dta_random.txt");
    QByteArray bytes = file_bytes(subjects);
    const qsizetype length = sizeof(subject_allocation_record);
    // Remains -1 when no record of learner 1008 is found, which the assertion after the loop
    // catches before the offset is used.
    qsizetype freed = -1;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length)
        if (record_from_bytes<subject_allocation_record>(bytes.mid(at, length)).VD_T_NR == 1008.0f)
            freed = at;
    ASSERT_GE(freed, 0);
    // The learner number is the first field of the record, a little-endian float. With 0 there the
    // record belongs to no learner, while the file keeps its size and all other bytes.
    qToLittleEndian(0.0f, bytes.data() + freed);
    ASSERT_TRUE(write_file(subjects, bytes));
    // The current learner takes the subject.
    current_learner_number = 1007;
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    mark_list_run run = make_run(c);
    const mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
    QStringList listed;
    for (int r = 1; r < list.grid.rows(); ++r)
        listed << list.grid.text(r, 1);
    EXPECT_TRUE(listed.contains(u"1007"));
    EXPECT_FALSE(listed.contains(u"1008")) << listed.join(u' ').toStdString();
    const QByteArray now = file_bytes(subjects);
    ASSERT_EQ(now.size(), bytes.size() + length) << "his own blank record appended";
    // The original bytes end where the new record begins, so whatever follows the old size is
    // exactly the appended record.
    const auto appended = record_from_bytes<subject_allocation_record>(now.mid(bytes.size()));
    EXPECT_EQ(appended.VD_T_NR, 1008.0f);
    EXPECT_EQ(appended.VD_A_VAK[1].get().trimmed(), QString());
    // Reading another learner's allocation must leave the global current learner as it was.
    EXPECT_EQ(current_learner_number, 1007.0f);
}

// Three learners' records of the subject overwritten by random bytes: the run frees them as a
// repair (the file kept aside first, the learners named, in both languages) and adds no record
// for their owners beside them, where it would add one for a learner who has none.
TEST_F(MarkListPrint, RecordsOfRandomBytesAreRepairedAndGrowNothing)
{
    const QString marks = grade_year_path + QStringLiteral("\\pnt_dta_random.txt");
    const QString copy = grade_year_path + QStringLiteral("\\save\\pnt_dta_random.1.txt");
    const QByteArray whole = file_bytes(marks);
    const qsizetype length = sizeof(marks_record);
    QByteArray damaged = whole;
    QStringList owners;
    // Stops at three owners, and ignores an incomplete record at the end of the file.
    for (qsizetype at = 0; owners.size() < 3 && at + length <= damaged.size(); at += length) {
        const auto r = record_from_bytes<marks_record>(damaged.mid(at, length));
        if (r.PD_VAK_NR.get().trimmed() == u"AFR" && r.PD_T_NR > 1007) {
            owners << QString::number(r.PD_T_NR);
            // The seed follows the number of owners found, 141 to 143, so every run of the test
            // damages the records with the same bytes and each record gets different ones.
            damaged.replace(at, length, seeded_random_bytes(length, 140 + static_cast<quint32>(owners.size())));
        }
    }
    ASSERT_EQ(owners.size(), 3);
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // The first pass has repaired the file and opened it, so the second starts over: files
        // closed, key states forgotten, the save folder removed so that the copy is numbered 1
        // again, and the damaged bytes written back.
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        delete_folder(grade_year_path + QStringLiteral("\\save"));
        ASSERT_TRUE(write_file(marks, damaged));
        dialogs().clear();
        mark_list_choices c;
        c.grouping = mark_list_grouping::whole_grade;
        mark_list_run run = make_run(c);
        build_mark_list(run, QStringLiteral("*"), QString());
        // An unchanged size shows both that the damaged records were freed in place and that their
        // three owners got no new ones.
        EXPECT_EQ(file_bytes(marks).size(), damaged.size()) << "no record added";
        EXPECT_EQ(file_bytes(copy), damaged) << "the file as it was, kept aside";
        // The message is found by the path of the copy it names, which works in either language;
        // exactly one such message may appear.
        const QStringList said = dialogs().texts().filter(copy, Qt::CaseInsensitive);
        ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
        for (const QString& owner : owners)
            EXPECT_TRUE(said[0].contains(owner)) << owner.toStdString() << ": " << said[0].toStdString();
    }
    // The language is a global and would otherwise stay Afrikaans after this test.
    ui_language_afrikaans = false;
}

TEST_F(MarkListPrint, LearnerValuesOfAbsentAndThirdBlockMarks)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    c.levels = true;
    c.assessment_comments = true;
    c.learner_symbol = true;
    c.iq = true;
    mark_list_run run = make_run(c);
    run.learners = nullptr;
    std::vector<mark_list_learner> nobody;
    run.learners = &nobody;
    // With no learners the build yields the headings and column layout alone, so the rows below
    // can be filled by hand from made-up records.
    mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
    EXPECT_EQ(row_texts(list.grid, 0).mid(5), (QStringList{"SK1", "SK2", "LVL", "AC1", "SMB", "IQ", ""}));
    list.grid.set_rows(3);
    auto r = zeroed_record<marks_record>();
    // Text fields are stored padded with blanks, and a mark whose first byte is 0 counts as no
    // mark, so the zeroed record is overwritten with blanks before single fields are set.
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.PD_PNT[1].set(QStringLiteral("A"));
    r.PD_PNT[2].set(QStringLiteral("37"));
    r.PD_P_S[2].set(QStringLiteral("5"));
    // The line break stored after the comment must not reach the grid, where only the X is
    // expected.
    r.PD_FE[2][1].set(QStringLiteral("X\r\n"));
    // Cycle 1 is absent and prints its letter; cycle 2 has 37 of 50, which is 74 % and falls in
    // symbol B. Level and comment come from the fields of cycle 2.
    learner_mark_values(run, list, 1, r, false, true);
    EXPECT_EQ(row_texts(list.grid, 1).mid(5, 5), (QStringList{"A", "37", "5", "X", "B"}));
    EXPECT_EQ(list.column_statistics[5][0], 0) << "an absent mark is not counted";
    // For each grid column, entry 0 counts the marks and entry 1 adds them up.
    EXPECT_EQ(list.column_statistics[6][0], 1);
    EXPECT_EQ(list.column_statistics[6][1], 37);
    // The spread's cells are read only after this call has written the counts into them. Its
    // columns are a label, the five symbols, the total in column 6 and the sum in column 7, so B
    // stands in column 2.
    write_spread_texts(list);
    EXPECT_EQ(list.spread.text(2, 2), "1") << "symbol B counted in the row of column 2";
    EXPECT_EQ(list.spread.text(2, 6), "1") << "TOT";
    EXPECT_EQ(list.spread.text(2, 7), "37") << "the sum of the marks";

    // The same record in the third block: written as stored, nothing counted, no symbol.
    r.PD_PNT[2].set(QStringLiteral("37.25"));
    learner_mark_values(run, list, 2, r, true, true);
    EXPECT_EQ(list.grid.text(2, 6), "37.25");
    EXPECT_EQ(list.grid.text(2, 9), "");
    // Still 1 from the first row: the mark of the third block added nothing to the statistics.
    EXPECT_EQ(list.column_statistics[6][0], 1);
}

// A stored mark is printed, counted and given a symbol by the number it reads as, whatever
// blanks or bytes surround it; only a blank, "A", "*" or a first byte 0 is no mark.
TEST_F(MarkListPrint, LearnerValuesOfStoredMarkBytes)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    c.learner_symbol = true;
    mark_list_run run = make_run(c); // the subject's total is 50
    std::vector<mark_list_learner> nobody;
    run.learners = &nobody;
    mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
    ASSERT_EQ(row_texts(list.grid, 0).mid(5), (QStringList{"SK1", "SK2", "SMB", ""}));
    struct stored_case {
        const char* label;
        QByteArray stored; // the five bytes of cycle 1's mark
        const char* printed;
        // A null pointer means that the mark is not counted at all; an empty string means that it
        // is counted but lies in no symbol's band, as with -5 and 99999.
        const char* symbol;
    };
    // Symbols follow from the total of 50: 37 is 74 % and B, 45 is 90 % and A, 7 is 14 % and E.
    // Reading skips blanks, even between digits, and stops at other bytes, so a byte 0 after the 1
    // leaves 1 and a leading non-breaking blank gives 0, which still counts as a mark. The
    // literals are split so that the digits do not become part of the escape, and the length of 5
    // is given because QByteArray would otherwise end at the byte 0.
    const stored_case cases[] = {
        {"plain", "37   ", "37", "B"},
        {"leading blanks", "  45 ", "45", "A"},
        {"leading zeros", "007  ", "7", "E"},
        {"a half rounds up", "12.5 ", "13", "E"},
        {"a point and no decimals", "5.   ", "5", "E"},
        {"a blank between digits", "1 2  ", "12", "E"},
        {"a byte 0 after a digit", QByteArray("1\0" "2  ", 5), "1", "E"},
        {"a non-breaking blank first", "\xa0" "12  ", "0", "E"},
        {"below every band", "-5   ", "-5", ""},
        {"above every band", "99999", "99999", ""},
        {"a byte 0 first", QByteArray("\0" "12  ", 5), "", nullptr},
        {"blank", "     ", "", nullptr},
        {"absent", "a    ", "a", nullptr},
        {"no mark", "*****", "", nullptr},
    };
    list.grid.set_rows(static_cast<int>(std::size(cases)) + 1);
    int row = 0;
    int counted = 0;
    for (const stored_case& k : cases) {
        SCOPED_TRACE(k.label);
        ++row;
        auto r = zeroed_record<marks_record>();
        std::memset(static_cast<void*>(&r), ' ', sizeof r);
        // Copied as raw bytes rather than through set(), so that blanks and zero bytes reach the
        // reader exactly as listed.
        std::memcpy(r.PD_PNT[1].bytes.data(), k.stored.constData(), 5);
        learner_mark_values(run, list, row, r, false, true);
        EXPECT_EQ(list.grid.text(row, 5), QLatin1String(k.printed));
        EXPECT_EQ(list.grid.text(row, 7), QLatin1String(k.symbol ? k.symbol : ""));
        // A running count over all cases, compared after each row, so a mark counted wrongly shows
        // up at its own case.
        counted += k.symbol ? 1 : 0;
        EXPECT_EQ(list.column_statistics[5][0], counted) << "counted exactly when it has a number";
    }

    // The year and promotion marks from the cycles' numbers: an absent and a blank cycle weigh
    // nothing. Weights 1, 1, 1, 1 and 2 of a subject out of 50: the year mark is the mean of
    // cycles 1 and 3 (80 % and 60 %: 35), the promotion mark (2 x 35 + 2 x 45) / 4 = 40.
    clear_series_results();
    // Rows from cycle_count on select calculated marks: cycle_count is the year mark and
    // cycle_count + 2 the promotion mark.
    choose_series(cycle_count, 1, "YR");
    choose_series(cycle_count + 2, 2, "PRM");
    list = build_mark_list(run, QStringLiteral("*"), QString());
    // Replaces the weighting of the list just built. The first weight belongs to no cycle, so that
    // index 1 is cycle 1; cycle 5 has the weight 2 and does not enter the year mark.
    list.weighting = {50, {0, 1, 1, 1, 1, 2}};
    list.grid.set_rows(2);
    auto r = zeroed_record<marks_record>();
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    // Cycle 2 is absent and cycle 4 is left blank. The symbol follows the promotion mark: 40 of 50
    // is 80 %, an A, whereas the year mark of 35 is 70 %.
    for (const auto& [cycle, mark] : {std::pair{1, "40"}, {2, "A"}, {3, " 30"}, {5, "45"}})
        r.PD_PNT[static_cast<std::size_t>(cycle)].set(QString::fromLatin1(mark));
    learner_mark_values(run, list, 1, r, false, true);
    EXPECT_EQ(row_texts(list.grid, 1).mid(5, 3), (QStringList{"35", "40", "A"}));
}

// One run prints many subjects' lists, and a whole mark's printed value and symbol are kept
// for the run: each list's mark prints by its own subject's total, its column's total, the
// decimals and the mode, as a run of that list alone prints it.
TEST_F(MarkListPrint, AWholeMarkPrintsByEachListsOwnTotals)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    c.learner_symbol = true;
    mark_list_run shared = make_run(c);
    std::vector<mark_list_learner> nobody;
    shared.learners = &nobody;
    struct list_case {
        const char* label;
        int subject_total;
        int second_column_total; // not 100: the list prints percentages
        bool decimals;
        bool percentages;
        const char* first; // the printed values of 37 in both columns, and its symbol
        const char* second;
        const char* symbol;
    };
    // The order matters, as the same 37 meets changing totals and modes in one run. A column total
    // other than 100 turns the list to scaled marks: the first column then prints 37 x 100 / 50 =
    // 74 and the second 37 x 50 / 50 = 37. Out of 100 the mark is only 37 %, hence E. The last
    // case repeats the first, to show that nothing of the cases between has stuck.
    const list_case cases[] = {
        {"out of 50", 50, 100, false, false, "37", "37", "B"},
        {"in percentages", 50, 100, false, true, "74", "74", "B"},
        {"out of 100", 100, 100, false, false, "37", "37", "E"},
        {"with a decimal", 100, 100, true, false, "37.0", "37.0", "E"},
        {"the second column out of 50", 50, 50, false, false, "74", "37", "B"},
        {"out of 50 again", 50, 100, false, false, "37", "37", "B"},
    };
    auto r = zeroed_record<marks_record>();
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.PD_PNT[1].set(QStringLiteral("37"));
    r.PD_PNT[2].set(QStringLiteral("37"));
    for (const list_case& k : cases) {
        SCOPED_TRACE(k.label);
        clear_series_results();
        choose_series(1, 1, "SK1");
        choose_series(2, 2, "SK2", k.second_column_total);
        mark_list_choices alone_choices = c;
        alone_choices.decimals = k.decimals;
        alone_choices.percentages = k.percentages;
        // Each case is checked on a run used for nothing else and on the shared one, against the
        // same expected values.
        for (const bool alone : {false, true}) {
            mark_list_run alone_run;
            if (alone) {
                alone_run = make_run(alone_choices);
                alone_run.learners = &nobody;
            }
            mark_list_run& run = alone ? alone_run : shared;
            run.choices.decimals = k.decimals;
            run.choices.percentages = k.percentages;
            // Set after make_run, which puts in 50, and before the build, so that the list is made
            // with this case's total.
            run.list_subject_total = k.subject_total;
            mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
            list.grid.set_rows(2);
            learner_mark_values(run, list, 1, r, false, true);
            EXPECT_EQ(row_texts(list.grid, 1).mid(5, 3), (QStringList{k.first, k.second, k.symbol}))
                << (alone ? "a run of its own" : "the shared run");
        }
    }
}

TEST_F(MarkListPrint, GoldenListWithStatisticsCurriculumSpreadAndClosingLines)
{
    // Date and time are fixed so that the output compared with the golden file does not depend on
    // when the test runs.
    set_fixed_today(QDate(2026, 3, 2));
    set_fixed_time(QTime(10, 30));
    mark_list_choices c;
    c.grouping = mark_list_grouping::post_numbers;
    c.statistics_lines = true;
    c.curriculum = true;
    c.symbol_spread = true;
    // The grade's average of AFR in cycle 1: 3 learners with 120 marks.
    auto average = zeroed_record<averages_record>();
    average.GD_VAK_NR.set(QStringLiteral("AFR"));
    average.GD_TIPE.set(QStringLiteral("T"));
    // 120 marks over 3 learners give an average of 40, and 40 of 50 is the 80.0 expected at the
    // end. The file is written before make_run opens the averages.
    average.GD_PPL.set(1, 3);
    average.GD_PNT.set(1, 120);
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\gem_dta_random.txt"), record_bytes(average)));
    mark_list_run run = make_run(c);
    print_job_state[0] = -1;
    begin_print_job();
    // The result is the number of learners printed; post 1 has two.
    EXPECT_EQ(print_subject_mark_list(run, QStringLiteral("  1"), QStringLiteral("  1")), 2);
    EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("mark_lists/post_list.txt")));
    // The checks from here on name single texts, so that a failure says more than a difference
    // from the golden file does.
    const QStringList texts = printed_texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("MARK LIST : 10/2015")));
    EXPECT_TRUE(
        texts.filter(QRegularExpression(QStringLiteral("^AFRIKAANS HOME LANGUAGE \\(50\\)  :  "))).size() >
        0);
    EXPECT_TRUE(texts.contains(QStringLiteral("CURRICULUM % TAUGHT")));
    EXPECT_TRUE(texts.contains(QStringLiteral("CURRICULUM % ASSESSED")));
    EXPECT_TRUE(texts.contains(QStringLiteral("TOTAL : LEARNERS  ") + QString(20, u'_')));
    EXPECT_TRUE(texts.contains(QStringLiteral("AVE %")));
    EXPECT_TRUE(texts.contains(QStringLiteral("GA %")));
    EXPECT_TRUE(texts.contains(QStringLiteral("80.0"))) << "the grade average 40 of 50 as a percentage";
}

TEST_F(MarkListPrint, AListLongerThanAPageContinuesWithTitleAndSubtitle)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    mark_list_run run = make_run(c);
    // Eighty copies of the first learner fill more than one page.
    std::vector<mark_list_learner> many(80, m_learners.front());
    run.learners = &many;
    print_job_state[0] = -1;
    begin_print_job();
    EXPECT_EQ(print_subject_mark_list(run, QStringLiteral("*"), QString()), 80);
    const QStringList texts = printed_texts();
    EXPECT_TRUE(texts.contains(QStringLiteral(".../2")));
    EXPECT_TRUE(texts.contains(QStringLiteral(".../3")));
    // Three pages, each with title and subtitle: the continuation marks .../2 and .../3 appear,
    // while the closing line is printed once for the whole list.
    EXPECT_EQ(texts.count(QStringLiteral("MARK LIST : 10/2015")), 3);
    EXPECT_EQ(texts.count(QStringLiteral("AFRIKAANS HOME LANGUAGE (50)  :  *")), 3);
    EXPECT_EQ(texts.count(QStringLiteral("TOTAL : LEARNERS  ") + QString(20, u'_')), 1);
}

// A device laid out as the recording one that notes, with each text drawn, the page the
// printer had reached by then.
class page_noting_device : public print_device {
public:
    QString name() const override { return printed().name(); }
    page_geometry geometry(page_orientation orientation) const override { return printed().geometry(orientation); }
    std::unique_ptr<print_surface> open_document(page_orientation, int) override
    {
        // The surface writes into the device's own vector by reference, so the device has to
        // outlive it; the test's shared pointer sees to that.
        return std::make_unique<surface>(pages_at_texts);
    }

    std::vector<int> pages_at_texts;

private:
    // Ignores everything but texts, since the moment of drawing is all that the test asks about.
    class surface : public print_surface {
    public:
        explicit surface(std::vector<int>& pages) : m_pages(pages) {}
        void start_page(page_orientation) override {}
        void draw_text(const QPointF&, const QString&, const print_font&, QRgb, bool, double) override
        {
            // Asks the printer for its page at the moment of drawing, not for the page the text
            // belongs to. Texts drawn while layout was still going on would note lower numbers.
            m_pages.push_back(current_printer().page());
        }
        void draw_line(const QPointF&, const QPointF&, double, QRgb) override {}
        void fill_rect(const QRectF&, QRgb) override {}
        void draw_picture(const QRectF&, const QImage&) override {}
        bool finish() override { return true; }
        void discard() override {}

    private:
        std::vector<int>& m_pages;
    };
};

// Laying out a list between its drawing calls pushes the drawing code out of the processor's
// caches: a list is drawn only once its pages are all laid out.
TEST_F(MarkListPrint, AListIsDrawnOnceAllItsPagesAreLaidOut)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    c.symbol_spread = true;
    mark_list_run run = make_run(c);
    std::vector<mark_list_learner> many(80, m_learners.front());
    run.learners = &many;
    const auto device = std::make_shared<page_noting_device>();
    // The device is set before the print job begins, so that the job's document is opened on it.
    current_printer().set_device(device);
    print_job_state[0] = -1;
    begin_print_job();
    EXPECT_EQ(print_subject_mark_list(run, QStringLiteral("*"), QString()), 80);
    ASSERT_FALSE(device->pages_at_texts.empty());
    const int last_page = current_printer().page();
    // On a single page the comparison below would hold even if texts were drawn during layout, so
    // several pages are required.
    EXPECT_GE(last_page, 3);
    // If the smallest noted page is the last page, even the first text was drawn after the layout
    // had reached the end.
    EXPECT_EQ(*std::min_element(device->pages_at_texts.begin(), device->pages_at_texts.end()), last_page);
    EXPECT_FALSE(current_printer().holding_drawing());
}

TEST_F(MarkListPrint, ClosingLinesStayInsideThePageFrameInBothLanguages)
{
    // Captures the x position, the font size and the text of calls in this one typeface; the
    // pattern for lines captures the x of both ends.
    static const QRegularExpression text_call(
        QStringLiteral("^text (\\d+) \\d+ \"Lucida Console\" ([\\d.]+) \\S+ \\S+ \"(.*)\"$"));
    static const QRegularExpression line_call(QStringLiteral("^line (\\d+) \\d+ (\\d+) "));
    for (const char* language : {"E", "A"}) {
        SCOPED_TRACE(language);
        // Forgets the calls of the previous language, whose lines and texts would otherwise be
        // measured again here.
        printed().clear();
        mark_list_choices c;
        c.grouping = mark_list_grouping::post_numbers;
        mark_list_run run = make_run(c);
        run.language = QLatin1String(language);
        print_job_state[0] = -1;
        begin_print_job();
        ASSERT_GT(print_subject_mark_list(run, QStringLiteral("  1"), QString()), 0);
        // The right edge of the frame is taken as the largest x of any line. That needs a pass of
        // its own before the texts are checked, since a frame line may be recorded after them.
        double frame_right = 0;
        for (const QString& call : printed().calls()) {
            const QRegularExpressionMatch m = line_call.match(call);
            if (m.hasMatch())
                frame_right = std::max({frame_right, m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
        int closing_texts = 0;
        for (const QString& call : printed().calls()) {
            const QRegularExpressionMatch m = text_call.match(call);
            // Closing lines are recognised by their run of underscores, the space left for
            // writing.
            if (!m.hasMatch() || !m.captured(3).contains(QStringLiteral("____")))
                continue;
            ++closing_texts;
            // A character of the fixed-pitch face is 0.6 em: 12 twips a point.
            const double right = m.captured(1).toDouble() + m.captured(3).size() * 12 * m.captured(2).toDouble();
            // Right is the start plus the width in twips: 40 characters at 10 points take 40 x 12
            // x 10 = 4800.
            EXPECT_LE(right, frame_right) << call.toStdString();
        }
        // Keeps the test from passing because the patterns matched nothing.
        EXPECT_GE(closing_texts, 4);
    }
}

// A seven-symbol rating scale gives the spread more columns than the page holds: everything
// printed, the spread's last column too, must still end on the page. A damaged scale of
// thousands of levels draws only the columns the page holds.
TEST_F(MarkListPrint, ASpreadOfSevenSymbolsEndsOnThePage)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::post_numbers;
    c.symbol_spread = true;
    const std::pair<const char*, int> cases[] = {{"E", 7}, {"A", 7}, {"E", 33000}};
    for (const auto& [language, levels] : cases) {
        SCOPED_TRACE(language + std::to_string(levels));
        printed().clear();
        mark_list_run run = make_run(c);
        run.language = QLatin1String(language);
        run.symbols.clear();
        // The remainder keeps each symbol to one digit, so the columns stay equally wide even with
        // 33000 levels.
        for (int level = 1; level <= levels; ++level)
            run.symbols << QString::number(level % 10);
        // Rebuilt with one column for each symbol, since the format made by make_run has five
        // columns and would not fit the new symbols.
        run.spread_base_format = QString(10, u' ');
        for (const QString& symbol : run.symbols)
            run.spread_base_format += QStringLiteral("|^  ") + symbol + QStringLiteral("  ");
        print_job_state[0] = -1;
        begin_print_job();
        ASSERT_GT(print_subject_mark_list(run, QStringLiteral("  1"), QStringLiteral("  1")), 0);
        printer& p = current_printer();
        // The recorded positions are in twips, so page width and text width are asked for in the
        // same unit.
        p.set_scale(scale_mode::twips);
        const double page_width = p.scale_width();
        static const QRegularExpression text_call(
            QStringLiteral("^text (-?\\d+) -?\\d+ \"([^\"]*)\" ([\\d.]+) (bold )?.*\"([^\"]*)\"$"));
        static const QRegularExpression line_call(QStringLiteral("^line (-?\\d+) -?\\d+ (-?\\d+) "));
        int texts = 0;
        for (const QString& call : printed().calls()) {
            if (const QRegularExpressionMatch m = text_call.match(call); m.hasMatch()) {
                // text_width measures in the printer's current font, so name, size and weight of
                // the recorded call are set first. The fourth capture is empty for a text that is
                // not bold.
                p.set_font({m.captured(2), m.captured(3).toDouble()});
                p.set_bold(!m.captured(4).isEmpty());
                EXPECT_LE(m.captured(1).toDouble() + p.text_width(m.captured(5)), page_width) << call.toStdString();
                ++texts;
            } else if (const QRegularExpressionMatch l = line_call.match(call); l.hasMatch()) {
                EXPECT_LE(std::max(l.captured(1).toDouble(), l.captured(2).toDouble()), page_width)
                    << call.toStdString();
            }
        }
        // Guards against a pattern that matches no call, which would leave nothing checked.
        EXPECT_GT(texts, 20);
    }
}

// Group numbers are padded to three characters, so that sorting them as text gives their order as
// numbers.
TEST(MarkListPlan, GroupsInOrderTheUntickedLeftOutAndACodeOnce)
{
    const std::vector<std::array<QString, 3>> grid{
        {"WIS", " 12", "1"}, {"WIS", "  2", "1"}, {"WIS", "  1", "1"}, {"AFR", "  1", "1"}};
    const QStringList codes{"AFR", "WIS", "WIS"};
    const QStringList ticked{"WIS:  1", "WIS: 12"};
    // Subject 1 is WIS. Its group 2 is not among the ticked entries and drops out, and 1 comes
    // before 12 although the grid has them the other way round.
    std::vector<planned_list> plan =
        plan_mark_lists({1}, codes, grid, &ticked, mark_list_grouping::post_numbers);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].cells[1], "  1");
    EXPECT_EQ(plan[1].cells[1], " 12");

    // Several subjects: every group of each, in the subject list's order; WIS twice prints once.
    plan = plan_mark_lists({0, 1, 2}, codes, grid, nullptr, mark_list_grouping::post_numbers);
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_EQ(plan[0].cells[0], "AFR");
    EXPECT_EQ(plan[1].cells[1], "  1");
    EXPECT_EQ(plan[2].cells[1], "  2");
    EXPECT_EQ(plan[3].cells[1], " 12");
    EXPECT_EQ(plan[3].subject, 1);
}

TEST_F(MarkListPrint, PercentagesChosenHoldForAListAfterAThirdBlockSubject)
{
    mark_list_choices c;
    c.grouping = mark_list_grouping::whole_grade;
    c.percentages = true;
    mark_list_run run = make_run(c);
    mark_list list = build_mark_list(run, QStringLiteral("*"), QString());
    ASSERT_GT(list.learner_rows, 0);
    auto r = zeroed_record<marks_record>();
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.PD_PNT[1].set(QStringLiteral("20"));
    // The third block's mark goes first, on purpose: switching percentages off for it must not
    // carry over to row 2 or to the next list.
    learner_mark_values(run, list, 1, r, true, true);
    EXPECT_EQ(list.grid.text(1, 5), "20") << "the third block prints what is stored";
    learner_mark_values(run, list, 2, r, false, true);
    EXPECT_EQ(list.grid.text(2, 5), "40") << "20 of 50 as a percentage";
    // The next list of the run still prints percentages.
    mark_list next = build_mark_list(run, QStringLiteral("*"), QString());
    EXPECT_TRUE(next.percentages);
}

// A run's later post lists of a subject walk only the learners of their post: each is the
// list a run of it alone builds. Learner 1008 holds the subject at two posts, one in each of
// two blocks, and so stands on both lists, and on the blank group's, which lists every holder.
TEST_F(MarkListPrint, EachPostListOfARunIsTheListItsOwnRunBuilds)
{
    const QString subjects = grade_year_path + QStringLiteral("\\vak_dta_random.txt");
    QByteArray bytes = file_bytes(subjects);
    const qsizetype length = sizeof(subject_allocation_record);
    bool changed = false;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length) {
        // Learner 1008 moves to post 2 in the first block and gets the subject again at post 12 in
        // the second. Slots are numbered from 1, so the loops pass over index 0.
        auto r = record_from_bytes<subject_allocation_record>(bytes.mid(at, length));
        if (r.VD_T_NR == 1008.0f) {
            for (std::size_t i = 1; i < r.VD_A_VAK.size(); ++i) {
                if (r.VD_A_VAK[i].get().trimmed() == u"AFR")
                    r.VD_A_POS[i].set(QStringLiteral("2"));
            }
            r.VD_S_VAK[1].set(QStringLiteral("AFR"));
            r.VD_S_POS[1].set(QStringLiteral("12"));
            changed = true;
        } else if (r.VD_T_NR == 1009.0f) {
            // Learner 1009 keeps the subject but loses the post, and so belongs to no numbered
            // post's list.
            for (std::size_t i = 1; i < r.VD_A_VAK.size(); ++i) {
                if (r.VD_A_VAK[i].get().trimmed() == u"AFR")
                    r.VD_A_POS[i].set(QString());
            }
        }
        bytes.replace(at, length, record_bytes(r));
    }
    ASSERT_TRUE(changed);
    // Written before make_run, which loads the allocations that the groups are made from.
    ASSERT_TRUE(write_file(subjects, bytes));

    mark_list_choices c;
    c.grouping = mark_list_grouping::post_numbers;
    mark_list_run run = make_run(c);
    QStringList groups{QStringLiteral("   ")};
    for (const auto& row : m_groups.grid) {
        // Brings each post to the three-character form in which groups are asked for, such as "
        // 2"; blank posts are left out, as the blank group is added by hand.
        if (row[0].trimmed() == u"AFR" && !row[1].trimmed().isEmpty())
            groups << row[1].trimmed().rightJustified(3);
    }
    groups.removeDuplicates();
    ASSERT_TRUE(groups.contains(u"  2") && groups.contains(u" 12")) << groups.join(u',').toStdString();
    // The blank group last too: a full walk after the others.
    groups << QStringLiteral("   ");
    std::map<QString, int> rows_of_1008;
    for (const QString& group : groups) {
        SCOPED_TRACE(group.toStdString());
        const mark_list shared = build_mark_list(run, group, QString());
        // This also reloads the fixture's learners and groups, to which the shared run points; the
        // files have not changed since, so it finds the same contents.
        mark_list_run alone_run = make_run(c);
        const mark_list alone = build_mark_list(alone_run, group, QString());
        // Equal row counts are required first, because the loop below reads both grids by the rows
        // of one.
        ASSERT_EQ(shared.grid.rows(), alone.grid.rows());
        EXPECT_EQ(shared.learner_rows, alone.learner_rows);
        for (int r = 0; r < alone.grid.rows(); ++r) {
            EXPECT_EQ(row_texts(shared.grid, r), row_texts(alone.grid, r));
            if (alone.grid.text(r, 1) == u"1008")
                ++rows_of_1008[group];
        }
    }
    EXPECT_EQ(rows_of_1008["  2"], 1);
    EXPECT_EQ(rows_of_1008[" 12"], 1);
    // One row for each of the two posts: the blank group does not merge a learner's double holding
    // of the subject.
    EXPECT_EQ(rows_of_1008["   "], 2);
}

} // namespace

} // namespace tavro::test
