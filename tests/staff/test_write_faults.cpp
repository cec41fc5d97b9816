#include "tests/staff/staff_member_test.h"

#include "ruvavo/staff/save_staff_general_details.h"
#include "ruvavo/staff/staff_experience.h"
#include "ruvavo/staff/staff_general_values.h"
#include "tests/support/write_faults.h"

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
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

} // namespace

} // namespace tavro::test
