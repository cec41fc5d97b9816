/*
 * Drives the dialog that asks where a report goes, and checks what each way out leaves behind. A
 * test first hands over the steps to take in the dialog, and scripts the answers to prompts it
 * will open, and then calls choose_printer, which returns once the dialog has closed. True means
 * an output was chosen: a paper job is begun, or an export workbook is made ready. The outcome is
 * read from program-wide values, the recorded print calls and the files written under a temporary
 * drive C. The colour choice is also stored in a file, whose damage and sharing have tests of
 * their own.
 */
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_progress.h"
#include "common/printing/printer_choice.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/windows/controls.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"
#include "tests/support/other_workstation.h"
#include "tests/support/printer_choice_steps.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace tavro;
using namespace tavro::test;

namespace {

// Has the form set_printer_device_maker takes, a name in and a device out, so a printer picked in
// the set-up becomes a recorder too. An empty name stands for a computer with no printer.
std::shared_ptr<print_device> recording_printer_named(const QString& name)
{
    return std::make_shared<recording_device>(a4_geometry(240, 600), name);
}

// The dialog marks the colour choice in force by a red caption and leaves the other one black, so
// the tests read the choice from the button's palette.
QColor caption_colour(const QPushButton* b)
{
    return b->palette().color(QPalette::ButtonText);
}

// Gives each test its own folders on a temporary drive C, which go when the fixture does. The
// drive is set before the folders are made, since their paths start with C:. A failed ASSERT in
// SetUp keeps the test body from running.
class PrinterChoice : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        set_drive_c(m_dir.path());
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2024");
        ASSERT_TRUE(create_folder_path(program_data_folder));
        ASSERT_TRUE(create_folder_path(general_data_path));
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
        report_heading = QStringLiteral("CLASS LIST 11A");
    }

    // An answer left over means a prompt the test expected did not open.
    void TearDown() override { EXPECT_TRUE(dialogs().all_answers_used()); }

    // Built anew at each call, so a test that changes general_data_path gets the path in the new
    // folder.
    QString colour_file() const { return general_data_path + QStringLiteral("\\kleur_drukker.txt"); }

    QTemporaryDir m_dir;
};

TEST_F(PrinterChoice, CaptionsAndTipsInBothLanguages)
{
    // The blanks at both ends of a tip belong to the expected text. HTML has the same tip as PRINT
    // because it prints on paper as well.
    struct row {
        const char* control;
        const char* afrikaans;
        const char* afrikaans_tip;
        const char* english;
        const char* english_tip;
    };
    const row rows[] = {
        {"druk_ok", "DRUK", " Druk na RECORDER", "PRINT", " Print to RECORDER"},
        {"druk_stop", "KANSELLEER", " Kanselleer drukwerk ", "CANCEL", " Cancel printing "},
        {"druk_wysig", "VERANDER", " Kies 'n ander drukker ", "SELECT", " Select a different printer "},
        {"kies_excel", "EXCEL", "", "EXCEL", ""},
        {"kies_html", "HTML", " Druk na RECORDER", "HTML", " Print to RECORDER"},
        {"kies_kleur", "KLEUR", " Doen drukwerk in kleur ", "COLOUR", " Do printing in colour "},
        {"kies_mono", "MONO", " Doen drukwerk in swart ", "MONO", " Do printing in black "},
    };
    for (const bool afrikaans : {true, false}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // The steps are handed over before choose_printer, which does not return while the dialog
        // is open. They must therefore end by closing it, here with reject().
        on_printer_choice([&](kies_drukker& d) {
            EXPECT_EQ(d.drukker_naam->text(), QStringLiteral("RECORDER"));
            EXPECT_EQ(d.drukwerk_naam->text(), QStringLiteral("CLASS LIST 11A"));
            for (const row& r : rows) {
                SCOPED_TRACE(r.control);
                auto* b = d.findChild<QPushButton*>(QLatin1String(r.control));
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->text(), QString::fromUtf8(afrikaans ? r.afrikaans : r.english));
                EXPECT_EQ(b->toolTip(), QString::fromUtf8(afrikaans ? r.afrikaans_tip : r.english_tip));
            }
            d.reject();
        });
        EXPECT_FALSE(choose_printer());
    }
}

// With no printer installed the device has no name, and a paper job is offered as a PDF file:
// the printer's box and the tips say so rather than stand empty, in either language.
TEST_F(PrinterChoice, WithoutAPrinterTheBoxSaysWhereTheJobGoes)
{
    current_printer().set_device(recording_printer_named(QString()));
    struct language_case {
        bool afrikaans;
        const char* box;
        const char* tip;
    };
    const language_case cases[] = {
        {true, "GEEN DRUKKER NIE: PDF-LÊER", " Druk na 'n PDF-lêer "},
        {false, "NO PRINTER: PDF FILE", " Print to a PDF file "},
    };
    for (const language_case& c : cases) {
        SCOPED_TRACE(c.afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = c.afrikaans;
        on_printer_choice([&](kies_drukker& d) {
            // The table holds UTF-8 bytes, so fromUtf8 is needed for the Ê in LÊER to compare
            // equal.
            EXPECT_EQ(d.drukker_naam->text(), QString::fromUtf8(c.box));
            EXPECT_EQ(d.druk_ok->toolTip(), QString::fromUtf8(c.tip));
            EXPECT_EQ(d.kies_html->toolTip(), QString::fromUtf8(c.tip));
            d.reject();
        });
        EXPECT_FALSE(choose_printer());
    }
}

TEST_F(PrinterChoice, EveryWayOutButAnOutputReturnsFalseWithNothingPrinted)
{
    struct way_out {
        const char* label;
        std::function<void(kies_drukker&)> steps;
        // Marks the two ways that open the printer set-up. Their steps do not close the dialog
        // themselves: cancelling the set-up must end the choice as well.
        bool scripted_cancel; // the printer set-up is cancelled
    };
    const way_out ways[] = {
        {"Escape", [](kies_drukker& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"CANCEL", [](kies_drukker& d) { QTest::mouseClick(d.druk_stop, Qt::LeftButton); }, false},
        {"SELECT cancelled", [](kies_drukker& d) { QTest::mouseClick(d.druk_wysig, Qt::LeftButton); }, true},
        {"printer name clicked, set-up cancelled",
         [](kies_drukker& d) { QTest::mouseClick(d.drukker_naam, Qt::LeftButton); }, true},
        // The idle lock closes a modal dialog by rejecting it.
        {"closed by the idle lock", [](kies_drukker& d) { d.reject(); }, false},
    };
    for (const way_out& w : ways) {
        SCOPED_TRACE(w.label);
        // All the ways share one record of calls, so what an earlier one printed must not count
        // against the next.
        printed().clear();
        // Left from an earlier report: a close from outside must not print on it.
        print_go_flag = true;
        if (w.scripted_cancel)
            dialogs().answer_cancel();
        on_printer_choice(w.steps);
        EXPECT_FALSE(choose_printer());
        EXPECT_TRUE(print_go_flag) << "put back as the choice found it";
        EXPECT_FALSE(export_to_excel);
        EXPECT_NE(print_job_state[0], -1);
        EXPECT_FALSE(print_progress().visible);
        // Something printed after a refused choice and then killed must leave no finished
        // document, which would show as an "end " call.
        p.print(QStringLiteral("late"));
        p.kill_doc();
        EXPECT_EQ(printed().text().count(QStringLiteral("end ")), 0) << printed().text().toStdString();
    }
    // One set-up for SELECT and one for the click on the printer's name. The other three ways open
    // no prompt.
    EXPECT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[0].kind, dialog_kind::printer);
    EXPECT_EQ(dialogs().calls()[0].start, QStringLiteral("RECORDER"));
}

// Follows a paper job from the PRINT button to the end of the report. The page number is still 0
// when the choice returns, because nothing has been printed yet, and the character scale is in
// force for the report that follows.
TEST_F(PrinterChoice, PrintBeginsThePaperJobAndStoresTheColourChoice)
{
    click_on_printer_choice("druk_ok");
    ASSERT_TRUE(choose_printer());
    EXPECT_TRUE(print_go_flag);
    EXPECT_EQ(print_job_state[0], -1);
    EXPECT_TRUE(print_progress().visible);
    EXPECT_EQ(print_progress().wdv_opskrif, QStringLiteral("CLASS LIST 11A"));
    EXPECT_EQ(print_progress().wdv_bladsy, QStringLiteral("0"));
    EXPECT_EQ(file_bytes(colour_file()), QByteArray("#FALSE#\r\n"));
    EXPECT_EQ(p.scale(), scale_mode::characters);

    p.print(QStringLiteral("page one"));
    end_report(false, false);
    EXPECT_TRUE(printed().text().contains(QStringLiteral("\"page one\""))) << printed().text().toStdString();
    EXPECT_TRUE(printed().text().contains(QStringLiteral("end 1 pages")));
    // The report's end empties the heading of the choice left loaded.
    ASSERT_NE(loaded_printer_choice(), nullptr);
    EXPECT_TRUE(loaded_printer_choice()->drukwerk_naam->text().isEmpty());
}

TEST_F(PrinterChoice, WithoutTheGeneralFolderPrintStillPrintsButStoresNoColour)
{
    // SetUp made G2024 but not G1999, so the colour file has no folder to go in. That must not
    // stop the print.
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G1999");
    click_on_printer_choice("druk_ok");
    EXPECT_TRUE(choose_printer());
    EXPECT_EQ(print_job_state[0], -1);
    EXPECT_FALSE(file_exists(colour_file()));
}

// The dialog opens with the stored choice, and KLEUR changes it in memory alone. The first round
// cancels after KLEUR, so the file stays #FALSE# and the second round opens on MONO again. The
// second round prints, which writes #TRUE#, and the third opens on KLEUR.
TEST_F(PrinterChoice, ColourChoiceIsStoredOnlyByPrintAndShownAgain)
{
    ASSERT_TRUE(write_file(colour_file(), "#FALSE#\r\n"));
    on_printer_choice([](kies_drukker& d) {
        EXPECT_EQ(caption_colour(d.kies_mono), QColor(Qt::red));
        EXPECT_EQ(caption_colour(d.kies_kleur), QColor(Qt::black));
        QTest::mouseClick(d.kies_kleur, Qt::LeftButton);
        EXPECT_EQ(caption_colour(d.kies_kleur), QColor(Qt::red));
        EXPECT_EQ(caption_colour(d.kies_mono), QColor(Qt::black));
        QTest::mouseClick(d.druk_stop, Qt::LeftButton);
    });
    EXPECT_FALSE(choose_printer());
    // For the moment colour is in force, but the next choice shows what is stored.
    EXPECT_TRUE(colour_printing);
    EXPECT_EQ(file_bytes(colour_file()), QByteArray("#FALSE#\r\n"));

    on_printer_choice([](kies_drukker& d) {
        EXPECT_FALSE(colour_printing);
        EXPECT_EQ(caption_colour(d.kies_mono), QColor(Qt::red));
        QTest::mouseClick(d.kies_kleur, Qt::LeftButton);
        QTest::mouseClick(d.druk_ok, Qt::LeftButton);
    });
    EXPECT_TRUE(choose_printer());
    EXPECT_EQ(file_bytes(colour_file()), QByteArray("#TRUE#\r\n"));

    on_printer_choice([](kies_drukker& d) {
        EXPECT_EQ(caption_colour(d.kies_kleur), QColor(Qt::red));
        d.reject();
    });
    // Set against the stored #TRUE#, so that the value found after the choice can have come only
    // from the file.
    colour_printing = false;
    EXPECT_FALSE(choose_printer());
    EXPECT_TRUE(colour_printing);

    // A damaged file leaves the choice as it was.
    ASSERT_TRUE(write_file(colour_file(), "\"blue\"\r\n"));
    click_on_printer_choice("druk_stop");
    EXPECT_FALSE(choose_printer());
    EXPECT_TRUE(colour_printing);
}

// Two workstations printing at once over one damaged choice file: the other stores its choice
// just as this one, having found the file damaged, keeps it aside. The file is kept once and said
// once; the other stores over the choice it finds.
TEST_F(PrinterChoice, TwoWorkstationsPrintingAtOnceKeepADamagedColourFileOnce)
{
    const QString save = general_data_path + QStringLiteral("\\save");
    // The length is given by hand: 3 bytes from the escapes, 7 letters and 2 for the line end make
    // 12. The escape \x02 ends before the g, which is not a hex digit.
    const QByteArray garbage("\x01\xFF\x02garbage\r\n", 12);
    QTemporaryDir runtime;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Empties the save folder so that the numbering of copies starts at 1 again. Without it
        // round 2 would find the copy of round 1.
        delete_folder(save);
        ASSERT_TRUE(write_file(colour_file(), garbage));
        // The other workstation stops in reached() until go_on() is called, so its store cannot
        // start before this one has met the damaged file.
        other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
            self.reached();
            EXPECT_TRUE(store_colour_printing());
            EXPECT_TRUE(dialogs().texts().isEmpty()) << "the damaged file said on both workstations";
        });
        ASSERT_TRUE(other.await_reached());
        // Set once the other is known to be waiting, so the next write is this workstation's own.
        // The other is let go just before that write, the moment when both could take the file for
        // damaged.
        before_next_write([&] {
            other.go_on();
            // Time for the other's store to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        EXPECT_TRUE(store_colour_printing());
        // The file, the copies and the messages are read after the other has finished, when
        // neither side can still change them.
        EXPECT_TRUE(other.finished());
        clear_write_fault();
        EXPECT_EQ(file_bytes(colour_file()), QByteArray("#FALSE#\r\n"));
        EXPECT_EQ(dialogs().texts().size(), 1);
        EXPECT_EQ(file_bytes(save + QStringLiteral("\\kleur_drukker.1.txt")), garbage);
        EXPECT_FALSE(file_exists(save + QStringLiteral("\\kleur_drukker.2.txt"))) << "kept twice";
        dialogs().clear();
    }
}

// The choice a print stores takes the place of a damaged file only with the file kept aside and
// the user told; with no copy possible the file stays as it is, and each print says the choice
// is not stored, and why.
TEST_F(PrinterChoice, PrintKeepsADamagedColourFileAsideBeforeStoringTheChoice)
{
    const QString save = general_data_path + QStringLiteral("\\save");
    // The %1 in a message is the colour file and %2 the save folder. The first case has no message
    // of its own here, since that one is checked for the name of the copy instead.
    const struct {
        bool copy_possible;
        bool afrikaans;
        const char* said; // with no copy possible
    } cases[] = {
        {true, false, nullptr},
        {false, false,
         "THE COLOUR PRINTING CHOICE IS NOT STORED: NO COPY OF THE FILE '%1' COULD BE KEPT IN '%2'.\r\n\r\n"
         "A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."},
        {false, true,
         "DIE KLEURDRUK-KEUSE IS NIE GESTOOR NIE: GEEN AFSKRIF VAN DIE LÊER '%1' KON IN '%2' BEWAAR WORD "
         "NIE.\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM."},
    };
    const QByteArray garbage("\x01\xFF\x02garbage\r\n", 12);
    const QString copy = save + QStringLiteral("\\kleur_drukker.1.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy_possible ? "copy kept" : c.afrikaans ? "no copy, Afrikaans" : "no copy, English");
        delete_folder(save);
        if (!c.copy_possible) {
            // A plain file under the folder's name keeps the save folder from being made, so no
            // copy can be kept.
            ASSERT_TRUE(write_file(save, "IN THE WAY"));
        }
        ASSERT_TRUE(write_file(colour_file(), garbage));
        ui_language_afrikaans = c.afrikaans;
        // With a copy kept, the first print replaces the damaged file and one pass is enough.
        // Without one the file is still damaged at the second print, which must say so again.
        for (int print = 1; print <= (c.copy_possible ? 1 : 2); ++print) {
            dialogs().clear();
            click_on_printer_choice("druk_ok");
            // The print goes ahead in every case; what fails is the storing of the choice.
            EXPECT_TRUE(choose_printer());
            EXPECT_EQ(file_bytes(colour_file()), c.copy_possible ? QByteArray("#FALSE#\r\n") : garbage);
            EXPECT_EQ(file_bytes(copy), c.copy_possible ? garbage : QByteArray());
            ASSERT_FALSE(dialogs().texts().isEmpty()) << print;
            if (c.copy_possible)
                EXPECT_TRUE(dialogs().texts()[0].contains(copy)) << dialogs().texts()[0].toStdString();
            else
                EXPECT_EQ(dialogs().texts()[0], QString::fromUtf8(c.said).arg(colour_file(), save));
            // Drops the job that PRINT began, so that the next pass does not start inside it.
            current_printer().kill_doc();
        }
        ui_language_afrikaans = false;
        // Takes away the file standing in the folder's place. Where save is a folder,
        // delete_folder clears it at the start of the next case.
        delete_file(save);
    }
}

// SELECT needs no PRINT after it: once a printer is picked the dialog closes, the job begins on
// that printer and the colour choice is stored, as with PRINT.
TEST_F(PrinterChoice, SelectMakesTheChosenPrinterTheProgramsPrinter)
{
    // Must be in place before the choice, because picking OFFICE makes a new device by that name.
    set_printer_device_maker(&recording_printer_named);
    dialogs().answer_printer(QStringLiteral("OFFICE"), 3);
    click_on_printer_choice("druk_wysig");
    ASSERT_TRUE(choose_printer());
    EXPECT_EQ(p.device_name(), QStringLiteral("OFFICE"));
    EXPECT_EQ(p.copies(), 3);
    EXPECT_EQ(print_progress().wdv_drukker, QStringLiteral("OFFICE"));
    EXPECT_EQ(print_job_state[0], -1);
    EXPECT_EQ(file_bytes(colour_file()), QByteArray("#FALSE#\r\n"));
    EXPECT_EQ(dialogs().calls()[0].title, QStringLiteral("Select a different printer"));

    // The next choice shows the printer chosen.
    on_printer_choice([](kies_drukker& d) {
        EXPECT_EQ(d.drukker_naam->text(), QStringLiteral("OFFICE"));
        EXPECT_EQ(d.druk_ok->toolTip(), QStringLiteral(" Print to OFFICE"));
        d.reject();
    });
    EXPECT_FALSE(choose_printer());
}

// Takes one export from the prompt to the written workbook and then opens a second prompt. A slash
// cannot stand in a file name, so the heading TERM 1/2 is offered as TERM 1 2. choose_printer
// returns true here with print_go_flag false: the output is a workbook, not a paper job.
TEST_F(PrinterChoice, ExcelOffersTheHeadingAsAFileNameAndRemembersTheFolder)
{
    report_title = QStringLiteral("MARK LISTS");
    report_heading = QStringLiteral("TERM 1/2");
    dialogs().answer_text(QStringLiteral("C:\\EXPORT\\TERM 12.list"));
    click_on_printer_choice("kies_excel");
    ASSERT_TRUE(choose_printer());
    EXPECT_EQ(dialogs().calls()[0].kind, dialog_kind::save_file);
    EXPECT_EQ(dialogs().calls()[0].text, QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"));
    EXPECT_TRUE(dialogs().calls()[0].start.endsWith(QStringLiteral("TERM 1 2")))
        << dialogs().calls()[0].start.toStdString();
    EXPECT_TRUE(export_to_excel);
    EXPECT_FALSE(print_go_flag);
    EXPECT_NE(export_workbook, nullptr);
    EXPECT_EQ(export_sheet_count, 0);
    EXPECT_EQ(export_row, 0);
    // Held with a closing backslash in memory, while the file that remembers the folder has it
    // quoted and without one.
    EXPECT_EQ(export_folder, QStringLiteral("C:\\EXPORT\\"));
    // A name typed with its own extension keeps it.
    EXPECT_EQ(export_file(), QStringLiteral("C:\\EXPORT\\TERM 12.list.xlsx"));
    EXPECT_FALSE(print_progress().visible);
    // The folder is remembered once the workbook is written there.
    EXPECT_FALSE(file_exists(program_data_folder + QStringLiteral("\\excel_uitvoer_gids")));
    // The sheet must be taken before a cell is set through export_sheet, and end_report then
    // writes the workbook and with it the remembered folder.
    take_export_worksheet();
    set_export_cell(*export_sheet, 6, 1, QStringLiteral("A ROW"));
    end_report();
    EXPECT_EQ(file_bytes(program_data_folder + QStringLiteral("\\excel_uitvoer_gids")),
              QByteArray("\"C:\\EXPORT\"\r\n"));

    // The next export starts in the remembered folder; a cancelled prompt exports nothing.
    ui_language_afrikaans = true;
    dialogs().answer_cancel();
    click_on_printer_choice("kies_excel");
    EXPECT_FALSE(choose_printer());
    // The record of prompts runs on from the first export. Index 0 was its file prompt and one
    // more came in between, so the second file prompt is index 2.
    EXPECT_EQ(dialogs().calls()[2].text, QStringLiteral("GIDSADRES VIR EXCEL-UITVOER"));
    EXPECT_TRUE(dialogs().calls()[2].start.startsWith(QStringLiteral("C:\\EXPORT")))
        << dialogs().calls()[2].start.toStdString();
    EXPECT_FALSE(export_to_excel);
    EXPECT_FALSE(print_go_flag);
}

// A value renamed or removed would drop out of what a job puts back without a word.
TEST_F(PrinterChoice, EveryValueAJobPutsBackIsAProgramWideValue)
{
    // A name that is no program-wide value is missing from the snapshot and makes the lists
    // differ. Both are sorted because the comparison goes by position and the order does not
    // matter here.
    QStringList kept = program_values_snapshot(print_job_value_names()).names();
    QStringList named = print_job_value_names();
    kept.sort();
    named.sort();
    EXPECT_EQ(kept, named);
}

// HTML begins the same paper job as PRINT and opens no file prompt. No colour file exists at the
// start, so finding one afterwards would mean that HTML had stored the choice.
TEST_F(PrinterChoice, HtmlPrintsOnPaperWithoutAskingForAFile)
{
    colour_printing = true;
    click_on_printer_choice("kies_html");
    ASSERT_TRUE(choose_printer());
    EXPECT_TRUE(print_go_flag);
    EXPECT_EQ(print_job_state[0], -1);
    EXPECT_TRUE(print_progress().visible);
    EXPECT_TRUE(dialogs().calls().empty());
    // The colour choice is stored only by PRINT.
    EXPECT_FALSE(file_exists(colour_file()));
}

TEST_F(PrinterChoice, EachReportGetsAFreshDialog)
{
    // A QPointer turns null when its object is destroyed. This shows that the old dialog is gone,
    // where a plain address could be used again by the new one.
    QPointer<kies_drukker> first;
    on_printer_choice([&](kies_drukker& d) {
        first = &d;
        d.reject();
    });
    EXPECT_FALSE(choose_printer());
    // A closed dialog stays loaded until the next choice replaces it, so its labels can still be
    // read after choose_printer returns.
    ASSERT_EQ(loaded_printer_choice(), first.data());

    report_heading = QStringLiteral("MARK LIST");
    ui_language_afrikaans = true;
    on_printer_choice([&](kies_drukker& d) {
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(d.drukwerk_naam->text(), QStringLiteral("MARK LIST"));
        EXPECT_EQ(d.druk_ok->text(), QStringLiteral("DRUK"));
        d.reject();
    });
    EXPECT_FALSE(choose_printer());
}

} // namespace
