#include "tests/staff/staff_member_test.h"

#include "common/records/staff_records.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/staff/save_staff_general_details.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_experience.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_general_values.h"
#include "ruvavo/staff/staff_list_fill.h"
#include "ruvavo/staff/staff_remarks_frame.h"
#include "tests/support/write_faults.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace tavro::test {

namespace {

// The staff stores, each writing the member's records of several files, the staff remarks,
// the exit rewrite and the upgrade of the additional file, driven as the user drives them.
class StaffWriteFaults : public staff_member_test {
protected:
    void SetUp() override
    {
        staff_member_test::SetUp();
        ruvavo_mode_flag = false; // the editing programs store; TAVRO-RUVAVO only refuses
    }

    static QString general_file() { return staff_file(QStringLiteral("prs_alg_random.txt")); }

    // Member 1 in the general details window, as the browser opens it.
    sk411_inlees* details_of_member_1()
    {
        details.reset();
        open_member(1);
        details = std::make_unique<sk411_inlees>(member, list.prs_lys);
        details->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(details.get()));
        return details.get();
    }

    // A surname typed over the member's, then OK; the window opened again shows what is stored.
    void general_details(write_try& t)
    {
        sk411_inlees* w = details_of_member_1();
        t.shown(w->prs_data[2]->text());
        for (QRadioButton* choice : {w->kies_tipe_onderwys[2], w->kies_aanstelling[0], w->kies_p_t[0]})
            QTest::mouseClick(choice, Qt::LeftButton);
        w->prs_data[13]->setText(QStringLiteral("1 BLACK"));
        w->prs_data[14]->setText(QStringLiteral("2 X"));
        w->prs_data[21]->setText(QStringLiteral("14"));
        w->prs_data[25]->setText(QStringLiteral("2 Post"));
        w->prs_data[2]->selectAll();
        QTest::keyClicks(w->prs_data[2], QStringLiteral("SMITH-JONES"));
        t.write([&] { QTest::mouseClick(w->data_ok, Qt::LeftButton); });
        if (file_exists(general_file())) // deleted by another workstation: nothing to open
            t.shown(details_of_member_1()->prs_data[2]->text());
    }

    // Remarks typed over what another workstation stored since the frame opened, the user
    // agreeing to replace them.
    void remarks_over_another_workstations(write_try& t)
    {
        opened_staff_records& m = open_member(1);
        sk411_inlees details(m, {});
        details.show();
        staff_remarks_frame* frame = details.teks_raam;
        QTest::mousePress(details.opmerkings, Qt::LeftButton);
        const QString file = frame_file();
        ASSERT_TRUE(write_file(file, "{\\rtf1 Written by another workstation}"));
        t.shown(QStringLiteral("Written by another workstation"));
        frame->teks_area->selectAll();
        QTest::keyClicks(frame->teks_area, QStringLiteral("Typed here"));
        dialogs().answer(dialog_answer::yes);
        t.write([&] { QTest::mouseClick(frame->teks_ok, Qt::LeftButton); });
        // What a refused save kept on the screen is left through the frame's exit.
        if (frame->isVisible())
            QTest::mouseClick(frame->teks_exit, Qt::LeftButton);
        QTest::mousePress(details.opmerkings, Qt::LeftButton);
        t.shown(frame->teks_area->toPlainText());
    }

    static QString frame_file()
    {
        return join_suite_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings")),
                               QStringLiteral("personeel_opmerkings.12"));
    }

    void experience(write_try& t)
    {
        opened_staff_records& m = open_member(1);
        const experience_values opened = experience_values_of(m);
        experience_values v = opened;
        v.years[1] = QStringLiteral("7");
        v.subjects[1] = {QStringLiteral("MATH WISKUNDE"), QStringLiteral("10A"), QStringLiteral("2"),
                         QString()};
        v.extramural[3] = {QStringLiteral("RUGBY"), QStringLiteral("U16"), QStringLiteral("1")};
        t.write([&] { store_experience(opened, v, m); });
    }

    // Remarks typed into the member's remarks and OK; opened again they show what is stored.
    void remarks(write_try& t)
    {
        const auto opened = [this] {
            sk411_inlees* w = details_of_member_1();
            QTest::mousePress(w->opmerkings, Qt::LeftButton);
            return w->teks_raam;
        };
        staff_remarks_frame* frame = opened();
        t.shown(frame->teks_area->toPlainText());
        frame->teks_area->setFocus();
        QTest::keyClicks(frame->teks_area, QStringLiteral(" and a remark typed now"));
        t.write([&] { QTest::mouseClick(frame->teks_ok, Qt::LeftButton); });
        t.shown(opened()->teks_area->toPlainText());
    }

    // The browser closed through its exit button after a member was removed.
    static void exit_upkeep(write_try& t)
    {
        auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
        records[1].status_mark.set(u"D");
        write_general_file(records);
        open_staff_browser_files();
        QStringList prs_lys = fill_staff_list().prs_lys;
        t.write([&] { compact_staff_files(prs_lys); });
    }

    static void old_layout_staff()
    {
        write_general_file({staff_test::member(QStringLiteral("1"), QStringLiteral("ALPHA")),
                            staff_test::member(QStringLiteral("2"), QStringLiteral("BETA")),
                            staff_test::member(QStringLiteral("3"), QStringLiteral("GAMMA"))});
        QByteArray old_layout;
        for (const char* post : {"1", "2", "3"}) {
            staff_additional_record_2016 r{};
            std::memset(static_cast<void*>(&r), ' ', sizeof r);
            r.staff_code.set(QString::fromLatin1(post));
            r.post_level = 1;
            old_layout += record_bytes(r);
        }
        write_staff_file(QStringLiteral("prs_add_random.txt"), old_layout);
        delete_file(staff_file(QStringLiteral("prs_add_2016_random.txt")));
    }
};

TEST_F(StaffWriteFaults, EveryStoreLeavesItsFilesOldOrNew)
{
    const write_path paths[] = {
        // Another workstation saves a member of the same staff meanwhile.
        {.name = "staff_general_details",
         .road = [this](write_try& t) { general_details(t); },
         .kept_file = general_file,
         .shared_file = general_file,
         .record_length = int(sizeof(staff_general_record))},
        {.name = "staff_experience",
         .road = [this](write_try& t) { experience(t); },
         .kept_file = general_file,
         .shared_file = general_file,
         .record_length = int(sizeof(staff_general_record))},
        {"staff_remarks", [this](write_try& t) { remarks(t); }},
        {"staff_remarks_over_another_workstations",
         [this](write_try& t) { remarks_over_another_workstations(t); },
         {},
         [] {
             ASSERT_TRUE(create_folder_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings"))));
             ASSERT_TRUE(write_file(frame_file(), "{\\rtf1 Opened here}"));
         }},
        {.name = "staff_exit_upkeep",
         .road = exit_upkeep,
         .shared_file = general_file,
         .record_length = int(sizeof(staff_general_record))},
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

// The upgrade of a 2016 additional file, as the opener meets it: the kept copy and the new file
// are one change.
TEST_F(StaffWriteFaults, TheAdditionalFileUpgradeIsMadeWholeOrNotAtAll)
{
    run_write_faults(
        {.name = "staff_additional_file_upgrade",
         .road = [](write_try& t) { t.write([] { open_staff_files(QStringLiteral("PRSADD")); }); },
         .prepare = old_layout_staff,
         .shared_file = [] { return staff_file(QStringLiteral("prs_add_random.txt")); },
         .record_length = int(sizeof(staff_additional_record))},
        root());
}

// The conversion of a 2014 absence file, as a year before 2016 opens it: the kept copy and the
// new file are one change.
TEST_F(StaffWriteFaults, TheAbsenceFileConversionIsMadeWholeOrNotAtAll)
{
    run_write_faults({.name = "staff_absence_conversion",
                      .road =
                          [](write_try& t) {
                              working_year = QStringLiteral("2015");
                              t.write([] { open_staff_files(QStringLiteral("PRSAFW")); });
                          },
                      .prepare =
                          [] {
                              QByteArray old_layout;
                              for (const char* post : {"1", "2"}) {
                                  staff_absence_record_2014 r{};
                                  std::memset(static_cast<void*>(&r), ' ', sizeof r);
                                  r.staff_code.set(QString::fromLatin1(post));
                                  r.mark_blocks[0].set(QStringLiteral("X"));
                                  old_layout += record_bytes(r);
                              }
                              write_staff_file(QStringLiteral("prs_afw_random.txt"), old_layout);
                              delete_file(staff_file(QStringLiteral("prs_afw_2014_random.txt")));
                          },
                      .shared_file = [] { return staff_file(QStringLiteral("prs_afw_random.txt")); },
                      .record_length = int(sizeof(staff_absence_record))},
                     root());
}

// The list's "A" for Nkosi's post number 3 renames her records in every file keyed on it and her
// remark files: all of them, or none and the number stays.
TEST_F(StaffWriteFaults, TheListsRenumberingRenamesEveryFileOrNone)
{
    run_write_faults(
        {.name = "staff_list_renumbering",
         .road =
             [](write_try& t) {
                 t.write([] {
                     open_staff_browser_files();
                     fill_staff_list();
                 });
             },
         .prepare =
             [] {
                 // Every member with the records a first look gives (Smith is 12).
                 write_staff_file(QStringLiteral("prs_add_random.txt"),
                                  keyed_records(195, {"12", "2", "3", "4", "5"}));
                 write_staff_file(QStringLiteral("prs_vak_random.txt"),
                                  keyed_records(1160, {"12", "2", "3", "5"}));
                 write_staff_file(QStringLiteral("prs_afw_random.txt"), keyed_records(1118, {"3"}));
                 write_staff_file(QStringLiteral("prs_nme_random.txt"),
                                  keyed_records(281, {"12", "2", "3", "5"}));
                 write_staff_file(QStringLiteral("lurits_random.txt"), {});
                 const QString remarks = join_suite_path(staff_folder(), QStringLiteral("opmerkings"));
                 ASSERT_TRUE(create_folder_path(remarks));
                 ASSERT_TRUE(write_file(join_suite_path(remarks, QStringLiteral("privaat_opmerkings.3")),
                                        "{\\rtf1 Nkosi}"));
             },
         .shared_file = [] { return staff_file(QStringLiteral("prs_add_random.txt")); },
         .record_length = 195},
        root());
}

// On a full disk the upgrade cannot be made: the browser says which file and why, and still
// lists the school's staff rather than an empty list.
TEST_F(StaffWriteFaults, ABrowserOverAnUpgradeThatFailedListsTheStaff)
{
    old_layout_staff();
    const QByteArray before = staff_bytes(QStringLiteral("prs_add_random.txt"));
    inject_write_fault({ENOSPC, 0, false, 0});
    sk411_prg* browser = sk411_prg::open(nullptr);
    clear_write_fault();
    EXPECT_EQ(browser->prs_grid->topLevelItemCount(), 3);
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_add_random.txt")), before);
    const QStringList said = dialogs().texts();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const QString& text) {
        return text.contains(QStringLiteral("prs_add_random.txt WAS NOT CONVERTED")) &&
               text.contains(QStringLiteral("THE DISK IS FULL."));
    })) << said.join(u" | ").toStdString();
    for (const QString& text : said)
        EXPECT_FALSE(text.contains(QStringLiteral("STAFF FILE prs_add_random.txt")))
            << "nothing is written to a file left in its older layout";
    browser->close();
}

} // namespace

} // namespace tavro::test
