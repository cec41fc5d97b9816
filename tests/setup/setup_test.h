#pragma once

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/suite_path.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"
#include "tests/services/start_up_test.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tavro::test {

// A workstation with the sample school of 2026 (network file and setup.txt included) and
// QUORIN-LINK installed below C:\Program Files (x86)\TAVRO-SETUP, running from there.
class setup_test : public start_up_test {
protected:
    void SetUp() override
    {
        start_up_test::SetUp();
        set_fixed_today(QDate(2026, 3, 2));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.4.07"));
        set_default_dialog_title(QStringLiteral("QUORIN-LINK"));
        sample_school_options options;
        options.settings_files = true;
        make_school(options);
        install_program(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
        run_as_setup_program();
    }

    void TearDown() override
    {
        frame.reset();
        flush();
        QCoreApplication::setApplicationVersion(QString());
        start_up_test::TearDown();
    }

    static void run_as_setup_program()
    {
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-SETUP"), QStringLiteral("QUORIN-LINK"));
    }

    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The frame loaded: the splash has found the folders and waits for the language.
    setup::briskel_splash* load_splash()
    {
        frame = std::make_unique<setup::startup>();
        frame->Form_Load();
        return splash();
    }

    // The splash passed by a language button (1 Afrikaans, 2 English) and the data-path window
    // loaded with the answer given to the network-or-local question.
    setup::netwerk_data_gidse* open_window(const QString& answer = QStringLiteral("N"), int language = 2)
    {
        setup::briskel_splash* s = load_splash();
        if (!s)
            return nullptr;
        dialogs().answer_text(answer);
        QTest::mouseClick(s->chk_lang[static_cast<std::size_t>(language)], Qt::LeftButton);
        flush();
        return window();
    }

    setup::briskel_splash* splash() const
    {
        return frame ? frame->findChild<setup::briskel_splash*>() : nullptr;
    }
    setup::netwerk_data_gidse* window() const
    {
        return frame ? frame->findChild<setup::netwerk_data_gidse*>() : nullptr;
    }

    // The local settings folder's file as a host path below the root.
    static QString settings(const char* name)
    {
        return QStringLiteral("ProgramData/KORVANDIS/") + QLatin1String(name);
    }

    std::unique_ptr<setup::startup> frame;
};

} // namespace tavro::test
