#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/pass_requirements.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/marks_sheet/typed_marks.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/marks_sheet/sheet_data.h"
#include "tests/support/other_workstation.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <tuple>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavro::test {
namespace {

constexpr qsizetype marks_length = sizeof(marks_record);

class TypedMarks : public marks_sheet_test, protected sheet_data {
protected:
    static QString marks_file() { return grade_file("pnt_dta_random.txt"); }

    // The byte offset of a learner's marks record for a subject, -1 when there is none.
    static qsizetype record_offset(float learner, const char* code)
    {
        const QByteArray file = file_bytes(marks_file());
        for (qsizetype at = 0; at + marks_length <= file.size(); at += marks_length) {
            const auto r = record_from_bytes<marks_record>(file.mid(at, marks_length));
            if (r.PD_T_NR == learner && r.PD_VAK_NR.get().trimmed() == QLatin1String(code))
                return at;
        }
        return -1;
    }

    static QByteArray slot_bytes(float learner, const char* code, int slot)
    {
        return file_bytes(marks_file()).mid(record_offset(learner, code) + 9 + 5 * slot, 5);
    }

    // The marks file open with its index, as the academic load leaves it.
    static void open_marks()
    {
        open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
        load_mark_index();
    }

    static QString cell(QTableWidget* grid, int row, int column) { return grid->item(row, column)->text(); }
};

TEST_F(TypedMarks, TheStoreChecksTheTextAndChangesOnlyItsSlot)
{
    open_marks();
    const qsizetype at = record_offset(1001, "AFR");
    ASSERT_GE(at, 0);
    constexpr int slot = 2;
    struct entry {
        marks_grid_kind kind;
        const char* total;
        const char* typed;
        const char* stored; // nullptr: refused
    };
    const marks_grid_kind raw = marks_grid_kind::raw;
    const marks_grid_kind percent = marks_grid_kind::percentage;
    const entry entries[] = {
        {raw, "50", "45", "45.0 "},        {raw, "50", "50", "50.0 "},     {raw, "50", "12.25", "12.3 "},
        {raw, "50", " 7 ", "7.0  "},       {raw, "50", "a", "a    "},      {raw, "50", " A", " A   "},
        {raw, "50", "", "     "},          {raw, "50", "50.5", nullptr},   {raw, "50", "-1", nullptr},
        {raw, "50", "x", nullptr},         {raw, "50", "45abc", nullptr},  {raw, "50", "12,5", nullptr},
        {raw, "50", "1 2", nullptr},       {percent, "50", "80", "40.0 "}, {percent, "50", "100", "50.0 "},
        {percent, "50", "100.5", nullptr}, {percent, "50", "-1", nullptr}, {raw, "0", "ABCDEFG", "ABCDE"},
        {raw, "", "x1", "x1   "},          {raw, "2000", "1000", "1000."},
    };
    for (const entry& e : entries) {
        SCOPED_TRACE(std::string(e.typed) + " of " + e.total);
        const QByteArray before = file_bytes(marks_file());
        const int beeps = dialogs().beeps();
        const typed_mark_result result = store_typed_mark(
            e.kind, QLatin1String(e.total), slot, QLatin1String(e.typed), 1001, QStringLiteral("AFR"));
        QByteArray expected = before;
        if (e.stored) {
            EXPECT_EQ(result.status, typed_mark_status::stored);
            EXPECT_EQ(result.slot_text, QLatin1String(e.stored));
            expected.replace(at + 9 + 5 * slot, 5, e.stored);
            EXPECT_EQ(dialogs().beeps(), beeps);
        } else {
            EXPECT_EQ(result.status, typed_mark_status::refused);
            EXPECT_EQ(dialogs().beeps(), beeps + 1);
        }
        EXPECT_EQ(file_bytes(marks_file()), expected);
    }
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(TypedMarks, ASubjectWithoutARecordGetsOneAtTheEnd)
{
    open_marks();
    const QByteArray before = file_bytes(marks_file());
    ASSERT_EQ(record_offset(1001, "XYZ"), -1);
    const typed_mark_result result = store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3,
                                                      QStringLiteral("66"), 1001, QStringLiteral("XYZ"));
    EXPECT_EQ(result.status, typed_mark_status::stored);
    EXPECT_EQ(record_offset(1001, "XYZ"), before.size());
    EXPECT_EQ(file_bytes(marks_file()).left(before.size()), before);
    EXPECT_EQ(slot_bytes(1001, "XYZ", 3), "66.0 ");
}

// One typed mark is not all of a learner's marks a repair took: the learner stays on the side
// record (the sheet lets her go once every subject it showed blank has marks). An earlier
// version's side record, in the folder of copies, counts too and is kept in step.
TEST_F(TypedMarks, OneTypedMarkKeepsTheLearnerOnTheRepairsSideRecord)
{
    open_marks();
    const QString earlier = grade_year_path + QStringLiteral("\\save\\herstelde_punte.txt");
    const QString side = grade_year_path + QStringLiteral("\\herstelde_punte.txt");
    ASSERT_EQ(repaired_marks_path(grade_year_path), side);
    ASSERT_TRUE(create_folder_path(grade_year_path + QStringLiteral("\\save")));
    ASSERT_TRUE(write_file(earlier, QByteArray("1001\r\n1002\r\n")));
    EXPECT_TRUE(marks_lost_to_repair(grade_year_path, 1001));
    EXPECT_EQ(store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3, QStringLiteral("66"), 1001,
                               QStringLiteral("XYZ"))
                  .status,
              typed_mark_status::stored);
    EXPECT_TRUE(marks_lost_to_repair(grade_year_path, 1001));
    EXPECT_EQ(file_bytes(earlier), QByteArray("1001\r\n1002\r\n"));
    EXPECT_FALSE(file_exists(side));

    ASSERT_TRUE(marks_confirmed(grade_year_path, 1001));
    EXPECT_FALSE(marks_lost_to_repair(grade_year_path, 1001));
    EXPECT_TRUE(marks_lost_to_repair(grade_year_path, 1002));
    EXPECT_EQ(file_bytes(side), QByteArray("1002\r\n"));
    EXPECT_EQ(file_bytes(earlier), QByteArray("1002\r\n")) << "no learner comes back from the earlier place";
}

TEST_F(TypedMarks, SlotsFollowTheColumnsOfTheYear)
{
    const std::pair<int, int> raw_2014[] = {{6, 1},  {8, 2},  {12, 4}, {14, 0}, {16, 5},
                                            {18, 0}, {20, 6}, {7, 0},  {5, 0}};
    for (const auto& [column, slot] : raw_2014)
        EXPECT_EQ(slot_of_column(marks_grid_kind::raw, column), slot) << column;
    for (int column = 6; column < 50; ++column) {
        const bool cycle = column == 6 || column == 8 || column == 10 || column == 12 || column == 16;
        EXPECT_EQ(slot_of_column(marks_grid_kind::percentage, column) > 0, cycle) << column;
    }
    choose_grade(QStringLiteral("10"), 2012);
    for (int column = 6; column < 34; ++column) {
        const bool cycle = column == 6 || column == 8 || column == 10 || column == 14;
        EXPECT_EQ(slot_of_column(marks_grid_kind::percentage, column) > 0, cycle) << column;
    }
    EXPECT_EQ(slot_of_column(marks_grid_kind::raw, 18), 5) << "the first test before 2014";
}

TEST_F(TypedMarks, KeysOpenTheOverlayAndEnterStoresAndMovesDown)
{
    set_marks(1001, "ENG", {{1, "45"}});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        QTableWidget* grid = sheet.vak_pnt_grid;
        grid->setCurrentCell(1, 8);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_4);
        ASSERT_TRUE(sheet.punt_raam->isVisible());
        const QRect area = grid->visualItemRect(grid->item(1, 8));
        EXPECT_EQ(sheet.punt_raam->geometry(),
                  QRect(grid->viewport()->mapTo(&sheet, area.topLeft()), area.size()));
        QTest::keyClicks(sheet.punt_raam, "56");
        QTest::keyClick(sheet.punt_raam, Qt::Key_Backspace);
        EXPECT_EQ(sheet.punt_raam->text(), "45");
        QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
        EXPECT_FALSE(sheet.punt_raam->isVisible());
        EXPECT_EQ(slot_bytes(1001, "AFR", 2), "45.0 ");
        EXPECT_EQ(cell(grid, 1, 8), "45.0");
        EXPECT_EQ(grid->currentRow(), 2);
        EXPECT_EQ(grid->currentColumn(), 8);

        // Enter opens the cell's own text.
        grid->setCurrentCell(2, 6);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(sheet.punt_raam->text(), "45");

        // Delete takes the first character; a refused text keeps the entry open.
        grid->setCurrentCell(1, 6);
        QTest::keyClick(grid, Qt::Key_X);
        QTest::keyClicks(sheet.punt_raam, "30");
        QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
        EXPECT_EQ(dialogs().beeps(), 1);
        EXPECT_TRUE(sheet.punt_raam->isVisible());
        EXPECT_EQ(sheet.punt_raam->text(), "x30");
        QTest::keyClick(sheet.punt_raam, Qt::Key_Delete);
        QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
        EXPECT_EQ(slot_bytes(1001, "AFR", 1), "30.0 ");

        // A computed row and the year-mark column take no entry.
        for (const auto& [row, column] : {std::pair{9, 6}, std::pair{1, 14}}) {
            grid->setCurrentCell(row, column);
            QTest::keyClick(grid, Qt::Key_5);
            EXPECT_FALSE(sheet.punt_raam->isVisible()) << row << ":" << column;
        }
    });
}

// A mark confirmed as it stands, or typed again in another form, keeps its stored bytes, and the
// sheet is not rebuilt: its verdicts would go into blank slots of the promotion record.
TEST_F(TypedMarks, ConfirmingAMarkWithoutAChangeWritesNothing)
{
    set_marks(1001, "ENG", {{1, "45"}});
    const struct {
        const char* label;
        bool percentage;
        const char* typed; // nullptr: Enter opens the cell's own text
    } entries[] = {
        {"Enter, Enter", false, nullptr},
        {"the same mark with its decimal", false, "45.0"},
        {"the same mark as a percentage", true, "45"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.label);
        const QByteArray marks = file_bytes(marks_file());
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            if (e.percentage)
                QTest::mouseClick(sheet.pnt_roupunt_persentasie, Qt::LeftButton);
            QTableWidget* grid = e.percentage ? sheet.vak_prs_grid : sheet.vak_pnt_grid;
            const QByteArray opened = file_bytes(grade_file("Ppl_prom_random.txt"));
            grid->setFocus();
            grid->setCurrentCell(2, 6);
            // The first key opens the entry, which takes the others.
            if (e.typed) {
                const QString typed = QLatin1String(e.typed);
                QTest::keyClicks(grid, typed.left(1));
                QTest::keyClicks(sheet.punt_raam, typed.mid(1));
            } else {
                QTest::keyClick(grid, Qt::Key_Return);
            }
            ASSERT_TRUE(sheet.punt_raam->isVisible());
            QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
            EXPECT_FALSE(sheet.punt_raam->isVisible());
            EXPECT_EQ(grid->currentRow(), 3) << "the entry closes and moves down as a store does";
            EXPECT_EQ(file_bytes(marks_file()), marks);
            EXPECT_EQ(file_bytes(grade_file("Ppl_prom_random.txt")), opened);
        });
    }
}

TEST_F(TypedMarks, ThePercentageGridTakesKeysInTheCycleColumnsOnly)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        sheet.pnt_roupunt_persentasie->click();
        QTableWidget* grid = sheet.vak_prs_grid;
        grid->setFocus();
        grid->setCurrentCell(1, 20);
        QTest::keyClick(grid, Qt::Key_5);
        EXPECT_FALSE(sheet.punt_raam->isVisible()) << "a test column";
        grid->setCurrentCell(1, 16);
        QTest::keyClicks(grid, "8");
        QTest::keyClicks(sheet.punt_raam, "0");
        QTest::keyClick(sheet.punt_raam, Qt::Key_Enter);
        EXPECT_EQ(slot_bytes(1001, "AFR", 5), "80.0 ") << "AFR is out of 100";
        EXPECT_EQ(cell(grid, 1, 16), "80.0");
        EXPECT_EQ(grid->currentRow(), 2);
    });
}

TEST_F(TypedMarks, AMarkIntoAReadOnlyFileIsSaidAndTheCellShowsTheFile)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        QTableWidget* grid = sheet.vak_pnt_grid;
        const QString old_mark = cell(grid, 1, 8);
        const QByteArray before = file_bytes(marks_file());
        refuse_writes_to(*host_path(marks_file()));
        keys::PNTDTA.close(); // opened again, for reading only
        grid->setCurrentCell(1, 8);
        QTest::keyClick(grid, Qt::Key_4);
        QTest::keyClick(sheet.punt_raam, Qt::Key_0);
        QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
        EXPECT_EQ(dialogs().texts(), QStringList{"THE FILE " + marks_file() +
                                                 " COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.\r\n\r\n"
                                                 "THE FILE OR ITS FOLDER IS READ-ONLY."});
        EXPECT_FALSE(sheet.punt_raam->isVisible());
        EXPECT_EQ(cell(grid, 1, 8), old_mark);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(file_bytes(marks_file()), before);
        clear_refused_writes();
    });
}

// The mark file ends in a part record and its repair was refused (a file holds the name of the
// folder of copies): the file stays as it is for the run. A mark typed for a learner whose
// records the repair would take (no record to write into) and for one whose record the file
// holds is each said not stored, every time, and the cell under the entry shows what the file
// holds.
TEST_F(TypedMarks, AMarkTheFileLeftAsItIsCannotTakeIsSaidEveryTime)
{
    const qsizetype length = marks_length;
    const QByteArray whole = file_bytes(marks_file());
    const qsizetype first =
        first_record_offset<marks_record>(whole, [](const marks_record& r) { return r.PD_T_NR; }, 1005.0f);
    ASSERT_GE(first, 0);
    const QByteArray cut = whole.left(first + length + 30);
    const struct {
        bool afrikaans;
        const char* said;
    } languages[] = {
        {false, "THE FILE %1 COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.\r\n\r\nNO COPY OF THE FILE COULD BE "
                "KEPT FOR ITS REPAIR WHEN THE PROGRAM READ IT: THE PROGRAM LEAVES IT AS IT IS UNTIL IT STARTS AGAIN."},
        {true, "DIE LÊER %1 KON NIE GESKRYF WORD NIE. DIE VERANDERING IS NIE GESTOOR NIE.\r\n\r\nGEEN AFSKRIF VAN "
               "DIE LÊER KON VIR SY HERSTEL BEWAAR WORD TOE DIE PROGRAM DIT GELEES HET NIE: DIE PROGRAM LAAT DIT SOOS "
               "DIT IS TOTDAT DIT WEER BEGIN."},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.afrikaans ? "Afrikaans" : "English");
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        ASSERT_TRUE(write_file(marks_file(), cut));
        delete_folder(grade_file("save"));
        ASSERT_TRUE(write_file(grade_file("save"), "x"));
        ui_language_afrikaans = language.afrikaans;
        const QString said = QString::fromUtf8(language.said).arg(marks_file());
        for (const float learner : {1005.0f, 1001.0f}) {
            SCOPED_TRACE(learner);
            dialogs().clear();
            with_sheet(learner, [&](sk127_prg_punte& sheet) {
                QTableWidget* grid = sheet.vak_pnt_grid;
                // 1005: a subject the cut took (no mark shown); 1001: the first.
                int row = 1;
                for (int r = 1; learner == 1005.0f && r <= sheet.grids().ppl_a_vakke.size(); ++r)
                    if (record_offset(learner, sheet.grids().ppl_a_vakke[r - 1].toLatin1().constData()) < 0)
                        row = r;
                const QString stored = cell(grid, row, 8);
                const auto not_said = dialogs().texts().size();
                for (const char* typed : {"55", "56"}) {
                    grid->setCurrentCell(row, 8);
                    grid->setFocus();
                    QTest::keyClicks(grid, QLatin1String(typed).left(1));
                    QTest::keyClicks(sheet.punt_raam, QLatin1String(typed).mid(1));
                    QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
                    EXPECT_EQ(dialogs().texts().mid(not_said).filter(said).size(), typed[1] == '5' ? 1 : 2)
                        << dialogs().texts().join(u'|').toStdString();
                    EXPECT_FALSE(sheet.punt_raam->isVisible());
                    EXPECT_EQ(cell(grid, row, 8), stored);
                    EXPECT_EQ(grid->currentRow(), row) << "the entry stays on the cell it could not store";
                }
                EXPECT_EQ(dialogs().texts().size(), not_said + 2) << dialogs().texts().join(u'|').toStdString();
            });
            EXPECT_EQ(file_bytes(marks_file()), cut);
        }
        ui_language_afrikaans = false;
    }
    // The typed mark's own append is the first write over the part record: the refused repair
    // says the file is left as it is, and the mark that it was not stored.
    close_data_file(std::int16_t{close_all_files});
    clear_key_states();
    dialogs().clear();
    open_marks();
    EXPECT_EQ(store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3, QStringLiteral("66"), 1001,
                               QStringLiteral("XYZ"))
                  .status,
              typed_mark_status::not_stored);
    EXPECT_EQ(file_bytes(marks_file()), cut);
    const QStringList said = dialogs().texts();
    ASSERT_EQ(said.size(), 3) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[1].contains(u"NEEDS A REPAIR, BUT NO COPY")) << said[1].toStdString();
    EXPECT_EQ(said[2], QString::fromUtf8(languages[0].said).arg(marks_file()));
    delete_file(grade_file("save"));
}

// The learner's subject record replaced by random bytes that begin with his number, and its
// repair refused (a file holds the name of the folder of copies): the record is no one's, so the
// sheet shows none of it as his subjects (his rows stay empty, taking no mark), and the marks
// file gets nothing beside it.
TEST_F(TypedMarks, ASubjectRecordTheRepairLeftAsItIsGivesNoSubjectsAndTakesNoMark)
{
    const QString subjects_file = grade_file("vak_dta_random.txt");
    const QByteArray whole = file_bytes(subjects_file);
    constexpr qsizetype length = sizeof(subject_allocation_record);
    const qsizetype at = first_record_offset<subject_allocation_record>(
        whole, [](const subject_allocation_record& r) { return r.VD_T_NR; }, 1001.0f);
    ASSERT_GE(at, 0);
    QByteArray random = seeded_random_bytes(length, 140);
    qToLittleEndian(1001.0f, random.data());
    QByteArray damaged = whole;
    damaged.replace(at, length, random);
    const QByteArray marks = file_bytes(marks_file());
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        ASSERT_TRUE(write_file(subjects_file, damaged));
        delete_folder(grade_file("save"));
        ASSERT_TRUE(write_file(grade_file("save"), "x"));
        ui_language_afrikaans = afrikaans;
        dialogs().clear();
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            EXPECT_TRUE(dialogs().texts().join(u'|').contains(afrikaans ? u"DIE LÊER BLY SOOS DIT IS"
                                                                       : u"THE FILE IS LEFT AS IT IS"))
                << dialogs().texts().join(u'|').toStdString();
            EXPECT_TRUE(sheet.grids().ppl_vakke.isEmpty()) << sheet.grids().ppl_vakke.join(u' ').toStdString();
            QTableWidget* grid = sheet.vak_pnt_grid;
            // Its rows hold no subject, so a key there opens no entry to store from.
            ASSERT_GT(grid->rowCount(), 1);
            grid->setCurrentCell(1, 8);
            grid->setFocus();
            QTest::keyClicks(grid, "5");
            EXPECT_FALSE(sheet.punt_raam->isVisible());
            if (sheet.punt_raam->isVisible()) {
                QTest::keyClicks(sheet.punt_raam, "5");
                QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
            }
        });
        ui_language_afrikaans = false;
        EXPECT_EQ(file_bytes(marks_file()), marks);
        EXPECT_EQ(file_bytes(subjects_file), damaged);
    }
    delete_file(grade_file("save"));
}

// The disk fills while a learner's missing record is appended: no part of it stays, so it
// cannot win the index at the next opening over the record a later store appends.
TEST_F(TypedMarks, AnAppendOnAFullDiskLeavesNoRecordFragment)
{
    open_marks();
    const QByteArray before = file_bytes(marks_file());
    inject_write_fault({ENOSPC, 0, false, 432});
    const typed_mark_result full = store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3,
                                                    QStringLiteral("66"), 1001, QStringLiteral("XYZ"));
    clear_write_fault();
    EXPECT_EQ(full.status, typed_mark_status::not_stored);
    EXPECT_EQ(file_bytes(marks_file()), before);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(marks_file()));
    EXPECT_TRUE(dialogs().texts()[0].contains("THE DISK IS FULL"));

    EXPECT_EQ(store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3, QStringLiteral("77"), 1001,
                               QStringLiteral("XYZ"))
                  .status,
              typed_mark_status::stored);
    std::int16_t all = close_all_files;
    close_data_file(all);
    open_marks();
    ASSERT_TRUE(mark_record_for(marks_key_of(1001, QStringLiteral("XYZ")), true));
    EXPECT_EQ(keys::PNTDTA.record.PD_PNT[3].get(), "77.0 ");
    EXPECT_EQ(file_bytes(marks_file()).size(), before.size() + marks_length);
}

// The marks file replaced on disk while the sheet is open (another workstation's rebuild: a
// copy renamed over it, its records in another order), or deleted. A replaced file takes the
// mark into the learner's own record there, found again by its key, and the sheet shows what
// that file holds; into a deleted one nothing is stored, and the message says so and why.
TEST_F(TypedMarks, AMarkIntoAFileReplacedOrDeletedBehindTheSheetGoesToItsLearnerOrIsNotStored)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "replaced");
        dialogs().clear();
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            QTableWidget* grid = sheet.vak_pnt_grid;
            const QString host = *host_path(marks_file());
            QByteArray copy = file_bytes(marks_file());
            if (deleted) {
                copy.clear();
                ASSERT_TRUE(QFile::remove(host));
            } else {
                // Another workstation's copy, every record one place on, in which the
                // learner's AFR mark in slot 4 is 12.
                copy.replace(record_offset(1001, "AFR") + 9 + 5 * 4, 5, "12.0 ");
                copy = copy.mid(marks_length) + copy.left(marks_length);
                QFile work(host + ".other");
                ASSERT_TRUE(work.open(QIODevice::WriteOnly));
                work.write(copy);
                work.close();
                ASSERT_EQ(::rename(QFile::encodeName(work.fileName()).constData(),
                                   QFile::encodeName(host).constData()),
                          0);
            }
            grid->setCurrentCell(1, 8);
            QTest::keyClick(grid, Qt::Key_4);
            QTest::keyClick(sheet.punt_raam, Qt::Key_0);
            QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
            EXPECT_FALSE(sheet.punt_raam->isVisible());
            if (deleted) {
                ASSERT_EQ(dialogs().texts().size(), 1);
                EXPECT_TRUE(dialogs().texts()[0].contains(marks_file()));
                EXPECT_TRUE(dialogs().texts()[0].contains("REPLACED OR DELETED"));
                EXPECT_EQ(file_bytes(marks_file()), copy) << "nothing written into the file the path names";
                EXPECT_EQ(cell(grid, 1, 8), QString());
                return;
            }
            EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
            QByteArray expected = copy;
            expected.replace(record_offset(1001, "AFR") + 9 + 5 * 2, 5, "40.0 ");
            EXPECT_EQ(file_bytes(marks_file()), expected) << "the mark in the learner's record, nothing else changed";
            EXPECT_EQ(cell(grid, 1, 8), QStringLiteral("40.0"));
            EXPECT_EQ(cell(grid, 1, 12), QStringLiteral("12.0"));
        });
    }
}

// Two workstations storing different slots of one record at once: every store reads the
// record under its lock, so neither undoes the other's slot, not even for a moment.
TEST_F(TypedMarks, TwoWorkstationsStoringOneRecordKeepEachOthersSlots)
{
    open_marks();
    constexpr int stores = 300;
    // The stores whose slot the other workstation had put back to an older mark.
    const auto store_all = [](int slot) {
        int lost = 0;
        for (int i = 1; i <= stores; ++i) {
            const QString mine = i == 1 ? QString() : QString::number(i - 1) + QStringLiteral(".0");
            if (i > 1 && slot_bytes(1001, "AFR", slot).trimmed() != mine)
                ++lost;
            store_typed_mark(marks_grid_kind::raw, QStringLiteral("1000"), slot, QString::number(i), 1001,
                             QStringLiteral("AFR"));
        }
        return lost;
    };
    const pid_t other = fork_test_copy();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other workstation opens the file itself.
        release_all_file_numbers();
        open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
        ::_exit(std::min(store_all(4), 100));
    }
    EXPECT_EQ(store_all(3), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "stores of the other workstation undone";
    EXPECT_EQ(slot_bytes(1001, "AFR", 3), "300.0");
    EXPECT_EQ(slot_bytes(1001, "AFR", 4), "300.0");
}

// Another workstation in the middle of its own store of the record (read, then written back
// whole a moment later): the store waits for it and then reads what it wrote.
TEST_F(TypedMarks, AStoreWaitsForAnotherWorkstationsStoreOfTheRecord)
{
    open_marks();
    const qsizetype at = record_offset(1001, "AFR");
    ASSERT_GE(at, 0);
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t other = fork_test_copy();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = open_host(QFile::encodeName(*host_path(marks_file())).constData(), O_RDWR);
        char record[marks_length];
        const bool ok = fd >= 0 && lock_byte_range(fd, at, marks_length, true) &&
                        read_at(fd, record, marks_length, at) == marks_length;
        ::write(locked[1], "x", 1);
        ::usleep(300 * 1000);
        std::memcpy(record + 9 + 5 * 4, "77.0 ", 5);
        const bool written = ok && write_at(fd, record, marks_length, at);
        unlock_byte_range(fd, at, marks_length);
        ::_exit(written ? 0 : 1);
    }
    char signal = 0;
    ASSERT_EQ(::read(locked[0], &signal, 1), 1);
    EXPECT_EQ(store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3, QStringLiteral("67"), 1001,
                               QStringLiteral("AFR"))
                  .status,
              typed_mark_status::stored);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(slot_bytes(1001, "AFR", 3), "67.0 ");
    EXPECT_EQ(slot_bytes(1001, "AFR", 4), "77.0 ");
    ::close(locked[0]);
    ::close(locked[1]);
}

// The index was built before another workstation changed which learner a record holds (a
// rebuild that put the records in another order, a record freed and the learner's added
// anew): the mark goes into the learner's own record, never into the one the index named.
TEST_F(TypedMarks, AStoreThroughAStaleIndexFindsTheLearnersRecordAgain)
{
    struct stale_case {
        const char* label;
        float learner;
        float other;
        bool swapped; // else the record is freed and the learner's appended
    };
    const stale_case cases[] = {{"records swapped", 1001, 1002, true}, {"record freed", 1003, 1004, false}};
    for (const stale_case& c : cases) {
        SCOPED_TRACE(c.label);
        open_marks();
        const qsizetype ours = record_offset(c.learner, "AFR");
        const qsizetype theirs = record_offset(c.other, "AFR");
        ASSERT_GE(ours, 0);
        ASSERT_GE(theirs, 0);
        const QByteArray bytes = file_bytes(marks_file());
        const QByteArray our_record = bytes.mid(ours, marks_length);
        QByteArray other_record = bytes.mid(theirs, marks_length);
        if (!c.swapped)
            other_record.replace(0, 4, QByteArray(4, '\0')); // learner 0: a freed record
        // Another workstation's writes, in place, through a handle of its own.
        const int fd = ::open(QFile::encodeName(*host_path(marks_file())).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, other_record.constData(), marks_length, ours), marks_length);
        const qsizetype now_ours = c.swapped ? theirs : bytes.size();
        ASSERT_EQ(::pwrite(fd, our_record.constData(), marks_length, now_ours), marks_length);
        ::close(fd);

        EXPECT_EQ(store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), 3, QStringLiteral("71"), c.learner,
                                   QStringLiteral("AFR"))
                      .status,
                  typed_mark_status::stored);
        const QByteArray after = file_bytes(marks_file());
        EXPECT_EQ(after.mid(ours, marks_length), other_record) << "the record the index named is another's";
        EXPECT_EQ(after.mid(now_ours + 9 + 5 * 3, 5), "71.0 ");
        EXPECT_EQ(after.size(), bytes.size() + (c.swapped ? 0 : marks_length)) << "no record added twice";
    }
}

// Two workstations typing marks at once for learners that have no marks record yet (the
// sheet's store, as a typed cell commits it): each learner ends with one record holding both
// workstations' marks, none in another learner's record.
TEST_F(TypedMarks, TwoWorkstationsTypingForNewLearnersKeepEveryMarkInItsLearnersRecord)
{
    constexpr int rounds = 8;
    constexpr int learners = 30;
    const auto learner_of = [](int round, int i) { return 5000.0 + 100.0 * round + i; };
    const auto mark_of = [](int i, int slot) { return QString::number(i + 10 * slot); };
    // One sheet's typing: the file and its index opened afresh, a mark for every learner.
    const auto type_round = [&](int round, int slot) {
        release_all_file_numbers();
        open_marks();
        for (int i = 0; i < learners; ++i)
            store_typed_mark(marks_grid_kind::raw, QStringLiteral("100"), slot, mark_of(i, slot),
                             learner_of(round, i), QStringLiteral("AFR"));
    };
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            type_round(round, 4);
            self.reached();
        }
    });
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        type_round(round, 3);
        ASSERT_TRUE(other.await_reached());
        const QByteArray file = file_bytes(marks_file());
        bool right = true;
        for (int i = 0; i < learners; ++i) {
            int records = 0;
            for (qsizetype at = 0; at + marks_length <= file.size(); at += marks_length) {
                const auto r = record_from_bytes<marks_record>(file.mid(at, marks_length));
                if (r.PD_T_NR != float(learner_of(round, i)) || r.PD_VAK_NR.get().trimmed() != u"AFR")
                    continue;
                ++records;
                for (int slot : {3, 4})
                    right = right && r.PD_PNT[std::size_t(slot)].get().trimmed().toDouble() == mark_of(i, slot).toDouble();
            }
            right = right && records == 1;
        }
        wrong += right ? 0 : 1;
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(wrong, 0) << "rounds that lost a mark or a record, or doubled one";
}

// Another workstation rebuilds the marks file over and over while this one types marks, each
// rebuild as a whole-file repair makes one (read under the file's hold, written anew with every
// record one place on or back, renamed over the old): a store that waited for a rebuild, or holds the old
// file, goes into its learner's record in the new file, found again by its key. Before, each
// store that met a rebuild was refused as written to a replaced file.
TEST_F(TypedMarks, MarksTypedWhileAnotherWorkstationRebuildsTheFileAllReachTheirLearners)
{
    open_marks();
    const QByteArray start = file_bytes(marks_file());
    std::vector<std::pair<float, QString>> owners;
    for (qsizetype at = 0; at + marks_length <= start.size(); at += marks_length) {
        const auto r = record_from_bytes<marks_record>(start.mid(at, marks_length));
        if (r.PD_T_NR > 0)
            owners.emplace_back(r.PD_T_NR, r.PD_VAK_NR.get().trimmed());
    }
    ASSERT_GE(owners.size(), 4u);
    const QString done = grade_file("typing_done.txt");
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        release_all_file_numbers();
        self.reached();
        int rebuilds = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!file_exists(done) && std::chrono::steady_clock::now() < until) {
            conversion_hold hold(marks_file(), hold_for::repair);
            ASSERT_TRUE(hold.hold_file());
            const auto bytes = read_file(marks_file());
            ASSERT_TRUE(bytes && bytes->size() >= marks_length);
            // By turns a free record put first (every record one place on) and taken away
            // again (one place back, the last number past the end).
            QByteArray free_record = bytes->left(marks_length);
            free_record.replace(0, 4, QByteArray(4, '\0')); // learner 0: a freed record
            const QByteArray rebuilt = rebuilds % 2 == 0 ? free_record + *bytes : bytes->mid(marks_length);
            ASSERT_TRUE(write_file_replacing(marks_file(), rebuilt));
            ++rebuilds;
            ::usleep(2000);
        }
        EXPECT_GT(rebuilds, 5) << "the rebuilds did not meet the typing";
        std::cout << "[ rebuilds ] " << rebuilds << " beside the typing\n";
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    constexpr int stores = 240;
    std::map<std::tuple<float, QString, int>, QString> last;
    int refused = 0;
    for (int i = 0; i < stores; ++i) {
        const auto& [learner, code] = owners[std::size_t(i) % owners.size()];
        const int slot = 3 + (i / int(owners.size())) % 3;
        const QString mark = QString::number(100 + i);
        if (store_typed_mark(marks_grid_kind::raw, QStringLiteral("1000"), slot, mark, learner, code).status ==
            typed_mark_status::stored)
            last[{learner, code, slot}] = mark + QStringLiteral(".0");
        else
            ++refused;
        ::usleep(500);
    }
    ASSERT_TRUE(write_file(done, "done"));
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(refused, 0) << refused << " of " << stores << " typed marks were refused";
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    const QByteArray after = file_bytes(marks_file());
    int records = 0;
    for (qsizetype at = 0; at + marks_length <= after.size(); at += marks_length)
        records += record_from_bytes<marks_record>(after.mid(at, marks_length)).PD_T_NR > 0 ? 1 : 0;
    EXPECT_EQ(records, int(owners.size())) << "no record added or lost";
    int misplaced = 0;
    for (const auto& [where, mark] : last) {
        const auto& [learner, code, slot] = where;
        const qsizetype at = record_offset(learner, code.toLatin1().constData());
        if (at < 0 || after.mid(at + 9 + 5 * slot, 5).trimmed() != mark.toLatin1())
            ++misplaced;
    }
    EXPECT_EQ(misplaced, 0) << misplaced << " of " << last.size() << " last marks are not in their learner's record";
}

TEST_F(TypedMarks, TheRawPercentageSwitchGoesBackAndKeepsTheDecimalsChoice)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        mark_rounding = false;
        const bool decimals = unrounded_marks;
        sheet.pnt_roupunt_persentasie->click();
        EXPECT_EQ(sheet.marks_view_mode, "P");
        EXPECT_EQ(sheet.pnt_roupunt_persentasie->toolTip(), " Click for Raw marks ");
        EXPECT_EQ(unrounded_marks, !decimals);
        sheet.pnt_roupunt_persentasie->click();
        EXPECT_EQ(sheet.marks_view_mode, "R");
        EXPECT_EQ(sheet.pnt_roupunt_persentasie->toolTip(), " Click for Percentages ");
        EXPECT_EQ(unrounded_marks, decimals);

        mark_rounding = true;
        for (int press = 0; press < 2; ++press) {
            sheet.pnt_roupunt_persentasie->click();
            EXPECT_FALSE(unrounded_marks);
        }
        mark_rounding = false;

        const QString tip = sheet.v_oorplasing->toolTip();
        EXPECT_EQ(tip, " Click to SELECT 'CONDITIONAL TRANSFERS' ");
        sheet.v_oorplasing->click();
        EXPECT_EQ(sheet.v_oorplasing->toolTip(), " Click to DESELECT 'CONDITIONAL TRANSFERS' ");
        sheet.v_oorplasing->click();
        EXPECT_EQ(sheet.v_oorplasing->toolTip(), tip);
    });
}

TEST_F(TypedMarks, PassRequirementsFollowGradeProvinceAndYear)
{
    struct choice {
        const char* grade;
        const char* province;
        const char* year;
        const char* first_line; // empty: no text
    };
    const choice choices[] = {
        {"6", "LP", "2025", "GRADES 5 & 6 : PASS"},
        {"5", "MP", "2025", "GRADE 4-6 : PASS"},
        {"4", "LP", "2025", "GRADE 4-6 : PASS"},
        {"4", "GP", "2025", "GRADE 4 : PASS"},
        {"7", "MP", "2025", "GRADE 7 : PASS"},
        {"9", "GP", "2005", "GRADE 9 FROM 2007 : PASS"},
        {"10", "GP", "2006", "GRADE 10 : (BEFORE 2007) PASS"},
        {"10", "GP", "2007", ""},
        {"R", "GP", "2025", ""},
        {"12", "GP", "2025", ""},
    };
    const QString grade = working_grade;
    const QString year = working_year;
    const QString province = province_code;
    for (const choice& c : choices) {
        working_grade = QLatin1String(c.grade);
        province_code = QLatin1String(c.province);
        working_year = QLatin1String(c.year);
        EXPECT_EQ(pass_requirements_text().section(QStringLiteral("\r\n"), 0, 0), QLatin1String(c.first_line))
            << c.grade << " " << c.province << " " << c.year;
    }
    working_grade = QStringLiteral("6");
    province_code = QStringLiteral("LP");
    EXPECT_EQ(pass_requirements_text().split(QStringLiteral("\r\n")).size(), 12);
    EXPECT_EQ(pass_requirements_text().split(QStringLiteral("\r\n"))[8], "");
    working_grade = grade;
    working_year = year;
    province_code = province;
}

TEST_F(TypedMarks, ThePassRequirementsBoxHidesByTheTimerOrASecondClick)
{
    sk127_prg_punte::pass_requirements_ms = 30;
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        QTest::qWait(60); // the timer that runs from the opening has gone off
        sheet.vertoon_slaagvereistes->click();
        EXPECT_TRUE(sheet.slaagvereistes->isVisible());
        EXPECT_TRUE(sheet.Timer1->isActive());
        EXPECT_TRUE(sheet.slaagvereistes->toPlainText().isEmpty()) << "grade 10 from 2007";
        for (int wait = 0; wait < 100 && sheet.slaagvereistes->isVisible(); ++wait)
            QTest::qWait(20);
        EXPECT_FALSE(sheet.slaagvereistes->isVisible());
        EXPECT_FALSE(sheet.Timer1->isActive());

        sheet.vertoon_slaagvereistes->click();
        sheet.vertoon_slaagvereistes->click();
        EXPECT_FALSE(sheet.slaagvereistes->isVisible());
        EXPECT_FALSE(sheet.Timer1->isActive());
    });
    sk127_prg_punte::pass_requirements_ms = 10000;
}

} // namespace
} // namespace tavro::test
