#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/random_file.h"
#include "common/marks/decision_frame.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_record.h"
#include "common/marks/promotion_settings_record.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/subject_record.h"
#include "common/marks/repaired_marks.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "common/windows/form_helpers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/windows/widget_dialogs.h"
#include "ruvavo/marks_sheet/cycle_gearbox.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/marks_sheet/sheet_data.h"
#include "tests/support/window_manager.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <limits>

namespace tavro::test {
namespace {

constexpr qsizetype promotion_length = sizeof(promotion_record);

class PromotionVerdicts : public marks_sheet_test, protected sheet_data {
protected:
    void SetUp() override
    {
        marks_sheet_test::SetUp();
        load_messages();
    }

    void use_2012_school()
    {
        use_school_of(2012, QStringLiteral("10"));
        load_messages();
    }

    static QString promotion_file() { return grade_file("Ppl_prom_random.txt"); }

    // The byte offset of the learner's (last) promotion record.
    static qsizetype record_offset(float learner)
    {
        const QByteArray file = file_bytes(promotion_file());
        qsizetype found = -1;
        for (qsizetype at = 0; at + promotion_length <= file.size(); at += promotion_length)
            if (record_from_bytes<promotion_record>(file.mid(at, promotion_length)).PP_T_NR == learner)
                found = at;
        return found;
    }

    static QByteArray override_bytes(float learner, int entry)
    {
        return file_bytes(promotion_file()).mid(record_offset(learner) + 119 + 5 * entry, 5);
    }

    static QPoint centre_of(QTableWidget* grid, int row, int column)
    {
        grid->scrollToItem(grid->item(row, column));
        return grid->visualItemRect(grid->item(row, column)).center();
    }

    static void double_click(QTableWidget* grid, int row, int column)
    {
        const QPoint at = centre_of(grid, row, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    static void right_click(QTableWidget* grid, int row, int column)
    {
        const QPoint at = centre_of(grid, row, column);
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    }

    // Double-clicks the first override-list entry whose code is the given one; its text.
    static QString choose_override(sk127_prg_punte& sheet, const QString& code)
    {
        for (int i = 0; i < sheet.pbt_lys->count(); ++i) {
            QListWidgetItem* item = sheet.pbt_lys->item(i);
            if (override_code_of(item->text()) != code)
                continue;
            sheet.pbt_lys->scrollToItem(item);
            const QPoint at = sheet.pbt_lys->visualItemRect(item).center();
            QTest::mouseClick(sheet.pbt_lys->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(sheet.pbt_lys->viewport(), Qt::LeftButton, {}, at);
            return item->text();
        }
        QStringList items;
        for (int i = 0; i < sheet.pbt_lys->count(); ++i)
            items << sheet.pbt_lys->item(i)->text();
        ADD_FAILURE() << "no override entry " << code.toStdString() << " in "
                      << items.join(u'|').toStdString();
        return {};
    }

    static int column_of(const report_grid& grid, const char* heading)
    {
        for (int c = 0; c < grid.cols(); ++c)
            if (grid.text(0, c).trimmed() == QLatin1String(heading))
                return c;
        return -1;
    }
};

TEST_F(PromotionVerdicts, VerdictsShowOnLightOrangeAndAnOverrideRedAndBold)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const int row = sheet.grids().promotion_row;
        for (const report_grid* g : {&sheet.grids().vak_pnt_grid, &sheet.grids().vak_prs_grid}) {
            ASSERT_EQ(g->text(row, 2), "PROMOTION");
            for (const char* heading : {"SK1", "YM", "SK5", "PM"}) {
                const int c = column_of(*g, heading);
                EXPECT_FALSE(g->text(row, c).isEmpty()) << heading;
                EXPECT_EQ(g->cell(row, c).back_colour, verdict_back_colour) << heading;
                EXPECT_NE(g->cell(row, c).fore_colour, overridden_verdict_colour) << heading;
            }
            // No subject has a mark in the first test.
            EXPECT_EQ(g->text(row, column_of(*g, "T1")), "");
            EXPECT_EQ(g->cell(row, column_of(*g, "T1")).back_colour, 0);
        }
        QStringList decided;
        for (const decided_position& d : sheet.sve_druip_rede)
            decided << d.heading;
        EXPECT_EQ(decided, (QStringList{"SK1", "SK2", "SK3", "SK4", "YM", "SK5", "PM"}));

        ASSERT_TRUE(store_promotion_override(1001, 7, QStringLiteral("XY")));
        sheet.refresh();
        for (const report_grid* g : {&sheet.grids().vak_pnt_grid, &sheet.grids().vak_prs_grid}) {
            const int pm = column_of(*g, "PM");
            EXPECT_EQ(g->text(row, pm), "XY");
            EXPECT_EQ(g->cell(row, pm).fore_colour, overridden_verdict_colour);
            EXPECT_TRUE(g->cell_font(row, pm).bold);
        }
        EXPECT_EQ(sheet.vak_pnt_grid->item(row, column_of(sheet.grids().vak_pnt_grid, "PM"))->text(), "XY");
    });
}

// Without cycle definitions the cycles have no factors: a subject's first weights are 1s, so
// the first opening shows the year marks and stores the verdicts every later opening gives.
TEST_F(PromotionVerdicts, AGradeWithoutCycleDefinitionsGetsItsYearMarksAndVerdictsAtTheFirstOpening)
{
    ASSERT_TRUE(delete_file(grade_file("pi11_random.txt")));
    ASSERT_FALSE(file_exists(grade_file("pi5_random.txt")));
    set_marks(1001, "AFR", {{1, "50"}, {2, "60"}, {3, "70"}, {4, "80"}, {5, "90"}});
    struct opening {
        QStringList year_marks;
        QStringList promotion_marks;
        QString year_verdict;
        QString promotion_verdict;
        QByteArray record;
    };
    const auto open_sheet = [this] {
        opening seen;
        with_sheet(1001, [&seen](sk127_prg_punte& sheet) {
            const report_grid& g = sheet.grids().vak_pnt_grid;
            const int ym = column_of(g, "YM");
            const int pm = column_of(g, "PM");
            for (int r = 1; r <= sheet.grids().ppl_a_vakke.size(); ++r) {
                seen.year_marks << g.text(r, ym);
                seen.promotion_marks << g.text(r, pm);
            }
            seen.year_verdict = g.text(sheet.grids().promotion_row, ym);
            seen.promotion_verdict = g.text(sheet.grids().promotion_row, pm);
        });
        seen.record = file_bytes(promotion_file()).mid(record_offset(1001), promotion_length);
        return seen;
    };
    const opening first = open_sheet();
    const opening second = open_sheet();
    EXPECT_EQ(first.year_marks.value(0), "65") << "AFR: the plain average of cycles 1 to 4";
    EXPECT_EQ(first.promotion_marks.value(0), "70") << "AFR: (4 x 65 + 90) / 5";
    EXPECT_EQ(first.year_marks, second.year_marks);
    EXPECT_EQ(first.promotion_marks, second.promotion_marks);
    EXPECT_EQ(first.year_verdict, second.year_verdict);
    EXPECT_EQ(first.promotion_verdict, second.promotion_verdict);
    EXPECT_EQ(first.record, second.record) << "the verdicts stored at the first opening";
    const auto weights = record_from_bytes<subject_slot_values_record>(
        file_bytes(grade_file("pi5_random.txt")).left(sizeof(subject_slot_values_record)));
    EXPECT_EQ(weights.values[1], 1.0f);
    EXPECT_EQ(weights.values[5], 1.0f);
}

// The list and its question speak the language of the screen; the code stored is the one of the
// entry chosen, which the rules know in either language.
TEST_F(PromotionVerdicts, AnOverrideChosenFromTheListChangesOnlyItsFiveBytes)
{
    const struct {
        const char* label;
        bool afrikaans;
        const char* promotion_mark;
        const char* code;
        const char* other_language_text;
        const char* question;
    } cases[] = {
        {"English", false, "PM", "NP", "NIE BEVORDER",
         "DO YOU REALLY WISH TO CHANGE THE LEARNERS' PROMOTION FOR %1 TO '%2'?"},
        {"Afrikaans", true, "PP", "NB", "NOT PROMOTED",
         "WIL U DEFNITIEF DIE LEERDER SE PROMOSIE VIR REEKS %1 VERANDER NA '%2'?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ui_language_afrikaans = c.afrikaans;
        const QByteArray file_before = file_bytes(promotion_file());
        with_sheet(1001, [this, &c](sk127_prg_punte& sheet) {
            const QByteArray before = file_bytes(promotion_file());
            const qsizetype at = record_offset(1001);
            ASSERT_GE(at, 0);
            const int row = sheet.grids().promotion_row;
            const int pm = column_of(sheet.grids().vak_pnt_grid, c.promotion_mark);
            ASSERT_GE(pm, 0);
            const QString heading = QLatin1String(c.promotion_mark);
            const QString system_verdict = sheet.grids().vak_pnt_grid.text(row, pm);

            // No leaves the file as it was and hides the list.
            double_click(sheet.vak_pnt_grid, row, pm);
            ASSERT_FALSE(sheet.pbt_lys->isHidden());
            EXPECT_EQ(sheet.override_slot_heading, heading);
            ASSERT_GT(sheet.pbt_lys->count(), 0);
            for (int i = 0; i < sheet.pbt_lys->count(); ++i)
                EXPECT_FALSE(sheet.pbt_lys->item(i)->text().contains(QLatin1String(c.other_language_text)))
                    << sheet.pbt_lys->item(i)->text().toStdString();
            dialogs().answer(dialog_answer::no);
            const QString item = choose_override(sheet, QLatin1String(c.code));
            EXPECT_EQ(dialogs().texts().value(0), QString::fromLatin1(c.question).arg(heading, item));
            EXPECT_EQ(file_bytes(promotion_file()), before);
            EXPECT_TRUE(sheet.pbt_lys->isHidden());

            double_click(sheet.vak_pnt_grid, row, pm);
            dialogs().answer(dialog_answer::yes);
            choose_override(sheet, QLatin1String(c.code));
            // The rebuild's rules write the same system verdicts again: only override 7 changed.
            QByteArray expected = before;
            expected.replace(at + 154, 5, QByteArray(c.code).leftJustified(5, ' '));
            EXPECT_EQ(file_bytes(promotion_file()), expected);
            EXPECT_EQ(sheet.grids().vak_pnt_grid.text(row, pm), c.code);
            EXPECT_EQ(sheet.grids().vak_pnt_grid.cell(row, pm).fore_colour, overridden_verdict_colour);
            EXPECT_NE(system_verdict, c.code);

            // A symbol column and a test column name no entry: nothing is asked or written.
            for (const int column : {pm + 1, column_of(sheet.grids().vak_pnt_grid, "T1")}) {
                const QByteArray now = file_bytes(promotion_file());
                dialogs().clear();
                double_click(sheet.vak_pnt_grid, row, column);
                choose_override(sheet, QLatin1String(c.code));
                EXPECT_TRUE(dialogs().calls().empty()) << column;
                EXPECT_EQ(file_bytes(promotion_file()), now) << column;
                EXPECT_TRUE(sheet.pbt_lys->isHidden());
            }
        });
        dialogs().clear();
        ASSERT_TRUE(write_file(promotion_file(), file_before));
    }
}

TEST_F(PromotionVerdicts, ARightClickOnTheRowResetsTheOverrideAfterTheQuestion)
{
    with_sheet(1001, [this](sk127_prg_punte& sheet) {
        const int row = sheet.grids().promotion_row;
        const int ym = column_of(sheet.grids().vak_pnt_grid, "YM");
        const QString system_verdict = sheet.grids().vak_pnt_grid.text(row, ym);
        ASSERT_TRUE(store_promotion_override(1001, 5, QStringLiteral("NB")));
        sheet.refresh();
        ASSERT_EQ(sheet.grids().vak_pnt_grid.text(row, ym), "NB");

        sheet.vak_pnt_grid->setCurrentCell(row, ym);
        dialogs().answer(dialog_answer::no);
        right_click(sheet.vak_pnt_grid, row, ym);
        EXPECT_EQ(dialogs().texts(),
                  QStringList{"DO YOU REALLY WISH TO RESET THE LEARNERS' PROMOTION FOR YM BACK "
                              "TO THE SYSTEM VERDICT?"});
        EXPECT_EQ(override_bytes(1001, 5), "NB   ");

        dialogs().answer(dialog_answer::yes);
        right_click(sheet.vak_pnt_grid, row, ym);
        EXPECT_EQ(override_bytes(1001, 5), "     ");
        EXPECT_EQ(sheet.grids().vak_pnt_grid.text(row, ym), system_verdict);
        EXPECT_NE(sheet.grids().vak_pnt_grid.cell(row, ym).fore_colour, overridden_verdict_colour);
        EXPECT_TRUE(sheet.siklus_ratkas->isHidden()) << "the reset shows no gearbox";
    });
}

// After the sheet's index was built another workstation gave the learner's record to another
// learner and added the learner's anew at the end: the override goes into the learner's own
// record, and the record the index named keeps the other learner's.
TEST_F(PromotionVerdicts, AnOverrideThroughAStaleIndexGoesIntoTheLearnersOwnRecord)
{
    with_sheet(1001, [](sk127_prg_punte&) {
        const QByteArray bytes = file_bytes(promotion_file());
        const qsizetype ours = record_offset(1001);
        ASSERT_GE(ours, 0);
        auto other = record_from_bytes<promotion_record>(bytes.mid(ours, promotion_length));
        other.PP_T_NR = 1002;
        other.override_verdict[7].set(u"ZZ");
        // In place, through a handle of its own: the sheet's open file stays the same file.
        QFile file(*host_path(promotion_file()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(ours));
        ASSERT_EQ(file.write(record_bytes(other)), promotion_length);
        ASSERT_TRUE(file.seek(bytes.size()));
        ASSERT_EQ(file.write(bytes.mid(ours, promotion_length)), promotion_length);
        file.close();

        ASSERT_TRUE(store_promotion_override(1001, 7, QStringLiteral("XY")));
        EXPECT_EQ(record_offset(1001), bytes.size());
        EXPECT_EQ(override_bytes(1001, 7), "XY   ");
        EXPECT_EQ(override_bytes(1002, 7), "ZZ   ");
    });
}

TEST_F(PromotionVerdicts, BeforeTwentyFourteenTheYearMarkOverrideLandsWhereTheRulesReadIt)
{
    use_2012_school();
    with_sheet(1001, [this](sk127_prg_punte& sheet) {
        const int row = sheet.grids().promotion_row;
        const int ym = column_of(sheet.grids().vak_pnt_grid, "YM");
        ASSERT_EQ(ym, 12);
        double_click(sheet.vak_pnt_grid, row, ym);
        dialogs().answer(dialog_answer::yes);
        choose_override(sheet, QStringLiteral("NP"));
        EXPECT_EQ(override_bytes(1001, 5), "NP   ");
        EXPECT_EQ(override_bytes(1001, 4), "     ") << "the last cycle's entry";
        EXPECT_EQ(sheet.grids().vak_pnt_grid.text(row, ym), "NP");
        EXPECT_EQ(sheet.grids().vak_pnt_grid.cell(row, ym).fore_colour, overridden_verdict_colour);
        EXPECT_NE(sheet.grids().vak_pnt_grid.text(row, column_of(sheet.grids().vak_pnt_grid, "SK4")), "NP");
    });
}

TEST_F(PromotionVerdicts, AnOverrideIntoAReadOnlyFileIsSaidAndTheRowStays)
{
    with_sheet(1001, [this](sk127_prg_punte& sheet) {
        const int row = sheet.grids().promotion_row;
        const int pm = column_of(sheet.grids().vak_pnt_grid, "PM");
        const QString shown = sheet.grids().vak_pnt_grid.text(row, pm);
        const QByteArray before = file_bytes(promotion_file());
        refuse_writes_to(*host_path(promotion_file()));
        keys::PPLPROM.close(); // opened again, for reading only

        double_click(sheet.vak_pnt_grid, row, pm);
        dialogs().answer(dialog_answer::yes);
        choose_override(sheet, QStringLiteral("NP"));
        // The rebuild's rules fail to write their verdicts too, and say so.
        ASSERT_GE(dialogs().texts().size(), 2);
        EXPECT_EQ(dialogs().texts()[1],
                  "THE FILE " + promotion_file() + " COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.\r\n\r\nTHE FILE OR ITS FOLDER IS READ-ONLY.");
        EXPECT_EQ(file_bytes(promotion_file()), before);
        EXPECT_EQ(sheet.grids().vak_pnt_grid.text(row, pm), shown);
        EXPECT_NE(sheet.grids().vak_pnt_grid.cell(row, pm).fore_colour, overridden_verdict_colour);
        clear_refused_writes();
    });
}

// A learner's record made unreadable: repaired with a copy (his record freed, and none added
// beside records whose owner could not be read), or left as it is when no copy can be kept. An
// override chosen for him cannot be stored; that is said with its reason, in both languages,
// every time.
TEST_F(PromotionVerdicts, AnOverrideTheFileCannotTakeIsSaidWithItsReasonEveryTime)
{
    with_sheet(1001, [](sk127_prg_punte&) {}); // his record made
    const qsizetype at = record_offset(1001);
    ASSERT_GE(at, 0);
    QByteArray damaged = file_bytes(promotion_file());
    damaged.replace(at, 4, QByteArray(4, char(0xFF)));
    const struct {
        const char* label;
        bool copy_refused;
        bool afrikaans;
        const char* promotion_mark;
        const char* code;
        const char* not_written;
        const char* reason;
    } cases[] = {
        {"copy refused, English", true, false, "PM", "NP", " COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.",
         "NO COPY OF THE FILE COULD BE KEPT FOR ITS REPAIR"},
        {"copy refused, Afrikaans", true, true, "PP", "NB", " KON NIE GESKRYF WORD NIE. DIE VERANDERING IS NIE GESTOOR NIE.",
         "GEEN AFSKRIF VAN DIE LÊER KON VIR SY HERSTEL BEWAAR WORD TOE DIE PROGRAM DIT GELEES HET NIE"},
        {"repaired, English", false, false, "PM", "NP", " COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.",
         "THE FILE HOLDS RECORDS WHOSE OWNER CANNOT BE READ"},
        {"repaired, Afrikaans", false, true, "PP", "NB", " KON NIE GESKRYF WORD NIE. DIE VERANDERING IS NIE GESTOOR NIE.",
         "DIE LÊER HOU REKORDS WIE SE EIENAAR NIE GELEES KAN WORD NIE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case a new run over the damaged file.
        clear_key_states();
        ASSERT_TRUE(write_file(promotion_file(), damaged));
        delete_file(grade_file("save"));
        delete_folder(grade_file("save"));
        ASSERT_TRUE(c.copy_refused ? write_file(grade_file("save"), "x") : create_folder_path(grade_file("save")));
        ui_language_afrikaans = c.afrikaans;
        with_sheet(1001, [this, &c](sk127_prg_punte& sheet) {
            const QByteArray found = file_bytes(promotion_file());
            const int row = sheet.grids().promotion_row;
            const int pm = column_of(sheet.grids().vak_pnt_grid, c.promotion_mark);
            ASSERT_GE(pm, 0);
            for (int time = 1; time <= 2; ++time) {
                dialogs().clear();
                double_click(sheet.vak_pnt_grid, row, pm);
                dialogs().answer(dialog_answer::yes);
                choose_override(sheet, QLatin1String(c.code));
                const QStringList said = dialogs().texts().filter(QLatin1String(c.not_written));
                ASSERT_EQ(said.size(), 1) << time << ": " << dialogs().texts().join(u'|').toStdString();
                EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.reason))) << said[0].toStdString();
                EXPECT_EQ(file_bytes(promotion_file()), found);
                EXPECT_NE(sheet.grids().vak_pnt_grid.text(row, pm), c.code);
            }
        });
        if (c.copy_refused) {
            EXPECT_EQ(file_bytes(promotion_file()), damaged);
        }
        dialogs().clear();
    }
}

// A full disk at the first fill: the learner's new record and its verdicts are not written and
// this is said; a later fill writes them into a record of the learner's own, also when another
// learner's record has since taken the place the first one would have had.
TEST_F(PromotionVerdicts, VerdictsTheDiskRefusedAreWrittenWholeAtTheNextFill)
{
    const QByteArray before = file_bytes(promotion_file());
    ASSERT_LT(record_offset(1001), 0);
    sk127_prg::marks_sheet = [](sk127_prg& list) {
        // The disk fills once the sheet is opened and its record locked.
        inject_write_fault({ENOSPC, 0, false, 0});
        sk127_prg_punte sheet(list);
        sheet.Form_Load();
        clear_write_fault();
    };
    sk127_prg::show_list(1001);
    EXPECT_EQ(file_bytes(promotion_file()), before);
    const QStringList said = dialogs().texts().filter(QStringLiteral("THE PROMOTION VERDICTS WERE NOT STORED."));
    ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u" | ").toStdString();
    EXPECT_TRUE(said[0].endsWith(u"THE DISK IS FULL.")) << said[0].toStdString();

    with_sheet(1002, [](sk127_prg_punte&) {});
    with_sheet(1001, [](sk127_prg_punte&) {});
    EXPECT_EQ(file_bytes(promotion_file()).size(), before.size() + 2 * promotion_length);
    for (const float learner : {1001.0F, 1002.0F}) {
        SCOPED_TRACE(learner);
        ASSERT_GE(record_offset(learner), before.size());
        const auto r = record_from_bytes<promotion_record>(file_bytes(promotion_file()).mid(record_offset(learner)));
        EXPECT_FALSE(r.system_verdict[1].get().trimmed().isEmpty()) << "the verdicts are written";
    }
}

// Marks read from a marks file that ends in part of a record may be another learner's or none:
// the sheet shows the verdicts they give and stores none, and a part record the sheet writes over
// is kept aside first and named.
TEST_F(PromotionVerdicts, VerdictsFromADamagedMarksFileAreShownButNotStored)
{
    set_marks(1001, "AFR", {{1, "50"}, {2, "60"}, {3, "70"}, {4, "80"}, {5, "90"}});
    const QString marks = grade_file("pnt_dta_random.txt");
    const QByteArray whole = file_bytes(marks);
    ASSERT_FALSE(whole.isEmpty());
    const QByteArray noise = seeded_random_bytes(whole.size() + 30, 124);
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"another learner's record cut short at the end", whole + whole.left(30)},
        {"random bytes", noise},
    };
    const QString copy = grade_file("save\\pnt_dta_random.1.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        delete_folder(grade_file("save"));
        ASSERT_TRUE(write_file(marks, c.bytes));
        const QByteArray promotions = file_bytes(promotion_file());
        dialogs().clear();
        with_sheet(1001, [](sk127_prg_punte&) {});
        EXPECT_EQ(file_bytes(promotion_file()), promotions) << "no verdict stored";
        const QStringList said = dialogs().texts().filter(QStringLiteral("VERDICTS WERE NOT STORED"));
        ASSERT_EQ(said.size(), 1) << "and the sheet says so: " << dialogs().texts().join(u'|').toStdString();
        // Naming the file found damaged, not the promotion file, which is whole.
        EXPECT_TRUE(said[0].contains(marks)) << said[0].toStdString();
        EXPECT_FALSE(said[0].contains(promotion_file())) << said[0].toStdString();
        if (file_bytes(marks) != c.bytes) {
            EXPECT_EQ(file_bytes(copy), c.bytes) << "the marks file kept aside before it was written";
            EXPECT_FALSE(dialogs().texts().filter(copy).isEmpty()) << dialogs().texts().join(u'|').toStdString();
        }
    }
}

// A promotion file that ends in part of a record is left as it is (see
// APromotionFileEndingInAPartRecordIsNotWrittenAtAll): a sheet that shows a learner's verdicts
// then says, once a run, that none of them are stored.
TEST_F(PromotionVerdicts, VerdictsOverAPromotionFileEndingInAnIncompleteRecordAreSaidNotStored)
{
    with_sheet(1001, [](sk127_prg_punte&) {});
    const qsizetype learner = record_offset(1001);
    ASSERT_GE(learner, 0);
    const QByteArray cut = file_bytes(promotion_file()).left(learner + 200);
    ASSERT_TRUE(write_file(promotion_file(), cut));
    close_data_file(std::int16_t{close_all_files});
    clear_key_states();
    dialogs().clear();
    with_sheet(1001, [](sk127_prg_punte&) {});
    with_sheet(1001, [](sk127_prg_punte&) {});
    EXPECT_EQ(file_bytes(promotion_file()), cut) << "the file left as it is";
    const QStringList said = dialogs().texts().filter(QStringLiteral("VERDICTS WERE NOT STORED"));
    ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(said[0].contains(promotion_file())) << said[0].toStdString();
}

// Marks cut off with the part record a mark file ends in are gone once the repair wrote over it:
// the next run finds a whole file whose blank records would read as a learner who failed. The
// repair names the learners it took marks from, and a side record in the grade folder keeps them
// known in every later run (of any workstation) until the user confirms or types their marks.
TEST_F(PromotionVerdicts, VerdictsFromMarksARepairTookAreNotStoredInALaterRun)
{
    const QString marks = grade_file("pnt_dta_random.txt");
    const qsizetype length = sizeof(marks_record);
    QByteArray whole = file_bytes(marks);
    // Learner 1005's first subject stays; the rest of the file is cut inside the next record.
    const qsizetype first =
        first_record_offset<marks_record>(whole, [](const marks_record& r) { return r.PD_T_NR; }, 1005.0f);
    ASSERT_GE(first, 0);
    const QByteArray cut = whole.left(first + length + 30);
    ASSERT_TRUE(write_file(marks, cut));
    const QByteArray promotions = file_bytes(promotion_file());
    const auto new_run = [] {
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        dialogs().clear();
    };

    new_run();
    with_sheet(1005, [](sk127_prg_punte&) {});
    EXPECT_NE(file_bytes(marks), cut) << "the sheet adds the learner's missing records";
    EXPECT_EQ(file_bytes(promotion_file()), promotions) << "no verdict stored";
    const QStringList said = dialogs().texts().filter(QStringLiteral("WAS REPAIRED"));
    ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(said[0].contains(u"LEARNERS WHOSE MARKS THE FILE NO LONGER HOLDS: 1005, 1006"))
        << said[0].toStdString();
    EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1005\r\n1006\r\n"));
    EXPECT_FALSE(file_exists(grade_file("save\\herstelde_punte.txt")));
    // A user clears the copies away: the side record stays with the data it speaks of.
    ASSERT_TRUE(delete_folder(grade_file("save")));

    // The next runs: the file is whole, the marks still those the repair left. The question
    // comes with the sheet on screen, its blank rows in sight, and names them.
    QStringList taken; // the codes of 1005's records the cut took
    for (qsizetype at = first + length; at + length <= whole.size(); at += length) {
        const auto r = record_from_bytes<marks_record>(whole.mid(at, length));
        if (r.PD_T_NR == 1005.0f)
            taken << r.PD_VAK_NR.get().trimmed();
    }
    ASSERT_FALSE(taken.isEmpty());
    struct seen_question {
        QString text;
        bool sheet_shown = false;
        QStringList blank_rows; // the names of the shown grid's subject rows without a mark
        QStringList taken_names;
    };
    std::vector<seen_question> seen;
    struct watching_dialogs : dialog_backend {
        std::function<void(const dialog_request&)> watch;
        dialog_reply show(const dialog_request& request) override
        {
            watch(request);
            return dialogs().show(request);
        }
    } watcher;
    watcher.watch = [&](const dialog_request& request) {
        if (request.buttons != dialog_buttons::yes_no)
            return;
        seen_question q;
        q.text = request.text;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* sheet = qobject_cast<sk127_prg_punte*>(w);
            if (!sheet || !sheet->isVisible())
                continue;
            q.sheet_shown = true;
            QTableWidget* grid = sheet->vak_pnt_grid;
            for (int r = 1; r <= sheet->grids().ppl_a_vakke.size(); ++r) {
                const QString name = grid->item(r, 2) ? grid->item(r, 2)->text().trimmed() : QString();
                bool blank = true;
                for (int c = 6; c < grid->columnCount(); c += 2)
                    blank = blank && (!grid->item(r, c) || grid->item(r, c)->text().trimmed().isEmpty());
                if (blank)
                    q.blank_rows << name;
                if (taken.contains(sheet->grids().ppl_a_vakke[r - 1]))
                    q.taken_names << name;
            }
        }
        seen.push_back(q);
    };
    set_dialog_backend(&watcher);
    const struct back_to_script {
        ~back_to_script() { set_dialog_backend(&dialogs()); }
    } back;
    const auto open_until_asked = [&](float learner) {
        with_sheet(learner, [&](sk127_prg_punte&) { QTRY_VERIFY_WITH_TIMEOUT(!seen.empty(), 2000); });
    };
    const struct {
        float learner;
        bool afrikaans;
    } runs[] = {{1005, false}, {1006, false}, {1005, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.learner);
        new_run();
        seen.clear();
        ui_language_afrikaans = run.afrikaans;
        dialogs().answer(dialog_answer::no);
        open_until_asked(run.learner);
        ui_language_afrikaans = false;
        EXPECT_EQ(file_bytes(promotion_file()), promotions) << "no verdict stored";
        EXPECT_FALSE(file_exists(grade_file("save\\Ppl_prom_random.1.txt")));
        ASSERT_EQ(seen.size(), 1u) << dialogs().texts().join(u'|').toStdString();
        const seen_question& q = seen[0];
        EXPECT_TRUE(q.sheet_shown) << "asked with the sheet on screen";
        EXPECT_TRUE(q.text.contains(QStringLiteral("%1 %2").arg(run.afrikaans ? "LEERDER" : "LEARNER").arg(run.learner)))
            << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(run.afrikaans ? u"VAKKE SONDER ENIGE PUNT OP DIE PUNTEBLAD: "
                                                  : u"SUBJECTS WITHOUT ANY MARK ON THE MARKS SHEET: "))
            << q.text.toStdString();
        if (run.learner == 1005.0f) {
            ASSERT_FALSE(q.taken_names.isEmpty());
            for (const QString& name : q.taken_names) {
                EXPECT_TRUE(q.blank_rows.contains(name)) << "a row the repair took shows blank: " << name.toStdString();
                EXPECT_TRUE(q.text.contains(name)) << name.toStdString() << " in " << q.text.toStdString();
            }
        }
        for (const QString& name : q.blank_rows)
            EXPECT_TRUE(q.text.contains(name)) << name.toStdString();
    }
    // Confirmed: the verdicts are stored, the learner leaves the side record, and the verdicts
    // stored before are kept in a copy of the file as it was.
    new_run();
    seen.clear();
    dialogs().answer(dialog_answer::yes);
    open_until_asked(1005);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].sheet_shown);
    const QByteArray stored = file_bytes(promotion_file());
    const qsizetype at = record_offset(1005);
    ASSERT_GE(at, 0);
    EXPECT_NE(stored.mid(at, promotion_length), promotions.mid(at, promotion_length));
    EXPECT_EQ(stored.left(at), promotions.left(at)) << "only the learner's record changes";
    EXPECT_EQ(stored.mid(at + promotion_length), promotions.mid(at + promotion_length));
    const QString copy = grade_file("save\\Ppl_prom_random.1.txt");
    EXPECT_EQ(file_bytes(copy), promotions) << "the verdicts stored before, kept aside";
    const QStringList told = dialogs().texts().filter(copy);
    ASSERT_EQ(told.size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(u"THE PROMOTION VERDICTS OF LEARNER 1005 ARE STORED")) << told[0].toStdString();
    EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1006\r\n"));
    new_run();
    with_sheet(1005, [](sk127_prg_punte&) { QTest::qWait(20); });
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(file_bytes(promotion_file()), stored);
}

// A learner a repair took marks of, her marks blank in two subjects, her verdicts stored before.
class RepairedMarks : public PromotionVerdicts {
protected:
    void SetUp() override
    {
        PromotionVerdicts::SetUp();
        with_sheet(1001, [&](sk127_prg_punte& sheet) { codes = sheet.grids().ppl_a_vakke; });
        ASSERT_GE(codes.size(), 3);
        // The blank records a repair leaves for the marks it took.
        QByteArray marks = file_bytes(grade_file("pnt_dta_random.txt"));
        const qsizetype length = sizeof(marks_record);
        for (qsizetype at = 0; at + length <= marks.size(); at += length) {
            auto r = record_from_bytes<marks_record>(marks.mid(at, length));
            if (r.PD_T_NR != 1001.0f || (r.PD_VAK_NR.get().trimmed() != codes[1] && r.PD_VAK_NR.get().trimmed() != codes[2]))
                continue;
            for (auto& slot : r.PD_PNT)
                slot.set(QString());
            marks.replace(at, length, record_bytes(r));
        }
        ASSERT_TRUE(write_file(grade_file("pnt_dta_random.txt"), marks));
        start_marks = marks;
        promotions = file_bytes(promotion_file());
        ASSERT_GE(record_offset(1001), 0);
    }

    // A run that starts on the school as the repair left it.
    void new_run()
    {
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        dialogs().clear();
        delete_folder(grade_file("save"));
        delete_file(audit_trail_file());
        ASSERT_TRUE(write_file(grade_file("pnt_dta_random.txt"), start_marks));
        ASSERT_TRUE(write_file(promotion_file(), promotions));
        ASSERT_TRUE(write_file(grade_file("herstelde_punte.txt"), QByteArray("1001\r\n1002\r\n")));
    }

    static void type_mark(sk127_prg_punte& sheet, int row, Qt::Key digit)
    {
        QTableWidget* grid = sheet.vak_pnt_grid;
        grid->setCurrentCell(row, mark_column(1));
        grid->setFocus();
        QTest::keyClick(grid, digit);
        ASSERT_TRUE(sheet.punt_raam->isVisible());
        QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
    }

    static QStringList audit_texts()
    {
        const QByteArray trail = file_bytes(audit_trail_file());
        QStringList texts;
        for (qsizetype at = 0; at + qsizetype(sizeof(audit_entry)) <= trail.size(); at += sizeof(audit_entry))
            texts << record_from_bytes<audit_entry>(trail.mid(at, sizeof(audit_entry))).text.get().trimmed();
        return texts;
    }

    QStringList codes;
    QByteArray start_marks;
    QByteArray promotions;
};

// One typed mark is not the learner's marks: her verdicts stay shown, not stored, until every
// subject the sheet showed without any mark has one; then they are stored as after a Yes, the
// file as it was kept aside first, two audit lines whole in the trail's field, and a message.
TEST_F(RepairedMarks, TypedMarksStoreVerdictsOnlyOnceEverySubjectShownBlankHasOne)
{
    const QString copy = grade_file("save\\Ppl_prom_random.1.txt");
    // The last: the trail refuses the store's lines, and the store stands all the same.
    const struct {
        bool afrikaans;
        bool trail_refused;
    } runs[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& run : runs) {
        const bool afrikaans = run.afrikaans;
        const bool trail_refused = run.trail_refused;
        SCOPED_TRACE(afrikaans ? "Afrikaans" : trail_refused ? "English, the audit trail refusing" : "English");
        new_run();
        ui_language_afrikaans = afrikaans;
        dialogs().answer(dialog_answer::no);
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            QTRY_VERIFY_WITH_TIMEOUT(!dialogs().calls().empty(), 2000);
            ASSERT_EQ(sheet.grids().ppl_a_vakke.value(1), codes[1]);
            type_mark(sheet, 2, Qt::Key_5);
            EXPECT_EQ(file_bytes(promotion_file()), promotions) << "one of two blank subjects marked";
            EXPECT_TRUE(marks_lost_to_repair(grade_year_path, 1001));
            EXPECT_FALSE(file_exists(copy));
            EXPECT_EQ(dialogs().calls().size(), 1u) << dialogs().texts().join(u'|').toStdString();
            if (trail_refused) {
                ASSERT_TRUE(write_file(audit_trail_file(), QByteArray()));
                refuse_writes_to(host_path(audit_trail_file()).value_or(QString()));
            }
            type_mark(sheet, 3, Qt::Key_6);
            clear_refused_writes();
        });
        ui_language_afrikaans = false;
        const QByteArray stored = file_bytes(promotion_file());
        const qsizetype at = record_offset(1001);
        EXPECT_NE(stored.mid(at, promotion_length), promotions.mid(at, promotion_length));
        EXPECT_EQ(stored.left(at), promotions.left(at)) << "only the learner's record changes";
        EXPECT_EQ(stored.mid(at + promotion_length), promotions.mid(at + promotion_length));
        EXPECT_EQ(file_bytes(copy), promotions) << "the verdicts stored before, kept aside";
        EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1002\r\n"));
        const QStringList told = dialogs().texts().filter(copy);
        ASSERT_EQ(told.size(), 1) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(told[0].startsWith(afrikaans ? u"DIE BEVORDERINGSBESLUITE VAN LEERDER 1001 IS GESTOOR."
                                                 : u"THE PROMOTION VERDICTS OF LEARNER 1001 ARE STORED."))
            << told[0].toStdString();
        if (trail_refused) {
            EXPECT_TRUE(told[0].endsWith(QStringLiteral("THE CHANGE STANDS, BUT THE FILE ") + audit_trail_file() +
                                         QStringLiteral(" COULD NOT BE WRITTEN: THE AUDIT TRAIL DOES NOT NAME "
                                                        "IT.\r\n\r\n") +
                                         write_failure_reason(EACCES)))
                << told[0].toStdString();
            EXPECT_TRUE(audit_texts().isEmpty()) << audit_texts().join(u'|').toStdString();
            continue;
        }
        const QStringList lines = afrikaans ? QStringList{QStringLiteral("BEVORDERINGSBESLUITE VAN LEERDER 1001 GESTOOR"),
                                                          QStringLiteral("OU BESLUITE BEWAAR: save\\Ppl_prom_random.1.txt")}
                                            : QStringList{QStringLiteral("PROMOTION VERDICTS OF LEARNER 1001 STORED"),
                                                          QStringLiteral("OLD VERDICTS KEPT: save\\Ppl_prom_random.1.txt")};
        const QStringList trail = audit_texts();
        const qsizetype first = trail.indexOf(lines[0]);
        ASSERT_GE(first, 0) << trail.join(u'|').toStdString();
        EXPECT_EQ(trail.value(first + 1), lines[1]) << trail.join(u'|').toStdString();
    }
}

// A file holds the "save" folder's name: the store keeps no copy, so it stores nothing, and
// says so as what it is (the promotion file needs no repair); the learner stays listed. The file
// is not left as it is for the run: another learner's override is stored.
TEST_F(RepairedMarks, AStoreThatCanKeepNoCopySaysTheVerdictsAreNotStored)
{
    const struct {
        bool afrikaans;
        bool typed; // a mark typed into every blank subject, else Yes to the question
        const char* said;
        const char* not_repair;
    } cases[] = {
        {false, false,
         "THE PROMOTION VERDICTS OF LEARNER 1001 ARE NOT STORED: NO COPY OF THE FILE '%1' COULD BE KEPT IN "
         "'%2'.\r\n\r\nA FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME.",
         "NEEDS A REPAIR"},
        {false, true, nullptr, "NEEDS A REPAIR"},
        {true, false,
         "DIE BEVORDERINGSBESLUITE VAN LEERDER 1001 IS NIE GESTOOR NIE: GEEN AFSKRIF VAN DIE LÊER '%1' KON IN "
         "'%2' BEWAAR WORD NIE.\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM.",
         "MOET HERSTEL WORD"},
        {true, true, nullptr, "MOET HERSTEL WORD"},
    };
    const char* said = nullptr;
    for (const auto& c : cases) {
        said = c.said ? c.said : said;
        const QString expected = QString::fromUtf8(said).arg(promotion_file(), grade_file("save"));
        SCOPED_TRACE(expected.left(20).toStdString() + (c.typed ? " typed" : " yes"));
        new_run();
        ASSERT_TRUE(write_file(grade_file("save"), QByteArray("not a folder")));
        ui_language_afrikaans = c.afrikaans;
        dialogs().answer(c.typed ? dialog_answer::no : dialog_answer::yes);
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            QTRY_VERIFY_WITH_TIMEOUT(!dialogs().calls().empty(), 2000);
            if (c.typed) {
                type_mark(sheet, 2, Qt::Key_5);
                type_mark(sheet, 3, Qt::Key_6);
            }
            QTRY_VERIFY_WITH_TIMEOUT(dialogs().texts().size() >= 2, 1000);
        });
        ui_language_afrikaans = false;
        EXPECT_EQ(dialogs().texts().filter(expected).size(), 1) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(dialogs().texts().filter(QLatin1String(c.not_repair)).isEmpty());
        EXPECT_EQ(file_bytes(promotion_file()), promotions);
        EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1001\r\n1002\r\n"));
        const QStringList trail = audit_texts();
        EXPECT_TRUE(trail.filter(u"VERDICTS").isEmpty() && trail.filter(u"BESLUITE").isEmpty())
            << trail.join(u'|').toStdString();

        dialogs().clear();
        EXPECT_TRUE(store_promotion_override(1003, 1, QStringLiteral("NP")));
        EXPECT_EQ(override_bytes(1003, 1), QByteArray("NP   "));
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
        delete_file(grade_file("save"));
    }
}

// The question leaves the marks it asks about in sight: the box, as the program places it,
// covers no cell of the sheet's mark grids and stays on the screen.
TEST_F(RepairedMarks, TheQuestionCoversNoMarkOfTheSheet)
{
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        new_run();
        ui_language_afrikaans = afrikaans;
        widget_dialogs real([afrikaans] { return afrikaans; });
        set_dialog_backend(&real);
        bool judged = false;
        int shown_ticks = 0;
        QTimer watch;
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // A window manager frames and places the box a little after it is mapped.
                if (!box || !box->isVisible() || judged || ++shown_ticks < 20)
                    return;
                judged = true;
                if (const QString shots = qEnvironmentVariable("TAVRO_SHOT_DIR"); !shots.isEmpty())
                    screen_shot().save(shots + (afrikaans ? "/question-af.png" : "/question-en.png"));
                const QRect frame = box->frameGeometry();
                EXPECT_TRUE(box->screen()->availableGeometry().contains(frame));
                int cells = 0;
                for (QTableWidget* grid : {sheet.vak_pnt_grid, sheet.vak_prs_grid, sheet.n_a_pnt_grid})
                    for (int r = 1; grid->isVisible() && r < grid->rowCount(); ++r)
                        for (int c = mark_column(1); c < grid->columnCount(); ++c) {
                            const QRect cell = grid->visualItemRect(grid->item(r, c));
                            if (!grid->item(r, c) || !grid->viewport()->rect().intersects(cell))
                                continue;
                            ++cells;
                            const QRect on_screen(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
                            EXPECT_FALSE(frame.intersects(on_screen)) << r << ":" << c;
                        }
                EXPECT_GT(cells, 20);
                QTest::keyClick(box, Qt::Key_Escape);
            });
            watch.start(10);
            QTRY_VERIFY_WITH_TIMEOUT(judged, 3000);
        });
        watch.stop();
        set_dialog_backend(&dialogs());
        ui_language_afrikaans = false;
        EXPECT_EQ(file_bytes(promotion_file()), promotions);
    }
}

// A learner's promotion record holding bytes no program writes is left as it is, named once; the
// sheet still shows the verdicts, and a whole record of another learner is stored as before.
// In the run that repaired the mark file no verdict is stored, so a Yes there could store
// nothing: the learner stays listed (asked nothing), and the next run asks and stores with the
// copy, instead of storing over the verdicts unasked.
TEST_F(PromotionVerdicts, TheRepairsOwnRunLeavesTheLearnersListedForTheNext)
{
    const QString marks = grade_file("pnt_dta_random.txt");
    const qsizetype length = sizeof(marks_record);
    const QByteArray whole = file_bytes(marks);
    const qsizetype first =
        first_record_offset<marks_record>(whole, [](const marks_record& r) { return r.PD_T_NR; }, 1005.0f);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(write_file(marks, whole.left(first + length + 30)));
    const QByteArray promotions = file_bytes(promotion_file());
    const auto new_run = [] {
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        dialogs().clear();
    };
    const QString copy = grade_file("save\\Ppl_prom_random.1.txt");

    new_run();
    dialogs().answer(dialog_answer::yes);
    with_sheet(1005, [](sk127_prg_punte&) { QTest::qWait(50); });
    EXPECT_FALSE(dialogs().texts().filter(u"WAS REPAIRED").isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().texts().filter(u"ARE THE MARKS ON THE MARKS SHEET").isEmpty())
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1005\r\n1006\r\n"));
    EXPECT_EQ(file_bytes(promotion_file()), promotions);
    EXPECT_FALSE(file_exists(copy));

    new_run();
    dialogs().answer(dialog_answer::yes);
    with_sheet(1005, [](sk127_prg_punte&) { QTest::qWait(50); });
    EXPECT_FALSE(dialogs().texts().filter(u"ARE THE MARKS ON THE MARKS SHEET").isEmpty())
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1006\r\n"));
    EXPECT_EQ(file_bytes(copy), promotions) << "the verdicts stored before, kept aside";
}

// The repair's message says what the program does with the learners it names: in its own run
// marks typed into every subject it left blank store no verdict; after a new start they do.
TEST_F(PromotionVerdicts, TheRepairSaysItsLearnersVerdictsWaitForANewStart)
{
    const QString marks = grade_file("pnt_dta_random.txt");
    const qsizetype length = sizeof(marks_record);
    const QByteArray whole = file_bytes(marks);
    const qsizetype first =
        first_record_offset<marks_record>(whole, [](const marks_record& r) { return r.PD_T_NR; }, 1005.0f);
    ASSERT_GE(first, 0);
    const QByteArray promotions = file_bytes(promotion_file());
    const auto new_run = [] {
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        dialogs().clear();
        dialogs().answer(dialog_answer::no);
    };
    // A mark in every subject row the sheet shows without any.
    const auto mark_every_blank_subject = [](sk127_prg_punte& sheet) {
        QTableWidget* grid = sheet.vak_pnt_grid;
        int typed = 0;
        for (int r = 1; r <= sheet.grids().ppl_a_vakke.size(); ++r) {
            bool blank = true;
            for (int c = mark_column(1); c < grid->columnCount(); c += 2)
                blank = blank && (!grid->item(r, c) || grid->item(r, c)->text().trimmed().isEmpty());
            if (!blank)
                continue;
            grid->setCurrentCell(r, mark_column(1));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_5);
            QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
            EXPECT_FALSE(sheet.punt_raam->isVisible()) << "row " << r << " stored";
            ++typed;
        }
        EXPECT_GT(typed, 0);
    };
    const struct {
        bool afrikaans;
        const char* said;
    } languages[] = {
        {false, "LEARNERS WHOSE MARKS THE FILE NO LONGER HOLDS: 1005, 1006. THEIR PROMOTION VERDICTS ARE SHOWN, "
                "NOT STORED, UNTIL THEIR MARKS ARE ENTERED OR CONFIRMED AFTER THE PROGRAM STARTS AGAIN."},
        {true, "LEERDERS WIE SE PUNTE DIE LÊER NIE MEER HOU NIE: 1005, 1006. HULLE BEVORDERINGSBESLUITE WORD "
               "GEWYS, NIE GESTOOR NIE, TOTDAT HULLE PUNTE INGEVOER OF BEVESTIG IS NADAT DIE PROGRAM WEER BEGIN "
               "HET."},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.afrikaans ? "Afrikaans" : "English");
        ASSERT_TRUE(write_file(marks, whole.left(first + length + 30)));
        delete_folder(grade_file("save"));
        delete_file(grade_file("herstelde_punte.txt"));
        new_run();
        ui_language_afrikaans = language.afrikaans;
        with_sheet(1005, mark_every_blank_subject);
        ui_language_afrikaans = false;
        const QStringList said = dialogs().texts().filter(language.afrikaans ? u"IS HERSTEL" : u"WAS REPAIRED");
        ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(said[0].endsWith(QString::fromUtf8(language.said))) << said[0].toStdString();
        EXPECT_EQ(file_bytes(promotion_file()), promotions) << "the repair's run stores no verdict";
        EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1005\r\n1006\r\n"));
    }
    // After a new start (the question answered No) a mark entered stores them: no subject is
    // blank now.
    new_run();
    with_sheet(1005, [&](sk127_prg_punte& sheet) {
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs().calls().empty(), 2000);
        EXPECT_EQ(file_bytes(promotion_file()), promotions);
        QTableWidget* grid = sheet.vak_pnt_grid;
        grid->setCurrentCell(1, mark_column(1));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_6);
        QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
    });
    EXPECT_NE(file_bytes(promotion_file()), promotions);
    EXPECT_EQ(file_bytes(grade_file("herstelde_punte.txt")), QByteArray("1006\r\n"));
}

// A repair that cannot note the learners it takes marks from would leave blank records that a
// later run reads as their marks: the file stays as it is, and no copy is left behind.
TEST_F(PromotionVerdicts, ARepairThatCannotNoteItsLearnersLeavesTheMarkFileAsItIs)
{
    const QString marks = grade_file("pnt_dta_random.txt");
    const QByteArray whole = file_bytes(marks);
    const QByteArray cut = whole.left(whole.size() / 2 + 30);
    const QByteArray promotions = file_bytes(promotion_file());
    // A folder where the side record goes: no file can be written there.
    ASSERT_TRUE(create_folder(grade_file("herstelde_punte.txt")));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "afrikaans" : "english");
        ui_language_afrikaans = afrikaans;
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        dialogs().clear();
        ASSERT_TRUE(write_file(marks, cut));
        with_sheet(1005, [](sk127_prg_punte&) {});
        EXPECT_EQ(file_bytes(marks), cut);
        EXPECT_EQ(file_bytes(promotion_file()), promotions);
        EXPECT_FALSE(file_exists(grade_file("save\\pnt_dta_random.1.txt")));
        const QStringList said = dialogs().texts().filter(afrikaans ? u"AANGETEKEN WORD NIE" : u"COULD NOT BE NOTED");
        ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(said[0].contains(afrikaans ? u"DIE LÊER BLY SOOS DIT IS." : u"THE FILE IS LEFT AS IT IS."));
        EXPECT_TRUE(dialogs().texts().filter(afrikaans ? u"IS HERSTEL" : u"WAS REPAIRED").isEmpty());
    }
    ui_language_afrikaans = false;
}

// A learner's record whose verdicts hold what no program writes is no one's: the loader frees it
// with a copy, and the run's sheet shows the verdicts without storing them anywhere.
TEST_F(PromotionVerdicts, ADamagedPromotionRecordIsFreedWithACopyAndNotWrittenOver)
{
    with_sheet(1001, [](sk127_prg_punte&) {});
    with_sheet(1002, [](sk127_prg_punte&) {});
    const qsizetype at = record_offset(1001);
    ASSERT_GE(at, 0);
    QByteArray bytes = file_bytes(promotion_file());
    const char garbage[] = "\x01\xFFQ\x1B\x7F\x02zz\x90\x05";
    bytes.replace(at + 7, 10, QByteArray(garbage, 10));
    ASSERT_TRUE(write_file(promotion_file(), bytes));
    close_data_file(std::int16_t{close_all_files});
    clear_key_states();
    dialogs().clear();
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const int row = sheet.grids().promotion_row;
        EXPECT_FALSE(sheet.grids().vak_pnt_grid.text(row, column_of(sheet.grids().vak_pnt_grid, "SK1")).isEmpty());
    });
    with_sheet(1001, [](sk127_prg_punte&) {});
    QByteArray freed = bytes;
    freed.replace(at, 4, QByteArray(4, '\0'));
    EXPECT_EQ(file_bytes(promotion_file()), freed);
    EXPECT_EQ(file_bytes(grade_file("save\\Ppl_prom_random.1.txt")), bytes);
    const QStringList said = dialogs().texts().filter(u"RECORDS FREED WHOSE OWNER");
    ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(said[0].contains(u"save\\Ppl_prom_random.1.txt")) << said[0].toStdString();
}

// A subject record holding what no program writes may hide the learner's subject or give a
// total nobody set: what the sheet works out from it is not stored, and the subject file is
// named once, not at every opening.
TEST_F(PromotionVerdicts, VerdictsFromANoiseSubjectRecordAreShownButNotStored)
{
    with_sheet(1001, [](sk127_prg_punte&) {});
    const QString subjects = grade_file("pi3_random.txt");
    const QByteArray whole = file_bytes(subjects);
    const qsizetype length = sizeof(subject_record);
    ASSERT_GE(whole.size(), 2 * length);
    const QByteArray noise = seeded_random_bytes(length, 129);
    // Readable names and code, but options of control bytes and a weight the key opener's
    // subject steps would fill in: the opener and the sheet judge the record alike.
    auto odd = record_from_bytes<subject_record>(whole.left(length));
    std::memset(odd.PI3_V_OPS[0].bytes.data(), '\x01', odd.PI3_V_OPS[0].bytes.size());
    odd.PI3_V_OD = 0;
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"the first record random bytes", noise + whole.mid(length)},
        {"every record 0xFF", QByteArray(whole.size(), '\xFF')},
        {"options of control bytes in a record the opener would fill in", record_bytes(odd) + whole.mid(length)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        ASSERT_TRUE(write_file(subjects, c.bytes));
        const QByteArray promotions = file_bytes(promotion_file());
        dialogs().clear();
        with_sheet(1001, [](sk127_prg_punte&) {});
        with_sheet(1001, [](sk127_prg_punte&) {});
        EXPECT_EQ(file_bytes(promotion_file()), promotions) << "no verdict stored";
        EXPECT_EQ(file_bytes(subjects), c.bytes);
        EXPECT_EQ(dialogs().texts().filter(QStringLiteral("THE SUBJECT FILE")).size(), 1)
            << dialogs().texts().join(u'|').toStdString();
        for (const dialog_request& call : dialogs().calls())
            EXPECT_EQ(call.icon, dialog_icon::exclamation) << "a warning, as the other damage messages";
    }
}

// Verdicts rest on the promotion settings and on the learners' subjects too: settings whose repair
// was refused, or a subject file found damaged this run (a learner's subjects may be another's),
// give verdicts that are shown, not stored; nor is a marks record added for a subject read from
// a damaged subject file. With the copy refused, the damaged file stays byte for byte.
TEST_F(PromotionVerdicts, VerdictsFromDamagedSettingsOrSubjectsAreShownButNotStored)
{
    const QString settings = join_suite_path(general_data_path, QStringLiteral("prm_prom_random.txt"));
    const QString subjects = grade_file("vak_dta_random.txt");
    const QString marks = grade_file("pnt_dta_random.txt");
    const QByteArray whole_settings = record_bytes(default_promotion_settings);
    const QByteArray whole_subjects = file_bytes(subjects);
    const qsizetype length = sizeof(subject_allocation_record);
    auto unreadable = record_from_bytes<subject_allocation_record>(whole_subjects.left(length));
    unreadable.VD_T_NR = std::numeric_limits<float>::quiet_NaN();
    // 1001's first subject without its marks record: the sheet's fill would add one.
    qsizetype own = 0;
    while (own + length <= whole_subjects.size() &&
           record_from_bytes<subject_allocation_record>(whole_subjects.mid(own, length)).VD_T_NR != 1001)
        own += length;
    ASSERT_LT(own, whole_subjects.size());
    const QString first_subject =
        record_from_bytes<subject_allocation_record>(whole_subjects.mid(own, length)).VD_A_VAK[1].get().trimmed();
    QByteArray without_record;
    const QByteArray all_marks = file_bytes(marks);
    for (qsizetype at = 0; at + qsizetype(sizeof(marks_record)) <= all_marks.size(); at += sizeof(marks_record)) {
        const auto r = record_from_bytes<marks_record>(all_marks.mid(at, sizeof(marks_record)));
        if (r.PD_T_NR != 1001 || r.PD_VAK_NR.get().trimmed() != first_subject)
            without_record += all_marks.mid(at, sizeof(marks_record));
    }
    ASSERT_LT(without_record.size(), all_marks.size());
    // 1001 with no verdict stored yet: a sheet that stores writes them.
    QByteArray first_promotions = file_bytes(promotion_file());
    if (const qsizetype at = record_offset(1001); at >= 0) {
        auto r = record_from_bytes<promotion_record>(first_promotions.mid(at, promotion_length));
        for (auto& verdict : r.system_verdict)
            verdict.fill(' ');
        first_promotions.replace(at, promotion_length, record_bytes(r));
    }
    const struct {
        const char* label;
        QString file;
        QByteArray bytes;
    } cases[] = {
        {"promotion settings cut inside their record", settings, whole_settings.left(5)},
        {"promotion settings of one byte", settings, whole_settings.left(1)},
        {"a subject record of no readable learner", subjects, whole_subjects + record_bytes(unreadable)},
    };
    for (const auto& c : cases) {
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (refused ? ", copy refused" : ", copy kept"));
            close_data_file(std::int16_t{close_all_files});
            clear_key_states();
            load_messages();
            ASSERT_TRUE(write_file(settings, whole_settings));
            ASSERT_TRUE(write_file(subjects, whole_subjects));
            ASSERT_TRUE(write_file(marks, without_record));
            ASSERT_TRUE(write_file(promotion_file(), first_promotions));
            const QString save = save_folder_of(parent_suite_folder(c.file));
            delete_folder(save);
            if (refused) {
                ASSERT_TRUE(write_file(save, "x"));
            }
            ASSERT_TRUE(write_file(c.file, c.bytes));
            const QByteArray promotions = file_bytes(promotion_file());
            dialogs().clear();
            with_sheet(1001, [](sk127_prg_punte&) {});
            EXPECT_EQ(file_bytes(promotion_file()), promotions) << "no verdict stored";
            if (c.file == subjects) {
                EXPECT_EQ(file_bytes(marks), without_record) << "no marks record added";
            }
            if (refused) {
                EXPECT_EQ(file_bytes(c.file), c.bytes) << "left as it is";
            }
            EXPECT_FALSE(dialogs().texts().filter(c.file, Qt::CaseInsensitive).isEmpty())
                << dialogs().texts().join(u'|').toStdString();
            delete_file(save);
            delete_folder(save);
        }
    }
}

// Each language shows its own verdict text; the one stored by a workstation of the other
// language is the same outcome and is not written again.
TEST_F(PromotionVerdicts, AnOpeningInTheOtherLanguageRewritesNoVerdict)
{
    QStringList shown;
    for (const bool afrikaans : {false, true, false}) {
        ui_language_afrikaans = afrikaans;
        const QByteArray before = file_bytes(promotion_file());
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            const int row = sheet.grids().promotion_row;
            shown << sheet.grids().vak_pnt_grid.text(row, column_of(sheet.grids().vak_pnt_grid, "SK1"));
        });
        if (shown.size() > 1) {
            EXPECT_EQ(file_bytes(promotion_file()), before) << "afrikaans " << afrikaans;
        }
    }
    EXPECT_NE(shown[0], shown[1]) << "each language shows its own text";
}

// Nor from a promotion file that ends in part of a record: the record the sheet would add for
// the learner would go over the part record, kept aside and said to be repaired, and then be put
// back with the verdicts, its copy gone. The sheet writes nothing to it at all.
TEST_F(PromotionVerdicts, APromotionFileEndingInAPartRecordIsNotWrittenAtAll)
{
    set_marks(1001, "AFR", {{1, "50"}, {2, "60"}, {3, "70"}, {4, "80"}, {5, "90"}});
    const QByteArray part(promotion_length / 2, 'P');
    ASSERT_TRUE(write_file(promotion_file(), part));
    const QString save = grade_file("save");
    delete_folder(save);
    dialogs().clear();

    with_sheet(1001, [](sk127_prg_punte&) {});

    EXPECT_EQ(file_bytes(promotion_file()), part);
    EXPECT_TRUE(list_files(save).isEmpty()) << list_files(save).join(u' ').toStdString();
    EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("REPAIRED")).isEmpty())
        << dialogs().texts().join(u'|').toStdString();
}

class CycleGearbox : public PromotionVerdicts {
protected:
    static void set_weights(const char* code, std::initializer_list<float> weights)
    {
        auto r = zeroed_record<subject_slot_values_record>();
        r.subject_code.set(QString::fromLatin1(code));
        std::size_t k = 1;
        for (float w : weights)
            r.values.set(k++, w);
        ASSERT_TRUE(write_file(grade_file("pi5_random.txt"), record_bytes(r)));
    }

    static QStringList boxes(const sk127_prg_punte& sheet)
    {
        QStringList texts;
        for (int k = 1; k <= 7; ++k)
            texts << sheet.siklus_ratkas->sr_siklus_info[static_cast<std::size_t>(k)]->toPlainText();
        return texts;
    }

    static void left_click(QWidget* widget, QPoint at = QPoint(2, 2))
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }
};

TEST_F(CycleGearbox, TheRightButtonShowsTheSubjectsSharesCentred)
{
    set_weights("AFR", {10, 10, 10, 10, 60});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        sheet.vak_pnt_grid->setCurrentCell(2, 6);
        right_click(sheet.vak_pnt_grid, 1, 8);
        cycle_gearbox* box = sheet.siklus_ratkas;
        ASSERT_FALSE(box->isHidden());
        EXPECT_EQ(box->pos(),
                  QPoint((sheet.width() - box->width()) / 2, (sheet.height() - box->height()) / 2));
        EXPECT_EQ(box->sr_vak->text(), "AFR");
        EXPECT_EQ(boxes(sheet), (QStringList{"SK1\n25.0%", "SK2\n25.0%", "SK3\n25.0%", "SK4\n25.0%",
                                             "YM\n40.0%", "SK5\n60.0%", "PM\n100.0%"}));
        EXPECT_EQ(sheet.vak_pnt_grid->currentRow(), 2) << "the press leaves the current cell";

        // Cells and the label keep it open; the frame's own area and OK put it away.
        left_click(box->sr_siklus_info[1]->viewport());
        left_click(box->sr_vak);
        EXPECT_FALSE(box->isHidden());
        left_click(box, QPoint(box->width() - 3, box->height() - 3));
        EXPECT_TRUE(box->isHidden());
        right_click(sheet.vak_pnt_grid, 1, 8);
        box->sr_ok->click();
        EXPECT_TRUE(box->isHidden());
    });
}

// The shares of a long cycle name and of the whole hundred show whole, each line of each cell:
// a cell of the design's size cut the "%" of "20.0%" and pushed an exam cell's share out of
// sight. The cells keep their tree: none lies on another.
TEST_F(CycleGearbox, EveryCellShowsItsLinesWhole)
{
    set_weights("AFR", {5, 5, 5, 10, 75});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        cycle_names[5] = QStringLiteral("EKS / AM");
        right_click(sheet.vak_pnt_grid, 1, 6);
        cycle_gearbox* box = sheet.siklus_ratkas;
        ASSERT_FALSE(box->isHidden());
        EXPECT_EQ(boxes(sheet)[5], "EKS / AM\n75.0%");
        for (std::size_t k = 1; k <= 7; ++k) {
            const QTextEdit* cell = box->sr_siklus_info[k];
            SCOPED_TRACE(cell->toPlainText().toStdString());
            EXPECT_EQ(cell->horizontalScrollBar()->maximum(), 0) << "a line runs past the cell";
            EXPECT_EQ(cell->verticalScrollBar()->maximum(), 0) << "a line lies below the cell";
            EXPECT_TRUE(box->rect().contains(cell->geometry()));
            for (std::size_t other = 1; other < k; ++other)
                EXPECT_FALSE(cell->geometry().intersects(box->sr_siklus_info[other]->geometry())) << other;
        }
        EXPECT_TRUE(sheet.rect().contains(box->geometry())) << "the frame stays on the sheet";
    });
}

TEST_F(CycleGearbox, WithFourCyclesBoxFourKeepsItsText)
{
    use_2012_school();
    set_weights("AFR", {20, 20, 20, 40});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        right_click(sheet.vak_pnt_grid, 1, 6);
        EXPECT_EQ(boxes(sheet), (QStringList{"SK1\n33.3%", "SK2\n33.3%", "SK3\n33.3%", "S4\n", "YM\n60.0%",
                                             "SK4\n40.0%", "PM\n100.0%"}));
    });
}

TEST_F(PromotionVerdicts, AResultSubjectShowsItsCombinedGridThenTheMessage)
{
    add_subject("MUS1", "MUSIEK TEORIE", 50, "AFR");
    change_allocation(2, [](subject_allocation_record& r) {
        r.VD_S_VAK[1].set(u"MUS1");
        r.VD_S_SMT[1].set(u"AFR");
    });
    with_sheet(1002, [this](sk127_prg_punte& sheet) {
        QTest::keyClick(&sheet, Qt::Key_Escape);
        ASSERT_TRUE(sheet.smt_pnt_grid->isHidden());
        ASSERT_EQ(sheet.vak_pnt_grid->item(1, 0)->text(), "AFR");

        double_click(sheet.vak_pnt_grid, 1, 8);
        EXPECT_FALSE(sheet.smt_pnt_grid->isHidden());
        EXPECT_EQ(sheet.smt_pnt_grid->y(),
                  sheet.vak_pnt_grid->y() + sheet.vak_pnt_grid->height() + twips_to_pixels_y(&sheet, 120));
        EXPECT_TRUE(dialogs().texts().isEmpty());
        double_click(sheet.vak_pnt_grid, 1, 8);
        EXPECT_EQ(dialogs().texts(),
                  QStringList{"SUBJECT CONSISTS OF COMBINED SUBJECTS\nCHANGES MUST THEREFORE BE "
                              "PERFORMED ON COMBINED MARKS ..."});

        // Computed rows have no subject: no marks record is made for them.
        const qsizetype marks = file_bytes(grade_file("pnt_dta_random.txt")).size();
        const report_grid& raw = sheet.grids().vak_pnt_grid;
        for (int r = raw.rows() - 1; r > 0 && raw.text(r, 0).isEmpty(); --r)
            if (!raw.text(r, 2).startsWith(QLatin1String("PROM")))
                double_click(sheet.vak_pnt_grid, r, 8);
        EXPECT_EQ(file_bytes(grade_file("pnt_dta_random.txt")).size(), marks);
    });
}

} // namespace
} // namespace tavro::test
