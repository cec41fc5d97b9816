/*
 * Sets up a sample school with grade 11 in use and writes small record files into the grade's
 * folder for tests of grade averages. A test calls make_grade first, then builds records in memory
 * with averages and pairs and hands them to the matching writer. The writers find the folder
 * through the global grade_year_path, and the counts also live in globals, so one test's set-up
 * reaches all code that reads them.
 */
#include "tests/mark_lists/grade_averages_test.h"
#include "tests/support/modal_steps.h"

#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QApplication>
#include <QWidget>

namespace tavro::test {

void grade_averages_test::TearDown()
{
    close_windows();
    release_all_file_numbers();
    clear_key_states();
    suite_test::TearDown();
}

void grade_averages_test::make_grade(int year)
{
    sample_school_options options;
    options.year = year;
    options.academic_files = true;
    make_school(options);
    use_sample_school_paths(year, QStringLiteral("11"));
    working_grade = QStringLiteral("11");
    print_grade_name = QStringLiteral("11");
    // The counts follow the year: 2013 gives 4 + 8 = 12 slots, 2014 gives 5 + 7 = 12, and 2015
    // gives 5 + 15 = 20.
    cycle_count = year < 2014 ? 4 : 5;
    test_count = year < 2014 ? 8 : year == 2014 ? 7 : 15;
    slot_count = static_cast<std::int16_t>(cycle_count + test_count);
    ui_language_afrikaans = false;
    release_all_file_numbers();
    clear_key_states();
}

QString grade_averages_test::in_grade(const QString& file)
{
    return join_suite_path(grade_year_path, file);
}

averages_record grade_averages_test::averages(const char* code, const char* type, std::int16_t group,
                                              std::initializer_list<slot_values> slots,
                                              const char* combination)
{
    auto r = zeroed_record<averages_record>();
    r.GD_VAK_NR.set(QString::fromLatin1(code));
    r.GD_TIPE.set(QString::fromLatin1(type));
    r.GD_P_K_NR = group;
    r.GD_KMB_NR.set(QString::fromLatin1(combination));
    // Slots not listed keep the zero count and total of the zeroed record; a slot listed twice
    // keeps its last values.
    for (const slot_values& s : slots) {
        r.GD_PPL.set(static_cast<std::size_t>(s.slot), s.count);
        r.GD_PNT.set(static_cast<std::size_t>(s.slot), s.total);
    }
    return r;
}

averages_pair_record
grade_averages_test::pairs(const char* code,
                           std::initializer_list<std::tuple<int, const char*, const char*>> given)
{
    auto r = zeroed_record<averages_pair_record>();
    r.GPK_VAK_NR.set(QString::fromLatin1(code));
    // Both arrays are indexed together, so a post and its class share one index. Each given index
    // must be below this size, as nothing here checks it.
    for (std::size_t i = 0; i < r.GPK_POS.size(); ++i) {
        r.GPK_POS[i].set(QString());
        r.GPK_KLS[i].set(QString());
    }
    for (const auto& [index, post, cls] : given) {
        r.GPK_POS[static_cast<std::size_t>(index)].set(QString::fromLatin1(post));
        r.GPK_KLS[static_cast<std::size_t>(index)].set(QString::fromLatin1(cls));
    }
    return r;
}

void grade_averages_test::write_averages(const std::vector<averages_record>& records)
{
    QByteArray bytes;
    for (const auto& r : records)
        bytes += record_bytes(r);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(write_file(in_grade(QStringLiteral("gem_dta_random.txt")), bytes));
}

void grade_averages_test::write_pairs(const std::vector<averages_pair_record>& records)
{
    QByteArray bytes;
    for (const auto& r : records)
        bytes += record_bytes(r);
    ASSERT_TRUE(write_file(in_grade(QStringLiteral("gem_p_k_random.txt")), bytes));
}

void grade_averages_test::write_four_cycles(std::initializer_list<float> weights)
{
    auto r = zeroed_record<cycle_definition_record_pi1>();
    blank_members(r, &cycle_definition_record_pi1::PI1_SN, &cycle_definition_record_pi1::PI1_TN);
    r.pi1_SIKL = 4;
    // Entries are filled from 1, so weights 30 and 70 become SK1 and SK2, while pi1_SIKL still
    // says 4.
    int i = 1;
    for (float w : weights) {
        r.PI1_SN[static_cast<std::size_t>(i)].set(QStringLiteral("SK%1").arg(i));
        r.PI1_SF.set(static_cast<std::size_t>(i), w);
        ++i;
    }
    ASSERT_TRUE(write_file(in_grade(QStringLiteral("pi1_random.txt")), record_bytes(r)));
}

} // namespace tavro::test
