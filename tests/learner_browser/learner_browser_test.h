#pragma once

#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QDate>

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
};

} // namespace tavro::test
