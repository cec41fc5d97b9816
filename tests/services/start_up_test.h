#pragma once

#include "common/services/desktop_environment.h"
#include "platform/running_programs.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>

namespace tavro::test {

// A suite test (its desktop folder and registry of running programs lie inside its own root)
// whose desktop folder exists.
class start_up_test : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(QDir().mkpath(host("Desktop")));
    }

    void TearDown() override
    {
        unregister_running_program();
        set_os_release_file(QString());
        suite_test::TearDown();
    }

    bool host_exists(const QString& relative) const { return QFileInfo::exists(host(relative)); }
};

} // namespace tavro::test
