/*
 * Saves staff members' general details, deletes and reactivates members, and compares the bytes of
 * the files on disk and the dialog texts with what is expected. A test opens a member, builds the
 * window's values from it with complete(), changes a few and saves, then reads the result back
 * from the file. The second fixture adds two grade folders, to follow a changed post number into
 * the learners' files. Language, mode, the new-entry flag and the PRSALG buffer are globals, so
 * they must hold the right values before a save, and answers are queued before the call that asks.
 */
#include "tests/staff/staff_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/table_templates.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/behaviour_record.h"
#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "platform/dbase/dbase_table.h"
#include "platform/packed_member.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/staff/delete_or_inactivate_staff.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/save_staff_general_details.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_general_values.h"
#include "ruvavo/staff/staff_globals.h"
#include "tools/sample_school/sample_school.h"

#include <algorithm>

namespace tavro::test {

namespace {

// The editing programs that share the general-details window: the flag is clear and the
// learners' tables are written.
class SaveStaffGeneralDetails : public staff_test {
protected:
    void SetUp() override
    {
        staff_test::SetUp();
        // The expected dialog texts are the English ones; a test that wants Afrikaans sets the
        // flag itself.
        ui_language_afrikaans = false;
        // With the flag set a save returns true and writes nothing, as TheRuvavoModeOnlyRefuses
        // shows, so the tests that check stored bytes need it clear.
        ruvavo_mode_flag = false;
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-ADMIN"), QStringLiteral("TAVRO-ADMIN"));
        prs_add = open_staff_browser_files();
    }

    // Reads general record n into the shared PRSALG buffer and finds the rest of the member by the
    // post number in it. The checks are EXPECT because an ASSERT cannot leave a function that
    // returns a value; a member not found comes back empty and the test goes on with the failure
    // recorded.
    opened_staff_records open(int n)
    {
        EXPECT_TRUE(keys::PRSALG.read(n));
        auto member = read_staff_member(n, keys::PRSALG.record.post_number.get(), prs_add);
        EXPECT_TRUE(member.has_value());
        return member.value_or(opened_staff_records{});
    }

    // Complete details of an educator with both appointment dates set on file.
    static staff_general_values complete(const opened_staff_records& member)
    {
        // Starts from what the member holds, so call it after the member's own fields have been
        // changed; only the boxes below are overwritten.
        staff_general_values v = general_values_of(member);
        v.population_group = QStringLiteral("1 BLACK");
        v.home_language = QStringLiteral("2 X");
        v.reqv = QStringLiteral("14");
        v.qualification = QStringLiteral("2 Post");
        // This and the tenure are positions in a list of choices, not the stored letters:
        // StoresTheBoxesIntoBothRecordsAtTheirNumbers sets both to 1 and finds B for the body and
        // T for the tenure.
        v.appointing_body = 0;
        v.tenure = 0;
        v.teaching_level = 3;
        return v;
    }

    // Changes the member in memory only, so it must come before the save. One date is enough to
    // get past the check for missing dates: here the school's, in
    // MissingAppointmentDatesOpenTheAppointmentsPageOnce the department's.
    static void set_appointment_dates(opened_staff_records& member)
    {
        member.general.school_appointment_date = 45000;
    }

    // Every open() looks members up through this index. A test that releases the file numbers must
    // fill it again before the next open().
    staff_additional_index prs_add;
};

TEST_F(SaveStaffGeneralDetails, YearsInEducationAreAtLeastTheOthersAndOne)
{
    struct years_case {
        std::int16_t education, school, province, saved;
    };
    // The saved years in education are the largest of the three counts and 1: 0, 7, 3 gives 7 from
    // the school, 2, 3, 5 gives 5 from the province, and three zeros give the floor of 1.
    const years_case cases[] = {{0, 7, 3, 7}, {0, 0, 0, 1}, {9, 7, 3, 9}, {2, 3, 5, 5}};
    for (const years_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.education << " " << c.school << " " << c.province);
        // Opened again for each case, after the previous case saved to the same record; that is
        // why all three counts are set anew below.
        opened_staff_records member = open(1);
        set_appointment_dates(member);
        member.general.years_in_education = c.education;
        member.general.years_at_school = c.school;
        member.general.years_in_province = c.province;
        ASSERT_TRUE(save_staff_general_details(complete(member), member, {}));
        const auto stored = general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1);
        // copy_of hands EXPECT_EQ a plain value instead of a reference into the packed record,
        // where a field need not be aligned.
        EXPECT_EQ(copy_of(stored.years_in_education), c.saved);
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// A member the window opened: the save stores only the boxes and page dates the user changed,
// over the records as the files hold them now. A change another workstation made meanwhile
// stays, and a save without a change writes nothing.
TEST_F(SaveStaffGeneralDetails, AnOpenedMemberKeepsWhatTheUserLeft)
{
    opened_staff_records opened = open(1);
    opened.general.school_appointment_date = 45000;
    opened.general.department_appointment_date = 44000;
    // Puts the two dates on file too, so that the record on disk, the opened member and the shown
    // values agree before the first save.
    keys::PRSALG.record = opened.general;
    ASSERT_TRUE(keys::PRSALG.write(1));
    const staff_general_values shown = general_values_of(opened);
    staff_save_context context;
    // The context holds pointers: both objects must outlive the saves and stay as they were at
    // opening, because the save finds the user's changes by comparing with them. The member passed
    // to the save is therefore a separate copy.
    context.opened_values = &shown;
    context.opened_member = &opened;

    const QByteArray before = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    const QByteArray additional = staff_bytes(QStringLiteral("prs_add_random.txt"));
    opened_staff_records member = opened;
    ASSERT_TRUE(save_staff_general_details(shown, member, context));
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")), before) << "a save without a change";
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_add_random.txt")), additional);

    // Another workstation changes the surname and the years at the school.
    ASSERT_TRUE(keys::PRSALG.read(1));
    // The read above refreshes the shared buffer first, since write(1) stores the whole record and
    // not just these two fields.
    keys::PRSALG.record.surname.set(u"NKOSI-DLAMINI");
    keys::PRSALG.record.years_at_school = 11;
    ASSERT_TRUE(keys::PRSALG.write(1));
    // The surname in v is still the old one, equal to the one in shown, so the save counts it as
    // untouched and leaves NKOSI-DLAMINI on file; only the title differs.
    staff_general_values v = shown;
    v.title = QStringLiteral("DR");
    member.general.school_appointment_date = 45100; // set on the appointments page
    ASSERT_TRUE(save_staff_general_details(v, member, context));
    const auto g = general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1);
    EXPECT_EQ(trim_blanks(g.title.get()), "DR");
    EXPECT_EQ(trim_blanks(g.surname.get()), "NKOSI-DLAMINI");
    EXPECT_EQ(copy_of(g.years_at_school), 11);
    // 45100 differs from the 45000 in the opened member and is stored; the department's 44000 is
    // the same in both and stays.
    EXPECT_EQ(copy_of(g.school_appointment_date), 45100.0);
    EXPECT_EQ(copy_of(g.department_appointment_date), 44000.0);
}

TEST_F(SaveStaffGeneralDetails, StoresTheBoxesIntoBothRecordsAtTheirNumbers)
{
    opened_staff_records member = open(2);
    set_appointment_dates(member);
    staff_general_values v = complete(member);
    // The blanks are trimmed before the number is cut to its five places: 12345 is stored, not a
    // blank and 1234.
    v.post_number = QStringLiteral(" 1234567 ");
    v.surname = QStringLiteral("BOTHA-SMIT");
    v.population_group = QStringLiteral("3 INDIAN");
    v.ict_level = QStringLiteral("4");
    v.breadwinner = true;
    v.tenure = 1;
    v.appointing_body = 1;
    // An empty birth date is accepted here, while RefusalsWriteNothing shows that a filled one
    // must be a real date.
    v.birth_date.clear();
    v.id_number.clear();
    v.teaching_level = -1; // none chosen: the stored level stays
    const QByteArray before = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    ASSERT_TRUE(save_staff_general_details(v, member, {}));

    const QByteArray after = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    // An equal size shows that record 2 was written over in place and no record was added.
    ASSERT_EQ(after.size(), before.size());
    // A general record takes 4103 bytes, so record 1 is bytes 0 to 4102 and record 2 starts at
    // 4103.
    EXPECT_EQ(after.left(4103), before.left(4103)) << "record 1 untouched";
    const auto g = general_record(after, 2);
    EXPECT_EQ(g.post_number.get(), "12345");
    EXPECT_EQ(trim_blanks(g.surname.get()), "BOTHA-SMIT");
    // Cut to five characters like the post number, so 3 INDIAN keeps the digit, the blank and IND.
    EXPECT_EQ(g.population_group.get(), "3 IND");
    EXPECT_EQ(copy_of(g.ict_level), 4);
    EXPECT_EQ(g.breadwinner_mark.get(), "J");
    EXPECT_EQ(g.tenure.get(), "T");
    EXPECT_EQ(g.appointing_body.get(), "B");
    EXPECT_EQ(copy_of(g.birth_date), 0.0) << "an empty birth date stays the zero date";
    EXPECT_EQ(trim_blanks(g.highest_qualification.get()), "2");
    const QByteArray additional = staff_bytes(QStringLiteral("prs_add_random.txt"));
    // Additional records take 195 bytes and are numbered from 1: number 1 starts at byte 0, number
    // 2 at 195. The member's additional number need not equal its general number, so it is taken
    // from the member.
    const qsizetype at = (member.additional_number - 1) * 195;
    EXPECT_EQ(additional.mid(at, 5), "12345");
    // The qualification is kept in both files: as text in the general record and as a 16-bit
    // number at byte 63 of the additional one. The 2 comes from the front of the box text 2 Post.
    EXPECT_EQ(int16_at(additional, at + 63), 2);
}

TEST_F(SaveStaffGeneralDetails, RefusalsWriteNothing)
{
    struct refusal {
        const char* label;
        const char* post;
        const char* birth_date;
        bool new_entry;
        const char* message;
    };
    // Each case breaks one rule and leaves the others kept, so exactly one message is expected. A
    // post number of blanks counts as none, and 1980.13.45 has the form of a date but no such
    // month or day.
    const refusal cases[] = {
        {"no post number", "  ", "1980.01.01", false, "POST NUMBER MUST BE ENTERED ... REQUEST DENIED!"},
        {"a new entry on a post on file", "12", "1980.01.01", true,
         "POST NUMBER 12 ALREADY EXIST ... REQUEST DENIED!"},
        {"a birth date that is no date", "1", "1980.13.45", false, "DATE OF BIRTH INCORRECT!"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs().clear();
        // Taken before the member is opened, so a write to this file during the opening would fail
        // the comparison as well.
        const QByteArray before = staff_bytes(QStringLiteral("prs_alg_random.txt"));
        opened_staff_records member = open(1);
        set_appointment_dates(member);
        staff_general_values v = complete(member);
        v.post_number = QString::fromLatin1(c.post);
        v.birth_date = QString::fromLatin1(c.birth_date);
        // This flag is what makes a number on file a refusal: the same 12 is accepted after the
        // loop, where the flag is false. Being global, it must be put back to false there.
        new_record_flag = c.new_entry;
        staff_save_context context;
        // The post numbers on file reach the save through this list, which the test fills by hand.
        context.prs_lys = {QStringLiteral("1"), QStringLiteral("12")};
        EXPECT_FALSE(save_staff_general_details(v, member, context));
        EXPECT_EQ(dialogs().texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")), before);
    }
    // An existing member may take a post number on file.
    new_record_flag = false;
    dialogs().clear();
    opened_staff_records member = open(1);
    set_appointment_dates(member);
    staff_general_values v = complete(member);
    v.post_number = QStringLiteral("12");
    staff_save_context context;
    context.prs_lys = {QStringLiteral("12")};
    EXPECT_TRUE(save_staff_general_details(v, member, context));
}

TEST_F(SaveStaffGeneralDetails, MissingAppointmentDatesOpenTheAppointmentsPageOnce)
{
    // With neither date set, PS brings the message and the page, while ADMIN is saved without
    // either.
    for (const char* class_name : {"PS", "ADMIN"}) {
        SCOPED_TRACE(class_name);
        dialogs().clear();
        opened_staff_records member = open(1);
        staff_general_values v = complete(member);
        v.class_name = QString::fromLatin1(class_name);
        int pages = 0;
        staff_save_context context;
        // This page changes nothing, so the dates are still missing when it returns. The save must
        // then give up with false after one opening and not ask again.
        context.appointments_page = [&](opened_staff_records&) { ++pages; };
        const bool administrative = v.class_name == u"ADMIN";
        EXPECT_EQ(save_staff_general_details(v, member, context), administrative);
        EXPECT_EQ(pages, administrative ? 0 : 1);
        EXPECT_EQ(dialogs().texts(), administrative
                                         ? QStringList()
                                         : QStringList{"APPOINTMENT DATES incomplete. Please correct..."});
    }

    // Dates set on the page are stored.
    dialogs().clear();
    opened_staff_records member = open(1);
    staff_general_values v = complete(member);
    // Set again because ADMIN was just saved for the same member, and ADMIN would not open the
    // page.
    v.class_name = QStringLiteral("PS");
    staff_save_context context;
    // The page gets the member by reference and returns nothing; the save looks at the dates again
    // afterwards and stores what it finds in the member.
    context.appointments_page = [](opened_staff_records& m) {
        m.general.department_appointment_date = 44000;
    };
    EXPECT_TRUE(save_staff_general_details(v, member, context));
    EXPECT_EQ(copy_of(general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1)
                          .department_appointment_date),
              44000);
}

TEST_F(SaveStaffGeneralDetails, TheRuvavoModeOnlyRefuses)
{
    ruvavo_mode_flag = true;
    opened_staff_records member = open(1);
    staff_general_values v = complete(member);
    v.surname = QStringLiteral("CHANGED");
    // PS without dates would bring the message about the dates in the other mode. With no dialog
    // at all here, the mode is seen to decide before that check.
    v.class_name = QStringLiteral("PS");
    const QByteArray before = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    // The save returns true although nothing was stored, so a caller cannot tell from the result
    // that the file is unchanged.
    EXPECT_TRUE(save_staff_general_details(v, member, {}));
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")), before);
    EXPECT_TRUE(dialogs().calls().empty());

    delete_or_inactivate_staff(member, QStringLiteral("1"));
    EXPECT_FALSE(reactivate_staff(member, QStringLiteral("1")));
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")), before);
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(SaveStaffGeneralDetails, DeleteTwiceThenReactivate)
{
    // Reads the mark from the file at each call, so every step below is checked as stored and not
    // as the member in memory has it.
    const auto status = [this] {
        return general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1).status_mark.get();
    };
    opened_staff_records member = open(1);
    EXPECT_EQ(status(), " ");
    EXPECT_FALSE(reactivate_staff(member, QStringLiteral("1"))) << "an active member is left as is";

    dialogs().answer(dialog_answer::yes);
    // The blanks around the number are trimmed before it becomes current_post_number.
    delete_or_inactivate_staff(member, QStringLiteral(" 1 "));
    EXPECT_EQ(status(), "*");
    EXPECT_EQ(current_post_number, "1");
    dialogs().answer(dialog_answer::no);
    // The mark decides the question: a blank asks about inactivating, an asterisk about permanent
    // removal. No leaves the asterisk, Yes turns it into D.
    delete_or_inactivate_staff(member, QStringLiteral("1"));
    EXPECT_EQ(status(), "*");
    dialogs().answer(dialog_answer::yes);
    delete_or_inactivate_staff(member, QStringLiteral("1"));
    EXPECT_EQ(status(), "D");
    dialogs().answer(dialog_answer::yes);
    // The record with D is still in the file and can be brought back: deleting only marks it.
    EXPECT_TRUE(reactivate_staff(member, QStringLiteral("1")));
    EXPECT_EQ(status(), " ");
    // Four questions for five calls after the opening: the reactivation of the active member at
    // the start asked nothing.
    EXPECT_EQ(dialogs().texts(), (QStringList{"DO YOU WISH TO INACTIVATE THE RECORD ?",
                                              "DO YOU WISH TO PERMANENTLY REMOVE THE RECORD ?",
                                              "DO YOU WISH TO PERMANENTLY REMOVE THE RECORD ?",
                                              "DO YOU WISH TO RE-ACTIVATE THE RECORD ?"}));
}

// Two grade folders with the post number 12 in each place the change rewrites.
class ChangePostNumber : public SaveStaffGeneralDetails {
protected:
    void SetUp() override
    {
        SaveStaffGeneralDetails::SetUp();
        // The empty entry takes index 0, so that the grades are counted from 1 and grade_count is
        // 2 although the list has three entries.
        public_arrays.valid_grades = {QString(), QStringLiteral("11"), QStringLiteral("12")};
        grade_count = 2;
        // A value no grade folder has: the tests check that it is back in place after the change
        // has gone through the folders.
        grade_year_path = QStringLiteral("C:\\SOMEWHERE");

        {
            // The block ends the exclusive use of the table before the code under test opens it.
            const auto learners =
                dbase_table::open(grade_file("11", "ppl_cmp.dbf"), dbase_open_mode::exclusive);
            learners->move_first();
            learners->edit();
            learners->set_field(u"PD_V_POS", value(QStringLiteral("12")));
            learners->update();
        }
        write_table("12", "kls_dta", u"KD_POS_NR", {"12", "7"});
        // The trailing blank must not prevent a match, and 120 must not match merely because it
        // begins with 12.
        write_table("11", "v_p_dta", u"VD_POS", {"12 ", "120"});

        auto allocation = zeroed_record<subject_allocation_record>();
        for (auto* posts : {&allocation.VD_A_POS, &allocation.VD_S_POS})
            for (auto& p : *posts)
                p.set(QStringLiteral("   "));
        // The places not used hold blanks, as an empty post does, and not the zero bytes of the
        // zeroed record.
        for (auto& p : allocation.VD_N_POS)
            p.set(QStringLiteral("   "));
        // One 12 in each of the three arrays, at different places, and a 5 that has to stay.
        allocation.VD_A_POS[3].set(u"12");
        allocation.VD_S_POS[20].set(u"12");
        allocation.VD_N_POS[10].set(u"12");
        allocation.VD_N_POS[1].set(u"5");
        ASSERT_TRUE(write_file(grade_file("11", "vak_dta_random.txt"), record_bytes(allocation)));

        auto behaviour = zeroed_record<behaviour_record>();
        behaviour.hd_pos_nr.set(u"12 ");
        QByteArray entries = record_bytes(behaviour);
        // The second record has 121, which shares its first two characters with 12 and has to
        // stay.
        behaviour.hd_pos_nr.set(u"121");
        entries += record_bytes(behaviour);
        ASSERT_TRUE(write_file(grade_file("12", "hw_random.txt"), entries));
    }

    static QString grade_file(const char* grade, const char* name)
    {
        return join_suite_path(sample_grade_folder(QString::fromLatin1(grade), 2026),
                               QString::fromLatin1(name));
    }

    // Creates the table from the suite's own template of that name and adds one row for each post,
    // with only the given field set. It returns void because ASSERT_NE needs that; a failed ASSERT
    // leaves this function only, not the SetUp that called it.
    static void write_table(const char* grade, const char* table, QStringView field,
                            const std::vector<const char*>& posts)
    {
        const auto& templates = table_templates();
        const auto found = std::find_if(templates.begin(), templates.end(),
                                        [&](const table_template& t) { return qstrcmp(t.name, table) == 0; });
        ASSERT_NE(found, templates.end());
        // The joined name is a temporary that lives to the end of this statement, long enough for
        // grade_file to copy it into a QString.
        const QString path = grade_file(grade, (QByteArray(table) + ".dbf").constData());
        create_dbase_table(path, found->fields);
        const auto t = dbase_table::open(path, dbase_open_mode::exclusive);
        for (const char* post : posts) {
            t->add_new();
            t->set_field(field, value(QString::fromLatin1(post)));
            t->update();
        }
    }

    // Member 1's post number changed from 12 to 4567, saved with Yes at the question whether
    // every learner record must follow; whether the save went through.
    bool change_post_number_to_4567()
    {
        opened_staff_records member = open(1);
        set_appointment_dates(member);
        staff_general_values v = complete(member);
        v.post_number = QStringLiteral("4567");
        staff_save_context context;
        // The number to be replaced comes from here and not from the member's record, whose own
        // post number is 1.
        context.previous_post_number = QStringLiteral("12");
        dialogs().answer(dialog_answer::yes);
        return save_staff_general_details(v, member, context);
    }

    // Returns the field of every row in file order. The table is closed again on return, so a
    // later open is not held up by it.
    static QStringList column(const char* grade, const char* table, QStringView field)
    {
        QStringList texts;
        const auto t = dbase_table::open(grade_file(grade, table), dbase_open_mode::shared);
        for (t->move_first(); !t->eof(); t->move_next())
            texts << field_text(t->field(field));
        return texts;
    }
};

TEST_F(ChangePostNumber, TheNewNumberReachesEveryGradeFolder)
{
    ASSERT_TRUE(change_post_number_to_4567());
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[0].text, "MUST ALL LEARNER RECORDS \r\n\r\n(GENERAL, CLASSES, SUBJECTS, "
                                         "BEHAVIOUR, GUARDIANS)\r\n\r\n BE ADJUSTED "
                                         "TO REPLACE POST NUMBER 12 WITH 4567?");
    EXPECT_EQ(dialogs().calls()[1].text,
              "ALL LEARNER RECORDS WERE CHANGED AND POST NUMBER 12 REPLACED WITH 4567!");

    // The learners' fields have three places, so 4567 arrives as 456, while the messages name the
    // number in full.
    EXPECT_EQ(column("11", "ppl_cmp.dbf", u"PD_V_POS").value(0), "456");
    EXPECT_EQ(column("12", "kls_dta.dbf", u"KD_POS_NR"), (QStringList{"456", "7"}));
    EXPECT_EQ(column("11", "v_p_dta.dbf", u"VD_POS"), (QStringList{"456", "120"}));
    const auto allocation =
        record_from_bytes<subject_allocation_record>(file_bytes(grade_file("11", "vak_dta_random.txt")));
    EXPECT_EQ(allocation.VD_A_POS[3].get(), "456");
    EXPECT_EQ(allocation.VD_S_POS[20].get(), "456");
    EXPECT_EQ(allocation.VD_N_POS[10].get(), "456");
    EXPECT_EQ(allocation.VD_N_POS[1].get(), "5  ");
    const QByteArray behaviour = file_bytes(grade_file("12", "hw_random.txt"));
    EXPECT_EQ(behaviour.mid(12, 3), "456");
    // A behaviour record takes 29 bytes with the post number at byte 12, so the second one's is at
    // 41.
    EXPECT_EQ(behaviour.mid(29 + 12, 3), "121");
    EXPECT_EQ(grade_year_path, "C:\\SOMEWHERE");
}

// A grade whose subject or behaviour file cannot be opened keeps the old number, and so does
// every other grade: the change is named as not made, with the grade.
TEST_F(ChangePostNumber, AGradeFileThatCannotBeReadKeepsTheOldNumberEverywhere)
{
    struct damage_case {
        const char* grade;
        const char* file;
        bool afrikaans;
        const char* note;
    };
    for (const damage_case& c : {damage_case{"11", "vak_dta_random.txt", false, "GRADE 11 NOT READ"},
                                 damage_case{"12", "hw_random.txt", true, "GRAAD 12 NIE GELEES NIE"}}) {
        SCOPED_TRACE(c.file);
        ui_language_afrikaans = c.afrikaans;
        // Files still open from SetUp or the previous case are let go first; the index is then
        // filled anew, and the dialogs are cleared last so that only the save's messages count.
        release_all_file_numbers();
        clear_key_states(); // each damage is named afresh
        prs_add = open_staff_browser_files();
        dialogs().clear();
        const QString damaged = grade_file(c.grade, c.file);
        const QByteArray allocation = file_bytes(grade_file("11", "vak_dta_random.txt"));
        const QByteArray behaviour = file_bytes(grade_file("12", "hw_random.txt"));
        const QByteArray bytes = file_bytes(damaged);
        ASSERT_TRUE(delete_file(damaged));
        // A folder in the file's place cannot be opened as a file, though the path exists. The
        // file has to go first, as both cannot have one name.
        ASSERT_TRUE(create_folder_path(damaged));

        // The result is not looked at: the messages and the files tell whether the learners'
        // records were changed.
        change_post_number_to_4567();

        const QString said = dialogs().texts().join(u'\n');
        EXPECT_TRUE(said.contains(QLatin1String(c.note))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("REPLACED WITH 4567!")) || said.contains(QStringLiteral("VERVANG!")))
            << said.toStdString();
        // In the second case the damage is in grade 12, after grade 11 in the list, so the old
        // number here shows that a failure in a later grade leaves no earlier one changed.
        EXPECT_EQ(column("11", "ppl_cmp.dbf", u"PD_V_POS").value(0), "12");
        EXPECT_EQ(column("12", "kls_dta.dbf", u"KD_POS_NR"), (QStringList{"12", "7"}));
        EXPECT_EQ(column("11", "v_p_dta.dbf", u"VD_POS"), (QStringList{"12", "120"}));
        // The damaged path is a folder at this point and has no bytes to compare, so only the
        // other file is checked.
        if (QLatin1String(c.file) != QLatin1String("vak_dta_random.txt")) {
            EXPECT_EQ(file_bytes(grade_file("11", "vak_dta_random.txt")), allocation);
        }
        if (QLatin1String(c.file) != QLatin1String("hw_random.txt")) {
            EXPECT_EQ(file_bytes(grade_file("12", "hw_random.txt")), behaviour);
        }
        EXPECT_EQ(grade_year_path, "C:\\SOMEWHERE");

        // The file is put back with its old bytes, so that the next case starts with one damage
        // and not two.
        release_all_file_numbers();
        ASSERT_TRUE(delete_folder(damaged));
        ASSERT_TRUE(write_file(damaged, bytes));
    }
}

TEST_F(ChangePostNumber, NoOrTheSameNumberLeavesTheGradeFolders)
{
    const QByteArray behaviour = file_bytes(grade_file("12", "hw_random.txt"));
    // With 12 the number changes and the question comes; with 4567 the old and new numbers are
    // equal and nothing is asked.
    for (const char* previous : {"12", "4567"}) {
        SCOPED_TRACE(previous);
        dialogs().clear();
        opened_staff_records member = open(1);
        set_appointment_dates(member);
        staff_general_values v = complete(member);
        v.post_number = QStringLiteral("4567");
        staff_save_context context;
        context.previous_post_number = QString::fromLatin1(previous);
        if (QByteArray(previous) == "12")
            dialogs().answer(dialog_answer::no);
        // No refuses only the change in the learners' records; the member's own save still goes
        // through.
        EXPECT_TRUE(save_staff_general_details(v, member, context));
        EXPECT_EQ(dialogs().calls().size(), QByteArray(previous) == "12" ? 1u : 0u);
        EXPECT_EQ(file_bytes(grade_file("12", "hw_random.txt")), behaviour);
        EXPECT_EQ(column("12", "kls_dta.dbf", u"KD_POS_NR").value(0), "12");
    }
}

} // namespace

} // namespace tavro::test
