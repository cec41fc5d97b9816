/*
 * Tests the window that lists the manuals and the ways of opening a manual without it, with the
 * document opener replaced so that no viewer starts. The fixture's opener appends each path it
 * receives to a list, which the tests compare with the .dte markers on the disk and the state of
 * the window. A name in help_file_name makes load open that document and return null instead of a
 * window. Otherwise a click goes from an option through the OK button to the opener, or from the
 * search button through a scripted file dialog. The language flag has to be set before load.
 */
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/help_documents.h"
#include "common/services/open_manual_file.h"
#include "common/windows/acrobat_interface.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace tavro;
using tavro::test::dialogs;

namespace {

const QString program = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
// Ends in a backslash, unlike the program folder above, so file names are appended to it directly.
const QString manuals = QStringLiteral("C:\\Program Files (x86)\\tavro-manuals\\");

struct manual_case {
    int number;
    const char* afrikaans_file;
    const char* english_file;
};

// The number is the index of the option in the window, and the names are file names without
// ".pdf". The order of the rows matters: the options are clicked in it and the opened paths are
// expected in it.
const manual_case manual_cases[] = {
    {1, "skool_besonderhede", "school_details"},
    {2, "gesinne", "families"},
    {3, "assessering", "assessment"},
    {4, "bywoning", "attendance"},
    {5, "gedrag", "code_conduct"},
    {6, "buitemuurs", "extra_mural"},
    {7, "voorraad", "stock"},
    {8, "personeel", "staff"},
    {9, "media_afr", "media_eng"},
    {10, "ruvavo_afr", "ruvavo_eng"},
    {11, "backup_afr", "backup_eng"},
    {12, "tv_marks_afr", "tv_marks_eng"},
    {13, "leerder_adm", "learner_adm"},
    {14, "leerder_akd", "learner_acd"},
    {15, "ana inskrywings", "ana registrations"},
};

class ManualsViewer : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        program_folder = program;
        install_root = QStringLiteral("C:\\Program Files (x86)");
        set_fixed_today(QDate(2026, 3, 5));
        // The opener holds a pointer to this fixture. It returns true, so the code under test
        // takes the document as opened.
        set_document_opener([this](const QString& path) {
            opened.append(path);
            return true;
        });
    }
    void TearDown() override
    {
        // The opener set in SetUp points into this fixture, so it is replaced before the fixture
        // is destroyed.
        set_document_opener([](const QString&) { return false; });
        suite_test::TearDown();
    }
    // A failed assertion here returns from this helper alone; the test that called it runs on with
    // the failure recorded.
    static void touch(const QString& path) { ASSERT_TRUE(write_file(path, "%PDF-1.4\n")); }
    static QString marker(const QString& path)
    {
        // A file that cannot be read gives "missing", which no expected content equals, so an
        // absent marker fails the comparison instead of passing as empty.
        return QString::fromLatin1(read_file(path).value_or("missing"));
    }

    QStringList opened;
};

} // namespace

TEST_F(ManualsViewer, HelpButtonOpensTheProgramsOwnManualWithoutAWindow)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "afrikaans" : "english");
        opened.clear();
        ui_language_afrikaans = afrikaans;
        // The name is picked by the language flag, so the flag is set first: "ruvavo_afr" for
        // Afrikaans, "ruvavo_eng" for English.
        const QString name = in_language("ruvavo_afr", "ruvavo_eng");
        touch(program + "\\" + name + ".pdf");
        help_file_name = name + ".pdf";
        EXPECT_EQ(acrobat_interface::load(), nullptr);
        EXPECT_EQ(opened, QStringList{program + "\\" + name + ".pdf"});
        EXPECT_EQ(marker(program + "\\" + name + ".dte"), "#2026-03-05#\r\n");
        // The name is used up by the load. Left standing, it would make the next load open this
        // manual again instead of showing the list.
        EXPECT_EQ(help_file_name, "");
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<acrobat_interface*>(w), nullptr);
    }
}

TEST_F(ManualsViewer, NameHoldingTheProgramFolderIsUsedUnchanged)
{
    // The path is in small letters while the program folder has capitals, so the folder must be
    // recognised without regard to case. The opener must still receive the small letters, with no
    // folder put in front.
    const QString path = "c:\\program files (x86)\\tavro-ruvavo\\backup_eng.pdf";
    touch(path);
    help_file_name = path;
    EXPECT_TRUE(open_help_file_name());
    EXPECT_EQ(opened, QStringList{path});
}

TEST_F(ManualsViewer, MarkersFollowTheDayAndNeverReplaceADocument)
{
    const QString doc = program + "\\ruvavo_eng.pdf";
    touch(doc);
    EXPECT_TRUE(open_manual_file(doc));
    // The second opening falls on a later day, and the marker must then hold 1 April alone: it is
    // written over, not added to.
    set_fixed_today(QDate(2026, 4, 1));
    EXPECT_TRUE(open_manual_file(doc));
    EXPECT_EQ(marker(program + "\\ruvavo_eng.dte"), "#2026-04-01#\r\n");

    // A missing document is not opened, but its marker is written.
    EXPECT_FALSE(open_manual_file(program + "\\missing.pdf"));
    EXPECT_TRUE(file_exists(program + "\\missing.dte"));

    // A document that is no PDF is neither opened nor overwritten by a marker.
    ASSERT_TRUE(write_file(program + "\\notes.txt", "keep"));
    EXPECT_FALSE(open_manual_file(program + "\\notes.txt"));
    EXPECT_EQ(marker(program + "\\notes.txt"), "keep");

    // A folder that is not installed gets no marker and ends nothing.
    EXPECT_FALSE(open_manual_file("C:\\nowhere\\manual.pdf"));
    EXPECT_FALSE(folder_exists("C:\\nowhere"));
    // Both entries come from the two openings of the first document; the three refused paths never
    // reached the opener.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(ManualsViewer, ListOffersTheFifteenManualsInBothLanguages)
{
    ASSERT_TRUE(create_folder_path(manuals));
    for (const manual_case& c : manual_cases) {
        touch(manuals + c.afrikaans_file + ".pdf");
        touch(manuals + c.english_file + ".pdf");
    }
    for (bool afrikaans : {false, true}) {
        ui_language_afrikaans = afrikaans;
        opened.clear();
        // The window is owned here and destroyed at the end of each pass, so the second pass
        // builds a new one with the captions of the other language.
        std::unique_ptr<acrobat_interface> window(acrobat_interface::load());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "TAVRO-ADMIN - ACROBAT READER");
        auto* ok = window->findChild<QPushButton*>("pdf_ok");
        for (const manual_case& c : manual_cases) {
            auto* option = window->findChild<QRadioButton*>(QStringLiteral("um_opsie(%1)").arg(c.number));
            ASSERT_NE(option, nullptr);
            QTest::mouseClick(option, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
            // OK clears the choice it has opened, so the next option starts from a window with
            // nothing chosen.
            EXPECT_FALSE(option->isChecked());
        }
        QStringList expected;
        for (const manual_case& c : manual_cases)
            expected.append(manuals + (afrikaans ? c.afrikaans_file : c.english_file) + ".pdf");
        // The whole list is compared, so a manual opened twice, left out or taken in the wrong
        // language fails the test.
        EXPECT_EQ(opened, expected);
        EXPECT_TRUE(file_exists(manuals + (afrikaans ? "ana inskrywings.dte" : "ana registrations.dte")));
        EXPECT_EQ(window->um_opsie[15]->text(),
                  afrikaans ? "ANA REGISTRASIES EN PUNTE" : "ANA REGISTRATIONS AND MARKS");
        EXPECT_EQ(window->um_opsie[10]->text(),
                  afrikaans ? "KYKSTELSEL (TAVRO-RUVAVO)" : "RUVAVO SYSTEM (TAVRO-RUVAVO)");
    }
}

TEST_F(ManualsViewer, BehaviourManualsAreIndentedBelowTheirHeading)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        std::unique_ptr<acrobat_interface> window(acrobat_interface::load());
        ASSERT_NE(window, nullptr);
        // Positions and widths are settled by the layout once the window is shown, so they are not
        // read before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const auto left_of = [&](int i) { return window->um_opsie[static_cast<std::size_t>(i)]->x(); };
        for (int i : {13, 14, 2, 8, 11})
            EXPECT_EQ(left_of(i), left_of(1)) << i;
        // The three options must start at least 20 pixels to the right of option 1.
        for (int i : {4, 5, 6})
            EXPECT_GE(left_of(i), left_of(1) + 20) << i;
        EXPECT_EQ(left_of(5), left_of(4));
        // Caption left of its button: each option is only as wide as it needs.
        EXPECT_LT(window->um_opsie[4]->width(), window->pdf_raam1->width() - 20);
    }
}

TEST_F(ManualsViewer, OkWithoutAChoiceDoesNothingAndTheLastChoiceCounts)
{
    ASSERT_TRUE(create_folder_path(manuals));
    // Built directly instead of through load, so help_file_name plays no part and the window lives
    // on the stack.
    acrobat_interface window;
    window.show();
    QTest::mouseClick(window.pdf_ok, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    // The folder exists but stays empty: an OK without a choice writes no marker either.
    EXPECT_TRUE(list_files(manuals).isEmpty());

    // Options in the two panels exclude each other: the one clicked last is opened.
    touch(manuals + "school_details.pdf");
    touch(manuals + "assessment.pdf");
    QTest::mouseClick(window.um_opsie[1], Qt::LeftButton);
    QTest::mouseClick(window.um_opsie[3], Qt::LeftButton);
    // Qt makes radio buttons exclusive among children of one parent, so across two panels the
    // earlier choice has to be cleared by other means.
    EXPECT_FALSE(window.um_opsie[1]->isChecked());
    QTest::mouseClick(window.pdf_ok, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{manuals + "assessment.pdf"});
}

TEST_F(ManualsViewer, SearchOpensAPickedPdfWithoutMarker)
{
    const QString picked = "C:\\KORVANDIS\\ADMIN\\extra.pdf";
    touch(picked);
    ASSERT_TRUE(write_file("C:\\KORVANDIS\\ADMIN\\extra.txt", "text"));
    acrobat_interface window;
    window.show();
    // The answers are queued before the clicks and taken in order, one for each click: the PDF is
    // opened, the text file refused, and the third dialog cancelled.
    dialogs().answer_text(picked);
    dialogs().answer_text("C:\\KORVANDIS\\ADMIN\\extra.txt");
    dialogs().answer_cancel();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(window.pdf_soek, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{picked});
    EXPECT_FALSE(file_exists("C:\\KORVANDIS\\ADMIN\\extra.dte"));
    // Three calls for three clicks: refusing the text file and cancelling bring up no further
    // message.
    EXPECT_EQ(dialogs().calls().size(), 3u);
    EXPECT_EQ(dialogs().calls()[0].kind, dialog_kind::open_file);
    EXPECT_EQ(dialogs().calls()[0].start, "*.pdf");
    EXPECT_TRUE(window.isVisible());

    QTest::mouseClick(window.pdf_exit, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}
