#pragma once

#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

    // Types the grade into the chooser that is about to open and presses OK (or Esc).
    static void choose_in_next_chooser(const QString& grade, bool cancel = false)
    {
        QTimer::singleShot(0, [grade, cancel] {
            auto* chooser = qobject_cast<graad_jaar*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            if (cancel) {
                QTest::keyClick(chooser, Qt::Key_Escape);
                return;
            }
            chooser->gj_data[1]->selectAll();
            QTest::keyClicks(chooser->gj_data[1], grade);
            QTest::mouseClick(chooser->gj_ok, Qt::LeftButton);
        });
    }

    // The frame's main menu, unlocked with the user password as a user does, the browser
    // attached to its LEARNER DETAILS button.
    sk9_mnu* unlocked_main_menu(startup& frame) const
    {
        sk91_prg::attach_to_main_menu();
        write_host("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt",
                   (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                    hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                       .toLatin1());
        EXPECT_TRUE(create_folder_path(program_settings_folder));
        frame.show();
        sk9_mnu* menu = frame.show_main_menu();
        QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
        QTest::mouseClick(menu->ww_ok, Qt::LeftButton);
        EXPECT_TRUE(menu->sk9_menu[1]->isEnabled());
        return menu;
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
