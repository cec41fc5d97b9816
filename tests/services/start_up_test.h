#pragma once

#include "common/datafiles/random_file.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "platform/running_programs.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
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

    // As a new start of the program on the same workstation, once the last run's frame is gone:
    // nothing of that run is left.
    static void forget_last_run()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        release_all_file_numbers();
        unregister_running_program();
        clear_key_states();
        reset_program_globals();
        dialogs().clear();
    }
};

} // namespace tavro::test
