#pragma once

#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "platform/clock.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "ruvavo/shell/password_file.h"
#include "ruvavo/shell/ruvavo_splash.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/services/start_up_test.h"
#include "tests/support/qt_print.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

namespace tavro::test {

// A workstation with the sample school of 2026 (network file and setup.txt included), the
// program installed below C:\Program Files (x86), a clock for the idle lock that the test
// moves, and TAVRO-RUVAVO's version 3.1.5.
class ruvavo_start_test : public start_up_test {
protected:
    void SetUp() override
    {
        start_up_test::SetUp();
        held_passwords = {};
        sk9_mnu::learner_browser = nullptr;
        sk9_mnu::staff_browser = nullptr;
        set_fixed_today(QDate(2026, 3, 2));
        set_idle_clock([this] { return clock; });
        QCoreApplication::setApplicationVersion(QStringLiteral("3.1.5"));
        sample_school_options options;
        options.settings_files = true;
        make_school(options);
    }

    void TearDown() override
    {
        frame.reset();
        flush();
        set_idle_clock({});
        QCoreApplication::setApplicationVersion(QString());
        sk9_mnu::learner_browser = nullptr;
        sk9_mnu::staff_browser = nullptr;
        start_up_test::TearDown();
    }

    // Windows closed by their own handlers go now.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // As a new start of the program on the same workstation: nothing of the last run is left.
    void start_afresh()
    {
        frame.reset();
        forget_last_run();
    }

    startup* make_frame()
    {
        frame = std::make_unique<startup>();
        frame->cursor_position = [this] { return cursor; };
        return frame.get();
    }

    // The frame loaded: the splash has run its checks.
    ruvavo_splash* load()
    {
        make_frame()->Form_Load();
        return splash();
    }

    ruvavo_splash* splash() const { return frame ? frame->findChild<ruvavo_splash*>() : nullptr; }
    sk9_mnu* menu() const { return frame ? frame->findChild<sk9_mnu*>() : nullptr; }
    int tray_icons() const { return frame ? int(frame->findChildren<QSystemTrayIcon*>().size()) : 0; }

    void install_setup_program()
    {
        install_program(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
    }

    std::unique_ptr<startup> frame;
    double clock = 1000;
    QPoint cursor{10, 10};
};

} // namespace tavro::test
