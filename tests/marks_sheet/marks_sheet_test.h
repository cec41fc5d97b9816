#pragma once

#include "common/datafiles/random_file.h"
#include "common/marks/decision_frame.h"
#include "common/marks/promotion_messages.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/record_locks.h"
#include "common/services/school_details.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "tests/learner_browser/learner_browser_test.h"
#include "tests/support/modal_steps.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace tavro::test {

// The sample school of 2025 with the academic files of grades 10 and 11 (six learners each,
// numbers from 1001 in grade 10), grade 10 chosen as the chooser leaves it: five cycles and
// fifteen tests, the English interface, the user ANNA.
class marks_sheet_test : public learner_browser_test {
protected:
    void SetUp() override
    {
        learner_browser_test::SetUp();
        m_saved_user = qgetenv("USER");
        qputenv("USER", "ANNA");
        sample_school_options options;
        options.grades = {QStringLiteral("10"), QStringLiteral("11")};
        options.grade_files = true;
        options.academic_files = true;
        options.staff = true;
        options.learner_details = true;
        make_browser_school(options);
        load_school_details();
        choose_grade(QStringLiteral("10"));
        hide_admin_menu = true;
        sk127_prg::marks_sheet = nullptr;
        graad_jaar::note_pause_ms = 10;
    }

    void TearDown() override
    {
        sk127_prg::marks_sheet = nullptr;
        close_windows();
        qputenv("USER", m_saved_user);
        learner_browser_test::TearDown();
    }

    static void choose_grade(const QString& grade, int year = 2025)
    {
        use_sample_school_paths(year, grade);
        cycle_count = year >= 2014 ? 5 : 4;
        test_count = year >= 2014 ? 15 : 8;
        slot_count = static_cast<std::int16_t>(cycle_count + test_count);
    }

    // The sample school of another year in the same root with only the grade (its grade and
    // academic files, no families), chosen.
    void use_school_of(int year, const QString& grade)
    {
        sample_school_options options;
        options.year = year;
        options.grades = {grade};
        options.grade_files = true;
        options.academic_files = true;
        options.families = false;
        make_school(options);
        choose_grade(grade, year);
    }

    // The promotion messages and decision state, as the grade and year chooser loads them.
    static void load_messages()
    {
        reset_decision_state();
        reset_adjustment_state();
        write_promotion_messages_template(program_folder);
        load_promotion_messages(grade_year_path);
    }

    // Opens the sheet of a learner through the academic list, shown unless asked otherwise, and
    // runs the steps on the sheet and the list.
    static void with_sheet(float learner, const std::function<void(sk127_prg_punte&, sk127_prg&)>& steps,
                           bool shown = true)
    {
        bool opened = false;
        sk127_prg::marks_sheet = [&](sk127_prg& list) {
            sk127_prg_punte sheet(list);
            sheet.Form_Load();
            if (shown)
                sheet.show();
            opened = true;
            steps(sheet, list);
        };
        sk127_prg::show_list(learner);
        EXPECT_TRUE(opened);
    }

    static void with_sheet(float learner, const std::function<void(sk127_prg_punte&)>& steps,
                           bool shown = true)
    {
        with_sheet(
            learner, [&](sk127_prg_punte& sheet, sk127_prg&) { steps(sheet); }, shown);
    }

    // A stand-in for the marks sheet: a modal dialog that runs the steps once shown and then
    // closes, as the sheet's exit would.
    static void sheet_runs(std::function<void(sk127_prg&)> steps)
    {
        sk127_prg::marks_sheet = [steps = std::move(steps)](sk127_prg& list) {
            QDialog sheet;
            sheet.setObjectName(QStringLiteral("sheet_stand_in"));
            QTimer::singleShot(0, &sheet, [&] {
                steps(list);
                sheet.accept();
            });
            sheet.exec();
        };
    }

    // The keys of the data files still open; close-all opens the school file again.
    static QStringList open_data_files_left()
    {
        QStringList keys;
        for (const open_file_entry& e : open_file_registry())
            if (e.in_use != 0 && !e.key.isEmpty() && e.key != u"SKL")
                keys << e.key + u'@' + e.folder;
        return keys;
    }

    // The lock file's entries as "user|type|identification", cleared entries left out.
    static QStringList lock_entries()
    {
        QStringList entries;
        const QByteArray bytes = file_bytes(lock_file());
        for (qsizetype at = 0; at + 140 <= bytes.size(); at += 140) {
            const auto e = record_from_bytes<lock_entry>(bytes.mid(at, 140));
            const QString type = e.lock_type.get().trimmed();
            if (!type.isEmpty())
                entries << e.user.get().trimmed() + u'|' + type + u'|' + e.identification.get().trimmed();
        }
        return entries;
    }

private:
    QByteArray m_saved_user;
};

} // namespace tavro::test
