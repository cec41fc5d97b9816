/*
 * Checks how an opened member's qualifications and experience turn into page texts and back into
 * stored records. The qualification helpers only read the records, and grid_ok on that page leaves
 * the files as they were. The experience side does write: store_experience compares the values the
 * page opened with to the values it holds now and puts the differences into the records on file.
 * The tests therefore change memory and files separately, then read the files' bytes back to see
 * what arrived. Answers to questions must be queued before the click or key that raises them.
 */
#include "tests/staff/staff_member_test.h"

#include "platform/dialogs.h"
#include "platform/packed_member.h"
#include "platform/suite_path.h"
#include "ruvavo/staff/sk414_prg.h"
#include "ruvavo/staff/sk416_prg.h"
#include "ruvavo/staff/staff_page.h"
#include "ruvavo/staff/staff_experience.h"
#include "ruvavo/staff/staff_qualifications.h"
#include "tests/support/key_presses.h"
#include "tests/support/save_question.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace tavro::test {

namespace {

using StaffQualifications = staff_member_test;
using StaffExperience = staff_member_test;

TEST_F(StaffQualifications, EachEntryShowsAsItsCategorySays)
{
    opened_staff_records& m = open_member(1);
    struct entry_case {
        const char* label;
        const char* qualification;
        std::int16_t professional_position;
        std::int16_t year;
        qualification_row shown;
    };
    // Entry 2 is overwritten for each case with UNISA as institution, so a blank institution comes
    // from the rule and not from the data. Code P looks its name up by position: 5 gives Bachelor
    // of Education, 0 falls back to the letter P, and 20 lies beyond the list and gives no name. A
    // free text such as BA HONS gets a star and hides institution and year; the single letter X
    // shows only itself.
    const entry_case cases[] = {
        {"picked from the professional list", "P", 5, 2001, {"Bachelor of Education", "UNISA", "2001", "P"}},
        {"no position kept", "P", 0, 2001, {"P", "UNISA", "2001", "P"}},
        {"a position beyond the list", "P", 20, 2001, {"", "UNISA", "2001", "P"}},
        {"a free text", "BA HONS", 5, 2001, {"BA HONS", "", "", "*"}},
        {"another letter", "X", 5, 2001, {"X", "", "", ""}},
        {"a year of 0", "P", 1, 0, {"Primary Teacher’s Certificate", "UNISA", "0", "P"}},
        {"empty", "", 5, 2001, {}},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.label);
        m.general.qualification[2].set(QString::fromUtf8(c.qualification));
        m.general.qualification_institution[2].set(u"UNISA");
        m.general.qualification_year.set(2, c.year);
        m.additional.professional_qualification_codes.set(2, c.professional_position);
        EXPECT_EQ(qualification_grid_row(m, 2), c.shown);
    }
}

TEST_F(StaffQualifications, TheSubjectCodesLeadToTheSubjectsGridAndNothingIsStored)
{
    opened_staff_records& m = open_member(1);
    m.general.qualification[1].set(u"P");
    m.additional.professional_qualification_codes.set(1, 5);
    // Qualification 1 gets codes at places 1 and 3 with a gap between. The text skips the gap and
    // puts a comma and a blank after each code, the last one included.
    m.subjects.table_subject_code[staff_subject_table_index(1, 1)].set(u"ENG");
    m.subjects.table_subject_code[staff_subject_table_index(1, 3)].set(u"WISK");
    m.subjects.table_subject_grade[staff_subject_table_index(1, 3)].set(u"12");
    m.subjects.table_years_teaching.set(staff_subject_table_index(1, 3), 4);
    EXPECT_EQ(subject_codes_text(m, 1), "ENG, WISK, ");
    const auto before = staff_files();

    auto page = shown_page(new sk414_prg(m));
    QTableWidget* grid = page->kwl_grid[0];
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
    ASSERT_TRUE(page->data_raam->isVisible());
    EXPECT_EQ(page->prs_data[1]->text(), "Bachelor of Education");
    EXPECT_EQ(page->prs_data[5]->text(), "ENG, WISK, ");
    QTest::mouseDClick(page->prs_data[5], Qt::LeftButton);
    QTableWidget* subjects = page->kwl_grid[1];
    ASSERT_TRUE(subjects->isVisible());
    // The grid keeps the gap that the text skips: places 1 and 3 are rows 0 and 2, and the other
    // rows stay empty.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(grid_cell(subjects, row, 0).isEmpty(), row != 0 && row != 2) << "row " << row + 1;
    EXPECT_EQ(subjects->item(2, 0)->text(), "WISK ");
    EXPECT_EQ(subjects->item(2, 2)->text(), "12");
    EXPECT_EQ(subjects->item(2, 4)->text(), "4");

    // The subject editor writes the grade box alone into the grade column.
    QTest::mouseClick(subjects->viewport(), Qt::LeftButton, {}, subjects->visualItemRect(subjects->item(2, 0)).center());
    ASSERT_TRUE(page->vak_raam->isVisible());
    page->vak_dta[1]->setText(QStringLiteral("11"));
    page->vak_soort[2]->click();
    QTest::mouseClick(page->vak_ok, Qt::LeftButton);
    EXPECT_EQ(subjects->item(2, 2)->text(), "11");
    EXPECT_EQ(subjects->item(2, 1)->text(), "2");

    // The type-of-qualification button hides the codes box for good.
    QTest::mouseClick(page->kw_opsie[3], Qt::LeftButton);
    EXPECT_EQ(page->prs_data[0]->text(), "D");
    EXPECT_FALSE(page->prs_data[5]->isVisible());
    // The new grade and type live in the grid, and OK on this page does not take them to the
    // files.
    QTest::mouseClick(page->grid_ok, Qt::LeftButton);
    EXPECT_EQ(staff_files(), before);
}

TEST_F(StaffExperience, TheStoreRoundsCutsAndClearsAsTheFilesHoldThem)
{
    opened_staff_records& m = open_member(1);
    m.general.activity_name[2].set(u"");
    m.general.activity_team[2].set(u"FIRST TEAM");
    m.general.activity_years.set(2, 3);
    EXPECT_TRUE(experience_values_of(m).extramural[2][0].isEmpty())
        << "an entry without its first text is a blank row";
    m.general.activity_name[2].set(u"CHESS");
    // The changed record is written to file first, so that CHESS and its team are really on disk.
    // Without this, the clearing of entry 2 would be checked against a record that may be blank
    // already.
    ASSERT_TRUE(keys::PRSALG.read(1));
    keys::PRSALG.record = m.general;
    ASSERT_TRUE(keys::PRSALG.write(1));
    // opened stands for the values when the page was shown, v for the boxes after editing.
    // store_experience needs both, because a value that is equal in the two is not written.
    const experience_values opened = experience_values_of(m);
    experience_values v = opened;
    // Halves round to the even neighbour: 3.5 is stored as 4 and 2.5 as 2. Rounding halves up
    // would give 3 for the second.
    v.years[1] = QStringLiteral("3.5");
    v.years[2] = QStringLiteral("2.5");
    // Texts are fitted to their fields: 10ABCDE keeps its first three characters, and of MATH
    // WISKUNDE the file holds MATH, padded with blanks to eight characters.
    v.subjects[1] = {QStringLiteral("MATH WISKUNDE"), QStringLiteral("10ABCDE"), QStringLiteral("2"), QStringLiteral("")};
    v.extramural[2] = {};
    v.extramural[3] = {QStringLiteral("RUGBY"), QStringLiteral("U16"), QStringLiteral("1")};
    ASSERT_TRUE(store_experience(opened, v, m));

    const staff_general_record g = general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1);
    EXPECT_EQ(copy_of(g.years_at_school), 4);
    EXPECT_EQ(copy_of(g.years_in_province), 2);
    EXPECT_EQ(g.activity_team[2].get(), QString(20, u' ')) << "the cleared entry";
    EXPECT_EQ(g.activity_years[2], 0);
    EXPECT_EQ(g.activity_name[3].get().trimmed(), "RUGBY");
    const QByteArray subjects = staff_bytes(QStringLiteral("prs_vak_random.txt"));
    // subjects_number counts from 1, so the record starts subjects_number - 1 record sizes into
    // the file.
    const auto s = record_from_bytes<staff_subjects_record>(
        QByteArrayView(subjects).sliced((m.subjects_number - 1) * qsizetype(sizeof(staff_subjects_record))));
    EXPECT_EQ(s.subject_code[1].get(), "MATH    ");
    EXPECT_EQ(s.subject_grade[1].get(), "10A");
    EXPECT_EQ(s.years_training[1], 2);
}

TEST_F(StaffExperience, TheStoreKeepsToTheOpenedMemberAndRefusesBadValues)
{
    opened_staff_records& m = open_member(1);
    const auto before = staff_files();
    // The register walked the shared buffer and left it on another member past the end.
    ASSERT_TRUE(keys::PRSALG.read(2));

    const std::pair<const char*, std::function<void(experience_values&)>> refusals[] = {
        {"a date that is no date", [](experience_values& v) {
             v.other_schools[1] = {QStringLiteral("NOORD"), QStringLiteral("2024.13.45"), QString(), QString()};
         }},
        {"years beyond a 2-byte number", [](experience_values& v) { v.years[4] = QStringLiteral("40000"); }},
    };
    for (const auto& [label, change] : refusals) {
        SCOPED_TRACE(label);
        dialogs().clear();
        const experience_values opened = experience_values_of(m);
        experience_values v = opened;
        // A good change goes in beside the bad one. If values were written before all of them were
        // checked, the 7 would reach the file and the comparison below would fail.
        v.years[1] = QStringLiteral("7");
        change(v);
        EXPECT_FALSE(store_experience(opened, v, m));
        EXPECT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(staff_files(), before) << "nothing written";
    }
    // The messages are cleared on each pass, so this is the one for 40000, which exceeds 32767,
    // the top of a signed 2-byte number.
    EXPECT_TRUE(dialogs().texts().front().contains(u"IN EDUCATION")) << dialogs().texts().front().toStdString();

    auto page = shown_page(new sk416_prg(m));
    // The buffer was put on record 2 above, yet the 9 has to land in record 1, the opened
    // member's.
    page->jre_data[1]->setText(QStringLiteral("9"));
    QTest::mouseClick(page->jre_ok, Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
    const auto after = staff_files();
    for (const auto& [name, bytes] : after) {
        EXPECT_EQ(bytes.size(), before.at(name).size()) << name.toStdString() << " did not grow";
        if (name != u"prs_alg_random.txt" && name != u"prs_vak_random.txt") {
            EXPECT_EQ(bytes, before.at(name)) << name.toStdString();
        }
    }
    const QByteArray& general = after.at(QStringLiteral("prs_alg_random.txt"));
    const QByteArray& earlier = before.at(QStringLiteral("prs_alg_random.txt"));
    // In this file only bytes 3032 to 4102 may differ. The bytes before them belong to the same
    // member and those from 4103 on to other members; the 9 itself is the 2-byte number at 3032.
    EXPECT_EQ(general.left(3032), earlier.left(3032)) << "only the experience fields change";
    EXPECT_EQ(general.mid(4103), earlier.mid(4103)) << "no other member changes";
    EXPECT_EQ(int16_at(general, 3032), 9);
}

// OK stores only the boxes the user changed, over the records as the files hold them then:
// another workstation's change since the page opened stays, and OK without a change writes
// nothing.
TEST_F(StaffExperience, OkStoresOnlyWhatTheUserChanged)
{
    opened_staff_records& m = open_member(1);
    const auto before = staff_files();
    auto unchanged = shown_page(new sk416_prg(m));
    QTest::mouseClick(unchanged->jre_ok, Qt::LeftButton);
    EXPECT_FALSE(unchanged->isVisible());
    EXPECT_EQ(staff_files(), before) << "OK without a change";

    auto page = shown_page(new sk416_prg(m));
    // Another workstation writes the member's record in place meanwhile.
    staff_general_record other = general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1);
    // The page opened before this change and still holds the old years_in_province. Writing back
    // all its boxes, or the whole record it opened with, would undo the 17 or the new surname.
    other.years_in_province = 17;
    other.surname.set(u"SMITH-JONES");
    QFile file(*host_path(staff_file(QStringLiteral("prs_alg_random.txt"))));
    // ReadWrite keeps the existing bytes, so writing one record at the start replaces member 1 and
    // leaves the rest; WriteOnly alone would empty the file first.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(record_bytes(other));
    // Closing flushes the buffered record, which must be on file before OK reads it.
    file.close();

    page->jre_data[1]->setText(QStringLiteral("9"));
    QTest::mouseClick(page->jre_ok, Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
    const staff_general_record g = general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1);
    EXPECT_EQ(copy_of(g.years_at_school), 9);
    EXPECT_EQ(copy_of(g.years_in_province), 17);
    EXPECT_EQ(g.surname.get().trimmed(), "SMITH-JONES");
}

// Esc and the window system's close do not drop changed values without a word: Yes stores them
// as OK does, No leaves them, Cancel stays; the exit button leaves without storing or asking.
TEST_F(StaffExperience, EscAndTheCloseBoxAskBeforeChangedValuesAreLeft)
{
    opened_staff_records& m = open_member(1);
    // Filled grids: a page left as it opened asks nothing.
    m.subjects.subject_code[2].set(u"ENG");
    m.general.taught_subject[2].set(u"ENG");
    m.general.activity_name[2].set(u"CHESS");
    m.general.activity_team[2].set(u"FIRST TEAM");
    m.general.activity_years.set(2, 3);
    const auto before = staff_files();
    enum class road { escape, close_box, exit_button };
    using enum road;
    const struct {
        const char* label;
        // Null leaves the page as it opened, for the case where no question may come.
        const char* typed;
        road by;
        dialog_answer answer;
        bool stays;
    } cases[] = {
        {"Esc, nothing changed", nullptr, escape, dialog_answer::none, false},
        {"Esc, Cancel", "9", escape, dialog_answer::cancel, true},
        {"Esc, No", "9", escape, dialog_answer::no, false},
        {"the close box, Cancel", "9", close_box, dialog_answer::cancel, true},
        {"the close box, No", "9", close_box, dialog_answer::no, false},
        {"the exit button", "9", exit_button, dialog_answer::none, false},
        {"the close box, Yes", "9", close_box, dialog_answer::yes, false},
    };
    // Yes is the last case because it changes the files, and the cases before it compare with the
    // bytes taken at the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto page = shown_page(new sk416_prg(m));
        if (c.typed) {
            // Selecting the text first makes the typed 9 replace the old value instead of joining
            // it.
            page->jre_data[1]->selectAll();
            QTest::keyClicks(page->jre_data[1], QLatin1String(c.typed));
        }
        dialogs().clear();
        if (c.answer != dialog_answer::none)
            dialogs().answer(c.answer);
        if (c.by == escape)
            QTest::keyClick(page->jre_data[1], Qt::Key_Escape);
        else if (c.by == close_box)
            close_from_window_system(page.get());
        else
            QTest::mouseClick(page->staff_exit, Qt::LeftButton);
        EXPECT_EQ(page->isVisible(), c.stays);
        // A fatal failure inside the helper returns from the helper alone; the macro makes it end
        // this test as well.
        ASSERT_NO_FATAL_FAILURE(expect_save_question(c.answer != dialog_answer::none,
                                                     "THE CHANGES HAVE NOT BEEN SAVED.\r\n\r\nSAVE THEM NOW?"));
        if (c.stays) {
            EXPECT_EQ(page->jre_data[1]->text(), QLatin1String(c.typed));
        }
        if (c.answer != dialog_answer::yes) {
            EXPECT_EQ(staff_files(), before) << "nothing written";
        }
    }
    EXPECT_EQ(copy_of(general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1).years_at_school), 9);
}

TEST_F(StaffExperience, TheSubjectClearingAsksTwice)
{
    opened_staff_records& m = open_member(1);
    // The subject is held twice, in the subjects record and in the general record, and the
    // clearing has to empty both.
    m.subjects.subject_code[2].set(u"ENG");
    m.general.taught_subject[2].set(u"ENG");
    auto page = shown_page(new sk416_prg(m));
    EXPECT_EQ(page->vak_grid->item(1, 0)->text(), "ENG ");
    const auto before = staff_files();

    // A click, Space and Enter ask alike.
    for (const press_way way : every_press_way) {
        SCOPED_TRACE(way_name(way));
        dialogs().clear();
        // Yes to the first question stops the clearing: the second question is not asked, and the
        // files stay as they were.
        dialogs().answer(dialog_answer::yes); // back up first
        press_by(page->kwl_vakke, way);
        EXPECT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(staff_files(), before);
    }

    dialogs().clear();
    // Answers are used in the order queued: no to the backup question lets the clearing go on, and
    // yes to the second question confirms it.
    dialogs().answer(dialog_answer::no);
    dialogs().answer(dialog_answer::yes);
    QTest::mouseClick(page->kwl_vakke, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().texts()[1], "DO YOU REALLY WISH TO DELETE ALL SUBJECT DETAILS FOR 12 MR JOHN P SMITH?");
    EXPECT_EQ(page->vak_grid->item(1, 0)->text(), "");
    const QByteArray subjects = staff_bytes(QStringLiteral("prs_vak_random.txt"));
    const auto s = record_from_bytes<staff_subjects_record>(
        QByteArrayView(subjects).sliced((m.subjects_number - 1) * qsizetype(sizeof(staff_subjects_record))));
    EXPECT_EQ(s.subject_code[2].get().trimmed(), "");
    EXPECT_EQ(general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1).taught_subject[2].get().trimmed(), "");
}

TEST_F(StaffExperience, ThePostLevelListPutsItsLevel)
{
    ui_language_afrikaans = true;
    auto page = shown_page(new sk416_prg(open_member(1)));
    QTest::mouseDClick(page->jre_data[3], Qt::LeftButton);
    ASSERT_TRUE(page->posvlak_lys->isVisible());
    QListWidgetItem* item = page->posvlak_lys->item(2);
    EXPECT_EQ(item->text(), "2 = DEPARTEMENTSHOOF");
    QTest::mouseClick(page->posvlak_lys->viewport(), Qt::LeftButton, {},
                      page->posvlak_lys->visualItemRect(item).center());
    // The box gets the number before the equals sign, not the item's whole text. The row is no
    // substitute for it: row 2 holds level 2, but row 1 holds level 3, as the Up key shows further
    // down.
    EXPECT_EQ(page->jre_data[0]->text(), "2");
    EXPECT_FALSE(page->posvlak_lys->isVisible());

    // From the keys: a drop-down key on a years box, the arrows, Enter.
    ASSERT_TRUE(tab_to(page->jre_data[3]));
    QTest::keyClick(page->jre_data[3], Qt::Key_F4);
    ASSERT_TRUE(page->posvlak_lys->isVisible());
    // The list must take the focus itself, or a user's arrow and Enter keys would still go to the
    // years box.
    ASSERT_EQ(QApplication::focusWidget(), page->posvlak_lys);
    EXPECT_EQ(page->posvlak_lys->currentRow(), 2) << "on the level the box holds";
    QTest::keyClick(page->posvlak_lys, Qt::Key_Up);
    QTest::keyClick(page->posvlak_lys, Qt::Key_Return);
    EXPECT_EQ(page->jre_data[0]->text(), "3");
    EXPECT_FALSE(page->posvlak_lys->isVisible());
}

} // namespace

} // namespace tavro::test
