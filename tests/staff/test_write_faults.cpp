#include "tests/staff/staff_member_test.h"

#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/staff/save_staff_general_details.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/staff_experience.h"
#include "ruvavo/staff/staff_general_values.h"
#include "ruvavo/staff/staff_remarks_frame.h"
#include "tests/support/write_faults.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace tavro::test {

namespace {

// The staff stores, each writing the member's records of several files.
class StaffWriteFaults : public staff_member_test {
protected:
    void SetUp() override
    {
        staff_member_test::SetUp();
        ruvavo_mode_flag = false; // the editing programs store; TAVRO-RUVAVO only refuses
    }

    void general_details(write_try& t)
    {
        opened_staff_records& m = open_member(1);
        staff_general_values v = general_values_of(m);
        v.surname = QStringLiteral("SMITH-JONES");
        v.population_group = QStringLiteral("1 BLACK");
        v.home_language = QStringLiteral("2 X");
        v.reqv = QStringLiteral("14");
        v.qualification = QStringLiteral("2 Post");
        v.teaching_level = 3;
        t.write([&] { save_staff_general_details(v, m, {}); });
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
        experience_values v = experience_values_of(m);
        v.years[1] = QStringLiteral("7");
        v.subjects[1] = {QStringLiteral("MATH WISKUNDE"), QStringLiteral("10A"), QStringLiteral("2"), QString()};
        v.extramural[3] = {QStringLiteral("RUGBY"), QStringLiteral("U16"), QStringLiteral("1")};
        t.write([&] { store_experience(v, m); });
    }
};

TEST_F(StaffWriteFaults, EveryStoreLeavesItsFilesOldOrNew)
{
    const write_path paths[] = {
        {"staff_general_details", [this](write_try& t) { general_details(t); }},
        {"staff_experience", [this](write_try& t) { experience(t); }},
        {"staff_remarks_over_another_workstations",
         [this](write_try& t) { remarks_over_another_workstations(t); },
         {},
         [] {
             ASSERT_TRUE(create_folder_path(join_suite_path(staff_folder(), QStringLiteral("opmerkings"))));
             ASSERT_TRUE(write_file(frame_file(), "{\\rtf1 Opened here}"));
         }},
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

} // namespace

} // namespace tavro::test
