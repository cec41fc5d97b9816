#include "common/records/family_record.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/grade_year_folder.h"
#include "ruvavo/learner_browser/learner_remarks.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "ruvavo/learner_browser/working_grade_year.h"
#include "tests/learner_browser/browser_window_test.h"
#include "tests/learner_browser/learner_browser_test.h"
#include "tests/support/write_faults.h"

#include <QRadioButton>
#include <QTextEdit>

namespace tavro::test {
namespace {

// The learner browser's write paths, driven through the browser and its remarks page.

struct browser_road : browser_window_test {
    using browser_window_test::double_click_row;
    using browser_window_test::open_browser;
    using browser_window_test::row_of;
};

QString family_file()
{
    return sample_family_folder(2025) + QStringLiteral("\\Gsn_Cmp_random.txt");
}

QString learner_table()
{
    return sample_grade_folder(QStringLiteral("11"), 2025) + QStringLiteral("\\ppl_cmp.dbf");
}

// Opens learner 1001's remarks page and runs the steps on it; the page is closed after them.
void on_remarks_page(const std::function<void(sk91_opmerkings*)>& steps)
{
    // A deleted learner table leaves no grade to browse.
    sk91_prg* b = browser_road::open_browser();
    if (!b)
        return;
    browser_road::double_click_row(b, browser_road::row_of(b, QStringLiteral("1001")));
    QTimer::singleShot(0, [steps] {
        auto* page = qobject_cast<sk91_opmerkings*>(QApplication::activeModalWidget());
        if (!page) {
            ADD_FAILURE() << "no remarks page";
            return;
        }
        steps(page);
        // Past any question about typed text that a failed save left on the page.
        if (page->isVisible())
            page->done(QDialog::Rejected);
    });
    QTest::mouseClick(b->alg_opsies[7], Qt::LeftButton);
}

void load_option(sk91_opmerkings* p, int option)
{
    QRadioButton* button = p->oor_opsie[static_cast<std::size_t>(option)];
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, button->height() / 2));
    QTest::mouseClick(p->oor_ok, Qt::LeftButton);
}

// A remark typed over the loaded one and saved with OK; the page opened again shows what is
// stored.
std::function<void(write_try&)> save_remark(int option)
{
    return [option](write_try& t) {
        on_remarks_page([&](sk91_opmerkings* p) {
            load_option(p, option);
            t.shown(p->teks_area->toPlainText());
            p->teks_area->selectAll();
            QTest::keyClicks(p->teks_area, QStringLiteral("A remark typed now, longer than the one it replaces."));
            t.write([&] { QTest::mouseClick(p->teks_ok, Qt::LeftButton); });
        });
        on_remarks_page([&](sk91_opmerkings* p) {
            load_option(p, option);
            t.shown(p->teks_area->toPlainText());
        });
    };
}

// Another workstation's save, after this page opened the remark: a new learner row memo, or
// the family's remarks file written whole.
void store_as_another_workstation(int option)
{
    const QString text = QStringLiteral("{\\rtf1 Written by another workstation}");
    if (option == family_remark_option) {
        ASSERT_TRUE(write_file(sample_family_folder(2025) + QStringLiteral("\\opmerkings\\BOTHA7.txt"),
                               '"' + text.toLatin1() + "\"\r\n"));
        return;
    }
    auto table = dbase_table::open(learner_table(), dbase_open_mode::shared); // learner 1001 first
    table->edit();
    table->set_field(remark_field(option), value(text));
    table->update();
}

// A remark typed over one that another workstation stored since the page opened it, the user
// agreeing to replace it.
std::function<void(write_try&)> save_remark_over_another(int option)
{
    return [option](write_try& t) {
        on_remarks_page([&](sk91_opmerkings* p) {
            load_option(p, option);
            store_as_another_workstation(option);
            t.shown(QStringLiteral("Written by another workstation"));
            p->teks_area->selectAll();
            QTest::keyClicks(p->teks_area, QStringLiteral("Typed here"));
            dialogs().answer(dialog_answer::yes);
            t.write([&] { QTest::mouseClick(p->teks_ok, Qt::LeftButton); });
        });
        on_remarks_page([&](sk91_opmerkings* p) {
            load_option(p, option);
            t.shown(p->teks_area->toPlainText());
        });
    };
}

// A family's first remark: opening it names the family's notes file in the family's record,
// so the write runs from the opening to the save.
void first_family_remark(write_try& t)
{
    on_remarks_page([&](sk91_opmerkings* p) {
        t.shown(QString());
        t.write([&] {
            load_option(p, family_remark_option);
            QTest::keyClicks(p->teks_area, QStringLiteral("The family's first remark."));
            QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        });
    });
    on_remarks_page([&](sk91_opmerkings* p) {
        load_option(p, family_remark_option);
        t.shown(p->teks_area->toPlainText());
    });
}

// The family of learner 1001, with its notes file named and holding a remark.
void botha_family_with_a_remark()
{
    auto botha = zeroed_record<family_record>();
    botha.surname.set(QStringLiteral("BOTHA"));
    botha.initials.set(QStringLiteral("AB"));
    botha.title.set(QStringLiteral("MEV"));
    botha.notes_name.set(QStringLiteral("BOTHA7"));
    ASSERT_TRUE(append_file(family_file(), record_bytes(botha)));
    ASSERT_TRUE(create_folder_path(sample_family_folder(2025) + QStringLiteral("\\opmerkings")));
    ASSERT_TRUE(write_file(sample_family_folder(2025) + QStringLiteral("\\opmerkings\\BOTHA7.txt"),
                           "\"{\\rtf1 An earlier remark}\"\r\n"));
}

// The same family before its first remark: the save names its notes file in the family's
// record as well.
void botha_family_without_notes()
{
    auto botha = zeroed_record<family_record>();
    botha.surname.set(QStringLiteral("BOTHA"));
    botha.initials.set(QStringLiteral("AB"));
    botha.title.set(QStringLiteral("MEV"));
    ASSERT_TRUE(append_file(family_file(), record_bytes(botha)));
    ASSERT_TRUE(create_folder_path(sample_family_folder(2025) + QStringLiteral("\\opmerkings")));
}

const std::vector<write_path> paths = {
    {"learner_remark", save_remark(1), learner_table, botha_family_with_a_remark},
    {"family_remark", save_remark(family_remark_option), {}, botha_family_with_a_remark},
    // Another workstation adds a family while the first remark's change is under way.
    {"first_family_remark", first_family_remark, family_file, botha_family_without_notes, true, family_file,
     int(sizeof(family_record))},
    {"learner_remark_over_another_workstations", save_remark_over_another(1), learner_table,
     botha_family_with_a_remark},
    {"family_remark_over_another_workstations",
     save_remark_over_another(family_remark_option),
     {},
     botha_family_with_a_remark},
};

class BrowserWriteFaults : public browser_window_test, public ::testing::WithParamInterface<write_path> {};

TEST_P(BrowserWriteFaults, FilesHoldTheirOldBytesOrTheirNewOnesAndThePagesShowWhich)
{
    run_write_faults(GetParam(), root());
}

INSTANTIATE_TEST_SUITE_P(Paths, BrowserWriteFaults, ::testing::ValuesIn(paths), write_path_name);

// A new grade folder and the new year's general folder, each made whole or not at all: the
// grade of 2026 from the settings of 2025 (the year's general folder there already), and the
// general folder of 2026 carried forward as a copy of 2025's.
class FolderWriteFaults : public learner_browser_test {};

TEST_F(FolderWriteFaults, NewFoldersAreMadeWholeOrNotAtAll)
{
    make_browser_school();
    for (const char* name : {"pi3_random.txt", "psmb_random.txt", "kls_dta_random.txt", "v_p_dta_random.txt",
                             "promosie_boodskappe.txt", "klas.12"})
        ASSERT_TRUE(write_file(sample_grade_folder(QStringLiteral("12"), 2025) + u'\\' + QLatin1String(name), name));
    const auto choose_2026 = [] {
        working_grade = QStringLiteral("12");
        working_year = QStringLiteral("2026");
        grade_year_path = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226");
    };
    // The general folder's row first: the grade's row makes the general folder beforehand, and it
    // stays.
    const write_path paths[] = {
        {"general_folder_carried_forward",
         [&](write_try& t) {
             choose_2026();
             general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025");
             t.write([] { carry_general_folder_forward(); });
         }},
        {"grade_folder_created",
         [&](write_try& t) {
             choose_2026();
             dialogs().answer(dialog_answer::yes);
             t.write([] { make_missing_grade_folder(); });
         },
         {},
         [] {
             ASSERT_TRUE(copy_folder_contents(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025"),
                                              QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026")));
         },
         true,
         {},
         0,
         {},
         "the grade's folder is made by this write: no other workstation has its files yet"},
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

// What the write layer keeps beside the year before's files for a save or change under way (a
// work file, a lock file, a kept copy, a journal) or for the user (a copy told of) is no setting:
// neither the new grade folder nor the new general folder carries any of it.
TEST_F(FolderWriteFaults, NewFoldersCarryNoneOfTheWriteLayersOwnFiles)
{
    make_browser_school();
    const QString grade_2025 = sample_grade_folder(QStringLiteral("12"), 2025);
    const QString general_2025 = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025");
    const QStringList own = {"pi3_random.txt.kept1", "pi3_random.txt.lock",     "pi3_random.txt.new.1",
                             "rt_random.txt.back.2", "klas.12.before_change1", "pi4_random.new",
                             "change_journal.3"};
    for (const QString& folder : {grade_2025, general_2025}) {
        ASSERT_TRUE(write_file(folder + QStringLiteral("\\pi3_random.txt"), "settings"));
        for (const QString& name : own)
            ASSERT_TRUE(write_file(folder + u'\\' + name, "the write layer's"));
    }
    working_grade = QStringLiteral("12");
    working_year = QStringLiteral("2026");
    grade_year_path = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226");
    dialogs().answer(dialog_answer::yes);
    make_missing_grade_folder();
    for (const QString& folder : {grade_year_path, QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(read_file(folder + QStringLiteral("\\pi3_random.txt")).value_or("-"), "settings");
        for (const QString& name : list_files(folder))
            EXPECT_FALSE(own.contains(name, Qt::CaseInsensitive)) << name.toStdString();
    }
}

} // namespace
} // namespace tavro::test
