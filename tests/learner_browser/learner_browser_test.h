#pragma once

#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QDate>

#include <initializer_list>
#include <utility>

namespace tavro::test {

// The sample school of 2025 with its workstation's settings files, the paths pointed at it
// with no grade chosen, and today 2 March 2026 (so the year after this one is 2027).
class learner_browser_test : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        reset_learner_state();
        set_fixed_today(QDate(2026, 3, 2));
    }

    void make_browser_school(sample_school_options options = {})
    {
        options.year = 2025;
        options.settings_files = true;
        make_school(options);
        use_sample_school_paths(2025, QString());
    }

    static QString learner_table_of(const QString& grade)
    {
        return sample_grade_folder(grade, 2025) + QStringLiteral("\\ppl_cmp.dbf");
    }

    // Changes fields of the record at a position (from 1) of a grade's learner table of 2025.
    static void set_learner_fields(const QString& grade, int position,
                                   std::initializer_list<std::pair<const char*, value>> fields)
    {
        const auto table = dbase_table::open(learner_table_of(grade), dbase_open_mode::exclusive);
        table->move(position - 1);
        table->edit();
        for (const auto& [name, v] : fields)
            table->set_field(QLatin1String(name), v);
        table->update();
    }

    static QString learner_field(const QString& grade, int position, const char* field)
    {
        const auto table = dbase_table::open(learner_table_of(grade), dbase_open_mode::shared);
        table->move(position - 1);
        return table->field(QLatin1String(field)).text_or_empty().trimmed();
    }
};

} // namespace tavro::test
