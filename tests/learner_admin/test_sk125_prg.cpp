/*
 * Checks how the learner window opens, what it shows and how it closes, on a sample school built
 * afresh for each test. The fixture builds the school, points the global paths at grade 10 and
 * sets the state that the grade chooser would have left; tests then open the form and press its
 * buttons. Both the window and the grade's data files are shared state, so tests that close the
 * window also check that the files were released. The last test uses the plain suite fixture and
 * compares the demo school's learners with its family file.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/table_templates.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_admin/sk125_prg.h"
#include "ruvavo/learner_admin/sk125_tag_gesinne.h"
#include "tests/support/test_support.h"
#include "tools/sample_school/sample_school.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

namespace tavro::test {

// Grades 9 and 10 of the sample school of 2026 with their side files and the time-table
// folder, grade 10 chosen as the chooser would.
class LearnerAdminWindow : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        sample_school_options o;
        o.grades = {QStringLiteral("9"), QStringLiteral("10")};
        o.grade_files = true;
        o.timetable = true;
        make_school(o);
        use_sample_school_paths(2026, QStringLiteral("10"));
        reset_learner_state();
        // Set after reset_learner_state(), so that the reset cannot undo the choice of grade. The
        // language is set here too, because a test may leave it on Afrikaans.
        grade_year_chosen = true;
        print_grade_name = QStringLiteral("10");
        ui_language_afrikaans = false;
    }
    void TearDown() override
    {
        // Does nothing if the window is already gone, since the pointer is null then. Deferred
        // deletes are run next, and the data files are closed before the base class takes its
        // environment down.
        delete m_form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        close_data_file(std::int16_t(close_all_files));
        reset_learner_state();
        suite_test::TearDown();
    }

    sk125_prg* open()
    {
        // m_form follows one window at a time. Opening a second one while the first lives would
        // leave the first without anyone to delete it in TearDown().
        m_form = sk125_prg::show_form(nullptr);
        return m_form.data();
    }
    // Whether the window is gone, after the deferred deletes ran.
    bool closed()
    {
        // Qt carries out deleteLater() when control returns to an event loop, which does not
        // happen inside a test body. Without this call a closed window would still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull();
    }
    static bool grade_files_closed()
    {
        // A file number of 0 means not open, and the first file with another number settles the
        // answer. The casts give the list one element type, which a braced list in a range-for
        // needs.
        for (const random_file* file : {static_cast<random_file*>(&keys::KHDTA), static_cast<random_file*>(&keys::S_B),
                                        static_cast<random_file*>(&keys::PPLDEL), static_cast<random_file*>(&keys::PPLADD),
                                        static_cast<random_file*>(&keys::PIG), static_cast<random_file*>(&keys::KLS)})
            if (file->file_number != 0)
                return false;
        return true;
    }

    QPointer<sk125_prg> m_form;
};

TEST_F(LearnerAdminWindow, ListsTheGradeWithCountersAndCaptions)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        // Set before the window is opened, so that each pass reads captions built in its own
        // language.
        ui_language_afrikaans = afrikaans;
        sk125_prg* form = open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->admin_ops->text(), afrikaans ? "LEERDERS ADMINISTRATIEF" : "LEARNERS ADMINISTRATIVE");
        EXPECT_EQ(form->uitvee_keuse[2]->text(), afrikaans ? "VERWYDER REEKSE LEERDERS" : "DELETE RANGE LEARNERS");
        EXPECT_EQ(form->ppl_grid->topLevelItemCount(), 6);
        // Five active and one inactive learner have to add up to the six rows of the list.
        EXPECT_EQ(form->aktief_teller->text(), "5");
        EXPECT_EQ(form->onaktief_teller->text(), "1");
        EXPECT_EQ(form->totaal_teller->text(), "6");
        EXPECT_EQ(form->tv_data[8]->text(), "6");
        EXPECT_EQ(form->tv_opskrif->text(), "10/2026");
        EXPECT_TRUE(form->ppl_grid->isVisible());
        EXPECT_TRUE(form->options_frame->isVisible());
        EXPECT_FALSE(form->range_delete_mode);
        EXPECT_EQ(form->ppl_grid->headerItem()->text(1), afrikaans ? "T.NR" : "ADM.NO");
        for (int c = 0; c < form->ppl_grid->columnCount(); ++c)
            EXPECT_GE(form->ppl_grid->columnWidth(c), form->ppl_grid->header()->sectionSizeHint(c))
                << "heading cut: " << form->ppl_grid->headerItem()->text(c).toStdString();
        // Compares each surname with the one above it. Equal neighbours are allowed, since
        // learners can share a surname.
        for (int i = 1; i < form->ppl_grid->topLevelItemCount(); ++i)
            EXPECT_LE(form->ppl_grid->topLevelItem(i - 1)->text(2), form->ppl_grid->topLevelItem(i)->text(2));

        QTest::mouseClick(form->admin_exit, Qt::LeftButton);
        EXPECT_TRUE(closed());
        EXPECT_TRUE(grade_files_closed());
    }
}

TEST_F(LearnerAdminWindow, EmptyLearnerTableClosesTheWindow)
{
    // Replaces the grade's table with one that has the fields but no rows. Opening then yields no
    // window, and the files opened on the way have to be closed again.
    create_dbase_table(join_suite_path(grade_year_path, QStringLiteral("ppl_cmp.dbf")), learner_table_fields());
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(grade_files_closed());
}

TEST_F(LearnerAdminWindow, TimeTableButtonFromGradeTenWithTheSchoolFile)
{
    struct rooster_case {
        const char* label;
        const char* grade;
        bool school_file;
        bool enabled;
    };
    // The button needs both grade 10 and the school file. The last case deletes that file and
    // nothing puts it back, so a case that needs it has to come earlier.
    const rooster_case cases[] = {
        {"grade 9", "9", true, false},
        {"grade 10", "10", true, true},
        {"grade 10 without the time-table school file", "10", false, false},
    };
    for (const rooster_case& c : cases) {
        SCOPED_TRACE(c.label);
        use_sample_school_paths(2026, QLatin1String(c.grade));
        const QString school_file = join_suite_path(timetable_data_path, QStringLiteral("skl_dta_random.txt"));
        if (!c.school_file) {
            ASSERT_TRUE(delete_file(school_file));
        }
        sk125_prg* form = open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->wys_rooster->isEnabled(), c.enabled);
        // Deleted directly and not closed through its exit button, so the data files are closed by
        // hand before the paths move to another grade.
        delete form;
        close_data_file(std::int16_t(close_all_files));
    }
}

TEST_F(LearnerAdminWindow, ExitReturnsToTheListBeforeClosing)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    // Sets by hand the state in which the deletion grid is up: list and options hidden, grid and
    // OK button shown. The first exit only leaves that state and keeps the files open; the second,
    // from the list, closes the window.
    form->ppl_grid->hide();
    form->ppl_del_grid->show();
    form->del_grid_ok->show();
    form->options_frame->hide();

    QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    ASSERT_FALSE(closed());
    EXPECT_TRUE(form->ppl_grid->isVisible());
    EXPECT_FALSE(form->ppl_del_grid->isVisible());
    EXPECT_FALSE(form->del_grid_ok->isVisible());
    EXPECT_TRUE(form->options_frame->isVisible());
    EXPECT_FALSE(grade_files_closed());

    QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(grade_files_closed());
}

TEST_F(LearnerAdminWindow, InactiveCounterDimsRowsWithoutAClass)
{
    sk125_prg* form = open();
    ASSERT_NE(form, nullptr);
    QTreeWidgetItem* first = form->ppl_grid->topLevelItem(0);
    // Blanks the class in the list item alone, not in the table. The click then has to disable row
    // 0 and no other, which shows that the decision rests on the text in column 4.
    first->setText(4, QString());
    QTest::mouseClick(form->onaktief_teller, Qt::LeftButton);
    for (int i = 0; i < form->ppl_grid->topLevelItemCount(); ++i)
        EXPECT_EQ(form->ppl_grid->topLevelItem(i)->isDisabled(), i == 0) << i;
}

// The demo school's family-learner file reads back whole records, one a family of its
// learners' parents, so the learner list's family dialog is not empty.
TEST_F(suite_test, DemoSchoolFamilyLearnerFileListsTheLearnersFamilies)
{
    make_school(demo_school_options(QString(), 2026));
    use_sample_school_paths(2026, QStringLiteral("11"));
    const QStringList lines = read_family_lines();
    EXPECT_EQ(lines.value(0), "VAN DER MERWE, J, MNR");
    EXPECT_EQ(keys::GSNPPL.file_number, 0) << "closed after the read";
    // Each family takes 875 bytes, so three families would make 2625. A cut-off or surplus record
    // would break the equality.
    EXPECT_EQ(file_length(join_suite_path(family_data_path, QStringLiteral("Gsn_Ppl_random.txt"))), lines.size() * 875);
    // Every grade a class of both languages and genders, of a family the file names; grades
    // 8 to 11 with inactive learners.
    for (const QString& grade : {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                                QStringLiteral("12")}) {
        const auto table = dbase_table::open(sample_grade_folder(grade, 2026) + QStringLiteral("\\ppl_cmp.dbf"),
                                             dbase_open_mode::shared);
        ASSERT_TRUE(table) << grade.toStdString();
        int learners = 0;
        QSet<QString> kinds;
        for (table->move_first(); !table->eof(); table->move_next()) {
            // Reads a field of the current row without its padding. Joined with commas, the
            // parent's fields have to give a line of the family file exactly, as in "VAN DER
            // MERWE, J, MNR".
            const auto text = [&](const char16_t* field) { return trim_blanks(field_text(table->field(field))); };
            EXPECT_TRUE(lines.contains(text(u"PD_O_VAN") + ", " + text(u"PD_O_VRLTR") + ", " + text(u"PD_O_TITEL")))
                << grade.toStdString() << " " << text(u"PD_NAME").toStdString();
            ++learners;
            // Language, gender and status go into one set, which works because their values do not
            // overlap. Repeats collapse, so the set ends up holding the kinds that occur in the
            // grade.
            kinds << text(u"PD_TAAL") << text(u"PD_GESLAG") << (text(u"PD_AKTIEF").isEmpty() ? "active" : "inactive");
        }
        EXPECT_GE(learners, 15) << grade.toStdString();
        EXPECT_LE(learners, 30) << grade.toStdString();
        QSet<QString> wanted{"A", "E", "M", "V", "active"};
        if (grade != u"12")
            wanted << QStringLiteral("inactive");
        // Equality works both ways: a missing kind fails, and so does a stray one, such as a blank
        // language or an inactive learner in grade 12.
        EXPECT_EQ(kinds, wanted) << grade.toStdString();
    }
}

} // namespace tavro::test
