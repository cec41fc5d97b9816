#pragma once

#include "backup/backup_mnu.h"
#include "backup/backup_splash.h"
#include "backup/backup_start.h"
#include "backup/startup.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/program_runner.h"
#include "platform/suite_path.h"
#include "tests/services/start_up_test.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tavro::test {

// A workstation with the sample school of 2026 (network file and setup.txt included) and
// TAVRO-BACKUP 3.1.5 installed below C:\Program Files (x86), on Wednesday 4 March 2026.
class backup_test : public start_up_test {
protected:
    static constexpr int wait_ms = 10000;

    void SetUp() override
    {
        start_up_test::SetUp();
        set_fixed_today(QDate(2026, 3, 4));
        QCoreApplication::setApplicationVersion(QStringLiteral("3.1.5"));
        backup::backup_program_folder.clear();
        backup::program_version_text.clear();
        make_school(school_options());
        use_backup_program();
    }

    // The school the workstation holds: a folder for every grade of its school record.
    virtual sample_school_options school_options() const
    {
        sample_school_options options;
        options.settings_files = true;
        options.staff = true;
        options.grades = options.school_grades;
        return options;
    }

    void TearDown() override
    {
        frame.reset();
        flush();
        QCoreApplication::setApplicationVersion(QString());
        start_up_test::TearDown();
    }

    void use_backup_program()
    {
        ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP"))));
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP"), QStringLiteral("TAVRO-BACKUP"));
    }

    // Windows closed by their own handlers go now.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // As a new start of the program on the same workstation: nothing of the last run is left.
    void start_afresh()
    {
        frame.reset();
        forget_last_run();
    }

    // The frame loaded: the splash has run its steps.
    backup::backup_splash* load()
    {
        frame = std::make_unique<backup::startup>();
        frame->Form_Load();
        return frame->findChild<backup::backup_splash*>();
    }

    // Through the splash, its timer let run at a short interval, to the main window.
    backup::backup_mnu* open_main_window()
    {
        backup::backup_splash* splash = load();
        if (!splash)
            return nullptr;
        splash->Timer1->setInterval(10);
        splash->Timer1->start();
        if (!QTest::qWaitFor([this] { return window() != nullptr; }, wait_ms))
            return nullptr;
        return window();
    }

    backup::backup_mnu* window() const { return frame ? frame->findChild<backup::backup_mnu*>() : nullptr; }

    std::unique_ptr<backup::startup> frame;
};

} // namespace tavro::test
