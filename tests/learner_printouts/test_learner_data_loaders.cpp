/*
 * Checks how the loaders turn the grade's record files into the lists, tables and grids that a
 * learner's documents print from. A test builds records in memory, writes them over a grade file,
 * sets the current learner number and calls a loader, then reads the result from the store.
 * Subjects are loaded before marks, because the marks table has one layer for each place in the
 * subject list. The store's file reader serves many learners from one read per file, and begin_run
 * makes it look at the files again. The last tests hold it to that single read and to naming a
 * file that it could not read whole.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/packed_member.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "tests/support/test_support.h"

#include <QDate>

#include <cmath>
#include <functional>
#include <string>

using namespace tavro;

namespace {

// One subject place in an allocation. The defaults let a test write {"ENG"} when post and
// combination do not matter.
struct slot {
    const char* code;
    const char* post = "";
    const char* combination = "";
};

class LearnerDataLoaders : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("11"));
        // Places in the A, S and N groups of an allocation, in that order.
        subject_slot_counts = {20, 20, 10};
        cycle_count = 5;
        // Fixes today's date, which the extramural test expects as the stamp on undated records.
        set_fixed_today(QDate(2026, 5, 4));
        // These four lists are parallel: index 2 is WIS, WISKUNDE, MATHEMATICS and a total of 0.
        // The totals matter to the marks test, where 50 for LO gives a percentage and 0 for WIS
        // gives none.
        store.vak_afk = {"AFR", "ENG", "WIS", "LO"};
        store.vak_name = {"AFRIKAANS", "ENGELS", "WISKUNDE", "LEWENSORIENTERING"};
        store.sbj_name = {"AFRIKAANS", "ENGLISH", "MATHEMATICS", "LIFE ORIENTATION"};
        store.vak_tot = {"100", "100", "0", "50"};
        // Opened once here, so the helpers below rewrite files whose keys are already open.
        for (const char* key : {"VAKDTA", "PNTDTA", "S_B", "H_W", "B_M"})
            open_data_files(QLatin1String(key), grade_year_path);
    }

    static QString grade_file(const char* name) { return join_suite_path(grade_year_path, QLatin1String(name)); }

    // Writes a grade file anew and has its key count it again.
    static void write_grade_file(const char* name, const QByteArray& bytes, random_file& key)
    {
        ASSERT_TRUE(write_file(grade_file(name), bytes));
        // The key is open while the file is replaced beneath it, so its record count would
        // otherwise still be that of the old file.
        key.recount();
    }

    static QByteArray allocation(float learner, std::initializer_list<slot> a, std::initializer_list<slot> s = {},
                                 std::initializer_list<slot> n = {})
    {
        auto r = zeroed_record<subject_allocation_record>();
        // Comes after the zeroing, which would wipe the blanks again. Places that a test does not
        // fill thus hold blank text, not zero bytes.
        blank_members(r, &subject_allocation_record::VD_A_VAK, &subject_allocation_record::VD_A_POS,
                      &subject_allocation_record::VD_A_KMB, &subject_allocation_record::VD_S_VAK,
                      &subject_allocation_record::VD_S_POS, &subject_allocation_record::VD_S_KMB,
                      &subject_allocation_record::VD_N_VAK, &subject_allocation_record::VD_N_POS,
                      &subject_allocation_record::VD_N_KMB);
        r.VD_T_NR = learner;
        const auto fill = [](auto& codes, auto& posts, auto& combinations, std::initializer_list<slot> slots) {
            // Element 0 of the record's arrays is not used; the first subject goes to index 1.
            std::size_t i = 1;
            for (const slot& x : slots) {
                // Subjects beyond the group's places are dropped without a message. The length of
                // the posts array is the limit for codes and combinations too, so the three must
                // match.
                if (i >= posts.size())
                    break;
                codes[i].set(QString::fromLatin1(x.code));
                posts[i].set(QString::fromLatin1(x.post));
                combinations[i].set(QString::fromLatin1(x.combination));
                ++i;
            }
        };
        fill(r.VD_A_VAK, r.VD_A_POS, r.VD_A_KMB, a);
        fill(r.VD_S_VAK, r.VD_S_POS, r.VD_S_KMB, s);
        fill(r.VD_N_VAK, r.VD_N_POS, r.VD_N_KMB, n);
        return record_bytes(r);
    }

    // Pairs of mark and slot code go to cycles 1, 2 and so on in the order given, and later cycles
    // stay blank. The caller keeps the number of pairs within the record's cycles.
    static QByteArray marks(float learner, const char* code, std::initializer_list<std::pair<const char*, const char*>> cycles)
    {
        auto r = zeroed_record<marks_record>();
        blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S);
        r.PD_T_NR = learner;
        r.PD_VAK_NR.set(QString::fromLatin1(code));
        std::size_t k = 1;
        for (const auto& [mark, slot_code] : cycles) {
            r.PD_PNT[k].set(QString::fromLatin1(mark));
            r.PD_P_S[k].set(QString::fromLatin1(slot_code));
            ++k;
        }
        return record_bytes(r);
    }

    // The int is the day of the year and is used directly as the index: 17 is 17 January. Days
    // that are not listed stay blank.
    static QByteArray attendance(float learner, std::initializer_list<std::tuple<int, const char*, const char*>> days)
    {
        auto r = zeroed_record<learner_attendance_record>();
        blank_members(r, &learner_attendance_record::SD_JAAR, &learner_attendance_record::SD_TIPE,
                      &learner_attendance_record::SD_BESK);
        r.SD_T_NR = learner;
        for (const auto& [day, mark, reason] : days) {
            r.SD_JAAR[static_cast<std::size_t>(day)].set(QString::fromLatin1(mark));
            r.SD_TIPE[static_cast<std::size_t>(day)].set(QString::fromLatin1(reason));
        }
        return record_bytes(r);
    }

    // The date is a serial day number. Reason, result and remark are code numbers, where 0 means
    // that none was given.
    static QByteArray behaviour(float learner, double date, float reason, float result, float remark)
    {
        auto r = zeroed_record<behaviour_record>();
        r.hd_t_nr = learner;
        r.hd_datum = date;
        r.hd_pos_nr.set(QStringLiteral("12"));
        r.hd_rede = reason;
        r.hd_uitslag = result;
        r.hd_opmerk = remark;
        return record_bytes(r);
    }

    static QByteArray extramural(float learner, double date, float activity, float level)
    {
        // The record is packed: 4 bytes for the learner, 8 for the date and 4 each for activity
        // and level make 20, the step by which the date stamp test cuts up the file.
        const extramural_record r{learner, date, activity, level};
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    }

    void load_for(float learner)
    {
        // The loaders take their learner from this global and not from an argument, so it has to
        // be set first.
        current_learner_number = learner;
        load_learner_subjects(store);
    }

    print_form_store store;
};

TEST_F(LearnerDataLoaders, SubjectsAreListedOnceWithTheirLines)
{
    // ENG stands in both the A and the S group to show that a repeated code is listed once, under
    // the group where it came first. ZZZ is a code without a name.
    write_grade_file("vak_dta_random.txt",
                     allocation(1001, {{"AFR", "7", "X"}, {"ENG", "123", "ABC"}}, {{"ENG"}, {"WIS", "8"}},
                                {{"ZZZ", "9", "N"}}) +
                         allocation(1002, {{"LO"}}),
                     keys::VAKDTA);
    load_for(1001);
    EXPECT_EQ(store.ppl_vakke, (QStringList{"AFR", "ENG", "WIS", "ZZZ"}));
    // A line is the name padded to 28, a space, the post in 3, a space and the combination in 3,
    // so 28 + 8 = 36 characters.
    EXPECT_EQ(store.ppl_vak_aa, (QStringList{QStringLiteral("AFRIKAANS").leftJustified(28) + " 7   X  ",
                                             QStringLiteral("ENGELS").leftJustified(28) + " 123 ABC"}));
    // Holds WIS alone, as ENG was already listed from the A group.
    EXPECT_EQ(store.ppl_vak_es, (QStringList{QStringLiteral("MATHEMATICS").leftJustified(28) + " 8      "}));
    EXPECT_EQ(store.ppl_vak_an, (QStringList{QString(28, u' ') + " 9   N  "})) << "a code the subject file lacks";
    EXPECT_EQ(store.ppl_vak_name, (QStringList{"AFRIKAANS", "ENGELS", "WISKUNDE", ""}));
    for (const QStringList* list : {&store.ppl_vak_aa, &store.ppl_vak_ea, &store.ppl_vak_as, &store.ppl_vak_an})
        for (const QString& line : *list)
            EXPECT_EQ(line.size(), 36) << line.toStdString();
    // The short loader must also clear the lines and names left by the full one, or they would no
    // longer belong to the codes.
    load_learner_subject_codes(store);
    EXPECT_EQ(store.ppl_vakke, (QStringList{"AFR", "ENG", "WIS", "ZZZ"})) << "the codes alone, same order";
    EXPECT_TRUE(store.ppl_vak_aa.isEmpty() && store.ppl_vak_es.isEmpty() && store.ppl_vak_name.isEmpty());

    // Loading the next learner replaces the lists; nothing of 1001 may be left in them.
    load_for(1002);
    EXPECT_EQ(store.ppl_vakke, (QStringList{"LO"}));
    EXPECT_EQ(store.ppl_vak_snme, (QStringList{"LIFE ORIENTATION"}));
    EXPECT_TRUE(store.ppl_vak_as.isEmpty());
}

// A learner missing from the allocation file gets a record of their own, holding the number and no
// subjects.
TEST_F(LearnerDataLoaders, LearnerWithoutAllocationGetsAnEmptyRecordAppended)
{
    write_grade_file("vak_dta_random.txt", allocation(1001, {{"AFR"}}), keys::VAKDTA);
    load_for(1001);
    // Another workstation appends a learner after the file was counted.
    ASSERT_TRUE(write_file(grade_file("vak_dta_random.txt"),
                           read_file(grade_file("vak_dta_random.txt")).value() + allocation(1009, {{"WIS"}})));
    // The key last counted one record but the file now has two. Appending by the old count would
    // write over learner 1009, so the end has to be found anew.
    load_for(1003);
    EXPECT_TRUE(store.ppl_vakke.isEmpty());
    const QByteArray bytes = read_file(grade_file("vak_dta_random.txt")).value();
    // Three records of 692 bytes: 1001, the 1009 added meanwhile, and the new one at offset 1384.
    ASSERT_EQ(bytes.size(), 3 * 692) << "the new record goes after the other workstation's";
    subject_allocation_record r;
    // Copied out because the bytes in the array need not be aligned for the record type, and
    // copy_of reads the packed member by value.
    std::memcpy(&r, bytes.constData() + 2 * 692, sizeof r);
    EXPECT_EQ(copy_of(r.VD_T_NR), 1003.0F);
}

TEST_F(LearnerDataLoaders, MarksTableByLayer)
{
    write_grade_file("vak_dta_random.txt", allocation(1001, {{"LO"}, {"WIS"}}), keys::VAKDTA);
    // Five asterisks count as no mark. A slot code beside them is still kept, so cycle 2 of WIS
    // shows L3 without a mark, while cycle 3 has neither and stays wholly empty.
    write_grade_file("pnt_dta_random.txt",
                     marks(1001, "LO", {{"45", ""}}) + marks(1001, "WIS", {{"60", ""}, {"*****", "L3"}, {"*****", ""}}) +
                         marks(1001, "ENG", {{"70", ""}}) + marks(1002, "LO", {{"10", ""}}),
                     keys::PNTDTA);
    load_for(1001);
    // Planted in a layer that this learner does not use, to show that the loader clears the whole
    // table and not just the layers it fills.
    store.marks_table[5][1][1] = QStringLiteral("left from the learner before");
    load_learner_marks_table(store);
    // Layers follow the subject list from 1, so LO is layer 1 and WIS layer 2. The second index is
    // the cycle; of the columns, 0 is the code, 1 the mark, 2 the percentage and 4 the slot code.
    const auto& lo = store.marks_table[1];
    EXPECT_EQ(lo[1][0], "LO");
    EXPECT_EQ(lo[1][1], "45");
    // 45 out of a total of 50 is 90.0 per cent.
    EXPECT_EQ(lo[1][2], "90.0");
    const auto& wis = store.marks_table[2];
    EXPECT_EQ(wis[1][2], "60") << "a total of 0 leaves the mark text";
    EXPECT_EQ(wis[2][1], "");
    EXPECT_EQ(wis[2][2], "");
    EXPECT_EQ(wis[2][4], "L3");
    EXPECT_EQ(wis[3], (std::array<QString, 5>{}));
    EXPECT_EQ(store.marks_table[3][1][1], "") << "ENG is outside the allocation";
    EXPECT_EQ(store.marks_table[5][1][1], "");
}

TEST_F(LearnerDataLoaders, MarksPastTheTableAreLeftOut)
{
    QStringList codes;
    for (int i = 1; i <= 24; ++i)
        codes << QStringLiteral("S%1").arg(i);
    // Built by hand because the codes are made at run time, while the allocation helper takes
    // literals.
    auto r = zeroed_record<subject_allocation_record>();
    blank_members(r, &subject_allocation_record::VD_A_VAK, &subject_allocation_record::VD_S_VAK);
    r.VD_T_NR = 1001;
    for (std::size_t i = 1; i <= 20; ++i)
        r.VD_A_VAK[i].set(codes[static_cast<qsizetype>(i) - 1]);
    for (std::size_t i = 1; i <= 4; ++i)
        r.VD_S_VAK[i].set(codes[static_cast<qsizetype>(i) + 19]);
    write_grade_file("vak_dta_random.txt", record_bytes(r), keys::VAKDTA);
    write_grade_file("pnt_dta_random.txt", marks(1001, "S23", {{"50", ""}}) + marks(1001, "S24", {{"60", ""}}),
                     keys::PNTDTA);
    load_for(1001);
    ASSERT_EQ(store.ppl_vakke.size(), 24);
    load_learner_marks_table(store);
    // S23 still gets its layer. S24 comes after it, and its mark must neither stop the load nor
    // disturb this one.
    EXPECT_EQ(store.marks_table[23][1][1], "50");
}

TEST_F(LearnerDataLoaders, AbsencesFromTheAdmissionDayOn)
{
    working_year = QStringLiteral("2028"); // a leap year
    // Learner 1002 comes first, so the loader has to search by number. The days of 1001 mix small
    // letters, which count as absences, with capitals and a dot, which do not.
    write_grade_file("sb_random.txt",
                     attendance(1002, {{18, "a", "1"}}) +
                         attendance(1001, {{10, "a", "."},
                                           {17, "l", "3"},
                                           {20, "A", "."},
                                           {21, "L", "."},
                                           {22, ".", "."},
                                           {30, "e", "."},
                                           {366, "s", "2"}}),
                     keys::S_B);
    struct admission_case {
        const char* label;
        value admitted;
        QStringList days;
    };
    // The admission day itself counts: admitted on the 17th, the absence on the 17th stays and the
    // one on the 10th goes. An admission in an earlier year, or none, leaves all four. Day 366
    // becomes 31 December because 2028 is a leap year.
    const admission_case cases[] = {
        {"admitted on 17 January", value(date_value{serial_of_date(QDate(2028, 1, 17))}),
         {"2028/01/17", "2028/01/30", "2028/12/31"}},
        {"admitted the year before", value(date_value{serial_of_date(QDate(2027, 3, 1))}),
         {"2028/01/10", "2028/01/17", "2028/01/30", "2028/12/31"}},
        {"no admission date", value::null(), {"2028/01/10", "2028/01/17", "2028/01/30", "2028/12/31"}},
    };
    current_learner_number = 1001;
    for (const admission_case& c : cases) {
        SCOPED_TRACE(c.label);
        load_learner_absences(store, c.admitted);
        EXPECT_EQ(store.afwesig_dae, c.days);
    }
    // Types and reasons run parallel to the days of the last case. The capitals are missing here
    // too, and a reason of a dot is passed on as it is.
    EXPECT_EQ(store.afwesig_tipes, (QStringList{"a", "l", "e", "s"}));
    EXPECT_EQ(store.afwesig_redes, (QStringList{".", "3", ".", "2"}));

    // A learner without an attendance record must get empty lists and not keep the days of 1001.
    current_learner_number = 1004;
    load_learner_absences(store, value::null());
    EXPECT_TRUE(store.afwesig_dae.isEmpty());
}

TEST_F(LearnerDataLoaders, BehaviourRowsOfTheLearnerWithCodeTexts)
{
    // A single code record holds the texts and values for reason, result and remark number 1, so
    // code 1 in any of the three finds its text here.
    auto code = zeroed_record<behaviour_code_text_record>();
    code.code_number = 1;
    code.reason_text_1.set(QStringLiteral("GOEIE GEDRAG"));
    code.reason_value = 5;
    code.result_text_1.set(QStringLiteral("GEPRYS"));
    code.result_value = 2;
    code.remark_text_1.set(QStringLiteral("HOU SO AAN"));
    code.remark_value = -1;
    ASSERT_TRUE(write_file(join_suite_path(general_data_path, QStringLiteral("hw_kodes_random.txt")), record_bytes(code)));
    const double date = serial_of_date(QDate(2026, 3, 2));
    write_grade_file("hw_random.txt",
                     behaviour(1001, date, 1, 0, 0) + behaviour(1002, date, 1, 1, 1) + behaviour(1001, date, 0, 1, 1),
                     keys::H_W);
    current_learner_number = 1001;
    load_behaviour_grid(store);
    const report_grid& g = store.h_w_grid;
    ASSERT_EQ(g.rows(), 2);
    ASSERT_EQ(g.cols(), 10);
    // The first column is the record's place in the file, not a running count: the second record
    // belongs to 1002, so the rows read 1 and 3.
    EXPECT_EQ(g.text(0, 0), "1");
    EXPECT_EQ(g.text(1, 0), "3");
    EXPECT_EQ(g.text(0, 1), "2026.03.02");
    EXPECT_EQ(g.text(0, 2).trimmed(), "GOEIE GEDRAG");
    EXPECT_EQ(g.text(0, 3), "5");
    // A code of 0 shows an empty text with the value 0.
    EXPECT_EQ(g.text(0, 5), "");
    EXPECT_EQ(g.text(0, 6), "0");
    EXPECT_EQ(g.text(1, 2), "");
    EXPECT_EQ(g.text(1, 6), "2");
    EXPECT_EQ(g.text(1, 7).trimmed(), "HOU SO AAN");
    EXPECT_EQ(g.text(1, 8), "-1");
    // The post keeps the blank that pads it to the width of its field.
    EXPECT_EQ(g.text(1, 9), "12 ");
    EXPECT_EQ(g.col_width(2), 2100);
}

TEST_F(LearnerDataLoaders, ExtramuralRowsAndTheDateStamp)
{
    // Codes count from 1, so activity 2 is the second entry, CHOIR with the value 4. English and
    // Afrikaans lists keep the same order, since one code serves both.
    store.bmi_aktiwiteit = {{"RUGBY", 5}, {"KOOR", 4}};
    store.bmi_activity = {{"RUGBY", 5}, {"CHOIR", 4}};
    store.bmi_span = {{"EERSTE SPAN", 3}, {"TWEEDE SPAN", 2}};
    store.bmi_team = {{"FIRST TEAM", 3}, {"SECOND TEAM", 2}};
    const double dated = serial_of_date(QDate(2026, 2, 3));
    // A damaged record's date (NaN, or a number past any date) shows as none and is stamped.
    const QByteArray before = extramural(1001, dated, 2, 1) + extramural(1002, 0, 1, 1) +
                              extramural(1001, dated, 0, 2) + extramural(1001, dated, 9, 1) +
                              extramural(1001, std::nan(""), 1, 0) + extramural(1002, 1e300, 1, 1);
    write_grade_file("bm_random.txt", before, keys::B_M);
    current_learner_number = 1001;
    document_language_afrikaans = false;
    load_extramural_grid(store);
    const report_grid& g = store.b_m_grid;
    ASSERT_EQ(g.rows(), 4);
    const auto row = [&g](int r) {
        QStringList cells;
        for (int c = 0; c < g.cols(); ++c)
            cells << g.text(r, c);
        return cells;
    };
    EXPECT_EQ(row(0), (QStringList{"1", "2026.02.03", "CHOIR", "4", "FIRST TEAM", "3"}));
    // Activity 0 means none and gives an empty name with the value 0; the next row shows the same
    // for 9, which is past the end of the list.
    EXPECT_EQ(row(1), (QStringList{"3", "2026.02.03", "", "0", "SECOND TEAM", "2"}));
    EXPECT_EQ(row(2), (QStringList{"4", "2026.02.03", "", "0", "FIRST TEAM", "3"})) << "a code outside its list";
    // The NaN date shows as the fixed today, the same date that is stamped into the file.
    EXPECT_EQ(row(3), (QStringList{"5", "2026.05.04", "RUGBY", "5", "", "0"}));

    // Record k, counted from 0, starts at byte 20 * k. The records at 20, 80 and 100 had no usable
    // date and now carry today's. Two of them belong to 1002, so the stamp covers the whole file
    // and not just the current learner.
    const QByteArray after = read_file(grade_file("bm_random.txt")).value();
    const double today_date = serial_of_date(QDate(2026, 5, 4));
    EXPECT_EQ(after.left(20), before.left(20)) << "a dated record is never rewritten";
    EXPECT_EQ(after.mid(40, 40), before.mid(40, 40));
    EXPECT_EQ(after.mid(20, 20), extramural(1002, today_date, 1, 1));
    EXPECT_EQ(after.mid(80, 20), extramural(1001, today_date, 1, 0));
    EXPECT_EQ(after.mid(100, 20), extramural(1002, today_date, 1, 1));

    // A new run reads the file after stamping, then the same codes are looked up in the Afrikaans
    // lists.
    store.files.begin_run();
    document_language_afrikaans = true;
    load_extramural_grid(store);
    EXPECT_EQ(store.b_m_grid.text(0, 2), "KOOR");
    EXPECT_EQ(store.b_m_grid.text(0, 4), "EERSTE SPAN");
}

// The first load fills the store so that the second can show leftovers. The allocation file is not
// emptied, so LO keeps layer 1 and its mark has to vanish from there.
TEST_F(LearnerDataLoaders, NextRunOnEmptiedFilesGivesEmptyListsAndGrids)
{
    write_grade_file("vak_dta_random.txt", allocation(1001, {{"LO"}}), keys::VAKDTA);
    write_grade_file("pnt_dta_random.txt", marks(1001, "LO", {{"45", ""}}), keys::PNTDTA);
    write_grade_file("sb_random.txt", attendance(1001, {{40, "a", "."}}), keys::S_B);
    write_grade_file("hw_random.txt", behaviour(1001, 46000, 0, 0, 0), keys::H_W);
    // Carries a real date, so that loading does not stamp and rewrite the record.
    write_grade_file("bm_random.txt", extramural(1001, 46000, 0, 0), keys::B_M);
    const auto load_all = [this] {
        load_for(1001);
        load_learner_marks_table(store);
        load_learner_absences(store, value::null());
        load_behaviour_grid(store);
        load_extramural_grid(store);
    };
    load_all();
    EXPECT_EQ(store.marks_table[1][1][1], "45");
    EXPECT_EQ(store.afwesig_dae.size(), 1);
    EXPECT_EQ(store.h_w_grid.rows(), 1);
    EXPECT_EQ(store.b_m_grid.rows(), 1);

    // Written directly, without the recount of write_grade_file, so begin_run has to notice the
    // new length itself.
    for (const char* name : {"pnt_dta_random.txt", "sb_random.txt", "hw_random.txt", "bm_random.txt"})
        ASSERT_TRUE(write_file(grade_file(name), QByteArray()));
    store.files.begin_run();
    load_all();
    EXPECT_EQ(store.marks_table[1][1][1], "");
    EXPECT_TRUE(store.afwesig_dae.isEmpty());
    EXPECT_EQ(store.h_w_grid.rows(), 0);
    EXPECT_EQ(store.b_m_grid.rows(), 0);
}

TEST_F(LearnerDataLoaders, EachFileIsReadOnceForAGradeOfLearners)
{
    constexpr int learners = 2000;
    QByteArray allocations, mark_file, attendances, behaviours, extramurals;
    for (int n = 0; n < learners; ++n) {
        // Numbers 5000 to 6999 are held exactly in a float, so comparing learners by equality is
        // sound.
        const auto number = static_cast<float>(5000 + n);
        allocations += allocation(number, {{"AFR"}, {"LO"}});
        mark_file += marks(number, "LO", {{"40", ""}});
        attendances += attendance(number, {{40 + n % 100, "a", "1"}});
        behaviours += behaviour(number, 46000, 1, 0, 0);
        // Every second record has no date, so the single read has to hold even when the file is
        // stamped during the run.
        extramurals += extramural(number, n % 2 ? 0 : 46000, 1, 1);
    }
    write_grade_file("vak_dta_random.txt", allocations, keys::VAKDTA);
    write_grade_file("pnt_dta_random.txt", mark_file, keys::PNTDTA);
    write_grade_file("sb_random.txt", attendances, keys::S_B);
    write_grade_file("hw_random.txt", behaviours, keys::H_W);
    write_grade_file("bm_random.txt", extramurals, keys::B_M);
    store.files.begin_run();
    for (int n = 0; n < learners; ++n) {
        load_for(static_cast<float>(5000 + n));
        load_learner_marks_table(store);
        load_learner_absences(store, value::null());
        load_behaviour_grid(store);
        load_extramural_grid(store);
        // LO is the second subject of the allocation, hence layer 2.
        ASSERT_EQ(store.marks_table[2][1][1], "40");
        ASSERT_EQ(store.afwesig_dae.size(), 1);
        ASSERT_EQ(store.b_m_grid.rows(), 1);
    }
    for (const char* key : {"VAKDTA", "PNTDTA", "S_B", "H_W", "B_M"})
        EXPECT_EQ(store.files.reads(QLatin1String(key)), 1) << key;
    // Each learner has an allocation, so a longer file would mean that one was not found and got
    // an empty record.
    EXPECT_EQ(read_file(grade_file("vak_dta_random.txt")).value().size(), learners * 692) << "nothing appended";
}

// A file of the run that does not open, or ends in a part record, is named for the run's
// closing message: the documents printed lack what it held.
TEST_F(LearnerDataLoaders, AFileTheRunCouldNotReadWholeIsNamed)
{
    // Ties a grade file to its open key, a maker for one valid record and the loader that reads
    // it, so the damage loop below treats the four files alike.
    struct file_case {
        const char* name;
        random_file& key;
        std::function<QByteArray(float)> record;
        std::function<void()> load;
    };
    const file_case files[] = {
        {"pnt_dta_random.txt", keys::PNTDTA, [](float n) { return marks(n, "LO", {{"40", ""}}); },
         [&] { load_learner_marks_table(store); }},
        {"sb_random.txt", keys::S_B, [](float n) { return attendance(n, {{40, "a", "1"}}); },
         [&] { load_learner_absences(store, value::null()); }},
        {"hw_random.txt", keys::H_W, [](float n) { return behaviour(n, 46000, 1, 0, 0); },
         [&] { load_behaviour_grid(store); }},
        {"bm_random.txt", keys::B_M, [](float n) { return extramural(n, 46000, 1, 1); },
         [&] { load_extramural_grid(store); }},
    };
    // With folder, a directory takes the file's name so that it cannot be opened as a file. With
    // cut, the last 10 bytes are missing, which leaves 5000 whole and 5001 as a part record.
    enum class damage { none, folder, cut };
    // The expected notes below are in English, so the interface language is fixed first.
    ui_language_afrikaans = false;
    for (const file_case& f : files) {
        for (const damage d : {damage::none, damage::folder, damage::cut}) {
            SCOPED_TRACE(std::string(f.name) + (d == damage::folder ? ", folder" : d == damage::cut ? ", cut" : ""));
            const QByteArray bytes = f.record(5000) + f.record(5001);
            write_grade_file(f.name, d == damage::cut ? bytes.left(bytes.size() - 10) : bytes, f.key);
            if (d == damage::folder) {
                // The key must let go of the file before it is deleted and a folder takes its
                // name.
                close_data_file(f.key.file_number);
                ASSERT_TRUE(delete_file(grade_file(f.name)));
                ASSERT_TRUE(create_folder_path(grade_file(f.name)));
            }
            store.files.begin_run();
            // Comes before the loader under test because the marks need the subject list. It reads
            // the allocation file, which is left undamaged here, so the note should name none but
            // the file under test.
            load_for(5000);
            f.load();
            const QString expected = d == damage::none     ? QString()
                                     : d == damage::folder ? QLatin1String(f.name) + QStringLiteral(" NOT READ")
                                                           : QLatin1String(f.name) + QStringLiteral(": 1 RECORD NOT READ");
            EXPECT_EQ(store.files.unread().note(), expected);
            // Removes the folder and opens the key again, because the cut case that follows writes
            // and recounts the same file.
            if (d == damage::folder) {
                ASSERT_TRUE(delete_folder(grade_file(f.name)));
                open_data_files(QLatin1String(f.key.key()), grade_year_path);
            }
        }
    }
}

} // namespace
