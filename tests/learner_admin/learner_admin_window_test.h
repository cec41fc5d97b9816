/*
 * Supports tests that work the learner list window with mouse clicks and then check the files
 * behind it. SetUp builds a sample school, points the global paths at it and writes grade_ten as
 * its learner table; open() then shows the window on those files. Some helpers click through the
 * window, others read the learner table, the removed learners, the audit trail and the locks from
 * disk, so a check sees what was stored and not what the window holds. TearDown deletes the
 * windows before it closes the data files.
 */
#pragma once

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/table_templates.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/records/learner_state.h"
#include "common/records/removed_learner_record.h"
#include "common/services/audit_trail.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_admin/learner_upkeep.h"
#include "ruvavo/learner_admin/sk125_prg.h"
#include "tests/support/golden.h"
#include "tests/support/printer_choice_steps.h"
#include "tests/support/test_support.h"
#include "tools/sample_school/sample_school.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

namespace tavro::test {

// The learner list window on grade 10 of the sample school with its own learner table.
struct upkeep_learner {
    double number;
    const char* surname;
    const char* names;
    // An asterisk marks an inactive learner, an empty text an active one.
    const char* status;
    const char* class_code;
};

// Positions 1 to 8: five valid inactive learners, one active, one with a lower-case surname
// and one numbered 0.
inline const upkeep_learner grade_ten[] = {
    {1234567, "SMIT", "JAN", "*", "10A"},     {1234568, "ADAMS", "PIET", "*", "10B"},
    {1234569, "BOTHA", "ANNA", "", "10A"},    {1234570, "ADAMS", "PIET", "*", "10A"},
    {1234571, "zulu", "SIPHO", "*", "10A"},   {0, "NKOSI", "THABO", "*", "10A"},
    {1234572, "MOKOENA", "LINDI", "*", "10B"}, {1234573, "VAN WYK", "KAREL", "*", "10C"},
};

// The mark and its absence are both ten characters wide: OK between four blanks on either side, or
// ten blanks.
inline const QString mark = QStringLiteral("    OK    ");
inline const QString no_mark = QString(10, u' ');

class LearnerUpkeep : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        sample_school_options o;
        o.grades = {QStringLiteral("10")};
        make_school(o);
        use_sample_school_paths(2026, QStringLiteral("10"));
        reset_learner_state();
        grade_year_chosen = true;
        print_grade_name = QStringLiteral("10");
        ui_language_afrikaans = false;
        // Comes after the paths are set, because table_path() is built from grade_year_path.
        write_learners(grade_ten);
    }
    void TearDown() override
    {
        // A window's family dialog is a top-level widget too and goes with its window.
        QList<QPointer<sk125_prg>> forms;
        // The windows are collected first and deleted afterwards. A deletion can take another
        // window with it; its QPointer then turns null, and deleting null does nothing, where a
        // plain pointer would be left dangling.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<sk125_prg*>(w))
                forms << form;
        for (const QPointer<sk125_prg>& form : forms)
            delete form.data();
        // No event loop runs here, so objects waiting for deleteLater are deleted by hand before
        // the files are closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        close_data_file(std::int16_t(close_all_files));
        reset_learner_state();
        suite_test::TearDown();
    }

    static QString table_path() { return join_suite_path(grade_year_path, QStringLiteral("ppl_cmp.dbf")); }
    static QString removed_file() { return join_suite_path(grade_year_path, QStringLiteral("Ppl_del_random.txt")); }

    // Takes the number of rows from the array's type, so a test can pass a plain table such as
    // grade_ten; the vector version does the writing.
    template <std::size_t N> static void write_learners(const upkeep_learner (&rows)[N])
    {
        write_learners(std::vector<upkeep_learner>(rows, rows + N));
    }
    static void write_learners(const std::vector<upkeep_learner>& rows)
    {
        create_dbase_table(table_path(), learner_table_fields());
        const auto table = dbase_table::open(table_path(), dbase_open_mode::exclusive);
        for (const upkeep_learner& r : rows) {
            table->add_new();
            table->set_field(u"PD_T_NR", value(r.number));
            table->set_field(u"PD_VAN", value(QString::fromLatin1(r.surname)));
            table->set_field(u"PD_NAME", value(QString::fromLatin1(r.names)));
            table->set_field(u"PD_AKTIEF", value(QString::fromLatin1(r.status)));
            table->set_field(u"PD_KLAS", value(QString::fromLatin1(r.class_code)));
            // Gender and language are the same for the whole table, as upkeep_learner does not
            // carry them.
            table->set_field(u"PD_GESLAG", value(QStringLiteral("M")));
            table->set_field(u"PD_TAAL", value(QStringLiteral("E")));
            table->update();
        }
    }
    // A field of row n (from 1), as another workstation would read it.
    static QString field_of(int n, const char* field)
    {
        const auto table = dbase_table::open(table_path(), dbase_open_mode::shared);
        table->move(n - 1);
        return trim_blanks(field_text(table->field(QLatin1String(field))));
    }
    // Changes a stored field beside the window, as another workstation could; the shared mode lets
    // the window keep the table open meanwhile. The row is put into edit mode before the field is
    // set, and update() stores it.
    static void set_field_of(int n, const char* field, const QString& text)
    {
        const auto table = dbase_table::open(table_path(), dbase_open_mode::shared);
        table->move(n - 1);
        table->edit();
        table->set_field(QLatin1String(field), value(text));
        table->update();
    }
    // The admission numbers and states of the removed-learner file, in file order.
    static QStringList removed_learners()
    {
        const QByteArray bytes = file_bytes(removed_file());
        QStringList numbers;
        const qsizetype size = sizeof(removed_learner_record);
        // Takes whole records, so a shorter piece at the end of the file is left out.
        for (qsizetype at = 0; at + size <= bytes.size(); at += size) {
            const auto r = record_from_bytes<removed_learner_record>(bytes.mid(at, size));
            // Number and state are joined by a blank, which trimmed() removes again when the state
            // is empty.
            numbers << (single_text(r.PD_T_NR) + u' ' + trim_blanks(r.PD_AKTIEF.get())).trimmed();
        }
        return numbers;
    }
    // The texts of the audit trail's entries that start with the prefix.
    static QStringList audit_texts(const QString& prefix)
    {
        const QByteArray bytes = file_bytes(audit_trail_file());
        QStringList texts;
        // An entry takes 258 bytes, with its text in the 50 bytes from offset 68. The second
        // entry's text therefore starts at 258 + 68 = 326.
        for (qsizetype at = 0; at + 258 <= bytes.size(); at += 258) {
            const QString text = QString::fromLatin1(bytes.mid(at + 68, 50)).trimmed();
            if (text.startsWith(prefix))
                texts << text;
        }
        return texts;
    }
    // Identifications of the lock file's entries that are in use.
    static QStringList lock_entries()
    {
        const QByteArray bytes = file_bytes(lock_file());
        QStringList held;
        // Entries are 140 bytes long. One with a blank identification is free and is skipped; the
        // others are returned as user=identification.
        for (qsizetype at = 0; at + 140 <= bytes.size(); at += 140) {
            const auto e = record_from_bytes<lock_entry>(bytes.mid(at, 140));
            if (!e.identification.get().trimmed().isEmpty())
                held << e.user.get().trimmed() + u'=' + e.identification.get().trimmed();
        }
        return held;
    }
    // Writes a lock file of one entry held by somebody else. Use it before the window takes locks
    // of its own, since the file is written from this entry alone.
    static void lock_held_by_other(const char* identification)
    {
        lock_entry e = zeroed_record<lock_entry>();
        e.user.set(QStringLiteral("SOMEONE ELSE"));
        e.date = serial_of_date(today()); // a lock held now
        e.program.set(QStringLiteral("TAVRO-ADMIN"));
        e.lock_type.set(QStringLiteral("LEARNER"));
        // The same working year that SetUp gives to the school's paths.
        e.working_year = 2026;
        e.identification.set(QString::fromLatin1(identification));
        ASSERT_TRUE(write_file(lock_file(), record_bytes(e)));
    }
    // The name serves as the last folder of the program's path as well as the program's name.
    static void run_as(const QString& program)
    {
        set_program(QStringLiteral("C:\\Program Files (x86)\\") + program, program);
    }

    // Remembers the window in a QPointer, which turns null when the window is destroyed; closed()
    // relies on that. The result is null if the window is already gone.
    sk125_prg* open()
    {
        m_form = sk125_prg::show_form(nullptr);
        return m_form.data();
    }
    // The window opened after the one the test opened closed itself.
    static sk125_prg* reopened(const sk125_prg* old)
    {
        // Deletions still waiting are carried out first, so a window that has closed is no longer
        // in the list. One that is unloaded but still exists is passed over below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<sk125_prg*>(w); form && form != old && !form->unloaded())
                return form;
        return nullptr;
    }
    // The waiting deletions have to be sent first; until then a window closed through deleteLater
    // still exists and m_form is not null.
    bool closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull();
    }
    static bool grade_files_closed()
    {
        // A file number of 0 stands for a file that is not open.
        return keys::PPLDEL.file_number == 0 && keys::S_B.file_number == 0 && keys::KHDTA.file_number == 0;
    }

    static void click_cell(QTableWidget* grid, int row, int column)
    {
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the grid itself. The cell needs an item and has to be in view.
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static QStringList column(QTableWidget* grid, int c)
    {
        QStringList texts;
        // Needs an item in each row of the column, since item() returns null for a cell that has
        // none.
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, c)->text();
        return texts;
    }
    // One of the upkeep options, chosen as the user does: the upkeep task button, then the
    // option (0 the activate/delete grid, 1 duplicates, 2 range deletion).
    static void choose_upkeep_option(sk125_prg* form, int option)
    {
        // The form has to be on screen and the task button pressed before the options show; the
        // assertion stops the test if the wanted option is still hidden.
        form->show();
        QTest::mouseClick(form->task_options[2], Qt::LeftButton);
        ASSERT_TRUE(form->uitvee_keuse[option]->isVisible());
        QTest::mouseClick(form->uitvee_keuse[option], Qt::LeftButton);
    }
    static void show_grid(sk125_prg* form) { choose_upkeep_option(form, 0); }
    // A click on a learner's row of the list, on its admission number.
    static void click_learner(sk125_prg* form, const char* number)
    {
        QTreeWidget* list = form->ppl_grid;
        list->window()->show();
        QTreeWidgetItem* item = item_of(form, number);
        ASSERT_NE(item, nullptr);
        // Scrolling moves the rows, so it comes before the row's rectangle is taken.
        list->scrollToItem(item);
        const QRect row = list->visualItemRect(item);
        // Aims at the middle of column 1, which holds the admission number. With its left edge at
        // 40 and a width of 100, the click lands at 90.
        const QPoint at(list->header()->sectionViewportPosition(1) + list->header()->sectionSize(1) / 2,
                        row.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Compares the whole text of column 1. A number that is not listed records a failure and gives
    // null, so callers check the result before using it.
    static QTreeWidgetItem* item_of(sk125_prg* form, const char* number)
    {
        for (int i = 0; i < form->ppl_grid->topLevelItemCount(); ++i)
            if (form->ppl_grid->topLevelItem(i)->text(1) == QLatin1String(number))
                return form->ppl_grid->topLevelItem(i);
        ADD_FAILURE() << "no learner " << number;
        return nullptr;
    }

    QPointer<sk125_prg> m_form;
};

} // namespace tavro::test
