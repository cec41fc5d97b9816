/*
 * Drives the learner's remarks page with mouse, keys and window-system closes, then reads the
 * tables and files on disk to see what was stored. The fixture adds a family for learner 1001 as
 * the family file's last record; on_remarks_page opens the page and load puts one remark in the
 * editor, which the steps edit and save or close. The learner's own remarks go to memo fields of
 * the learner table, the family's to a text file that the family's record names. The page is
 * modal, so its steps run from a timer inside the click that opens it. Tests with two users order
 * them by await_reached() before the page loads or the other user acts, and finished() before the
 * save.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/records/family_lookups.h"
#include "common/records/family_record.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/learner_remarks.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/shell/startup.h"
#include "tests/learner_browser/browser_window_test.h"
#include "tests/support/other_workstation.h"
#include "tests/support/save_question.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_system.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace tavro;

namespace {

// Lays the stored RTF out in a throwaway document, so that a comparison sees the words alone and
// does not depend on fonts or control words in the markup.
QString rtf_plain_text(const QString& rtf)
{
    QTextDocument document;
    read_rtf_text(rtf, document);
    return document.toPlainText();
}

// Learner 1001 (grade 11, record 1) of the sample school, whose family BOTHA AB MEV is added
// after the sample's families.
class RemarksPage : public test::browser_window_test {
protected:
    // The base class sets the sample school up first; the family is then appended to its file.
    // stored_notes_name depends on this record staying the last one, so a test that adds families
    // must put them before it.
    void SetUp() override
    {
        browser_window_test::SetUp();
        auto botha = zeroed_record<family_record>();
        botha.surname.set(QStringLiteral("BOTHA"));
        botha.initials.set(QStringLiteral("AB"));
        botha.title.set(QStringLiteral("MEV"));
        const QString path = sample_family_folder(2025) + "\\Gsn_Cmp_random.txt";
        ASSERT_TRUE(append_file(path, record_bytes(botha)));
    }

    // Returns null when no browser opened. EXPECT does not end the test, so the tests that keep
    // the pointer check it with ASSERT before they use it.
    sk91_prg* show_learner_1001()
    {
        sk91_prg* b = open_browser();
        EXPECT_NE(b, nullptr);
        if (b)
            double_click_row(b, row_of(b, QStringLiteral("1001")));
        return b;
    }

    // Presses the remarks button; the page that opens is handed to the steps, which end it.
    static void on_remarks_page(sk91_prg* b, std::function<void(sk91_opmerkings*)> steps)
    {
        // The timer is set before the click because the click does not return until the modal page
        // has ended. That also keeps the reference to seen valid while the steps run.
        bool seen = false;
        QTimer::singleShot(0, [steps, &seen] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* page = qobject_cast<sk91_opmerkings*>(modal);
            // A different modal window is closed here, since otherwise the click below would wait
            // on it for ever and the test would hang instead of failing.
            if (!page) {
                ADD_FAILURE() << "no remarks page";
                if (modal)
                    modal->close();
                return;
            }
            seen = true;
            // Focus checks and keys sent through the display need the page to be the active
            // window, so the steps wait for it.
            EXPECT_TRUE(test::wait_until_active(page));
            steps(page);
            // Past any question about typed text.
            if (page->isVisible())
                page->done(QDialog::Rejected);
        });
        QTest::mouseClick(b->alg_opsies[7], Qt::LeftButton);
        // Catches the case where the click opened nothing, or something else: without it the steps
        // would be skipped and a test could pass having checked nothing.
        EXPECT_TRUE(seen);
    }

    // Loads a remark as a user does: the option's radio button first, then oor_ok. The option is
    // an index into oor_opsie, 1 to 4 for the learner's own memo fields and family_remark_option
    // for the family's file.
    static void load(sk91_opmerkings* p, int option)
    {
        // On the caption: a radio button answers only on its circle and text.
        QRadioButton* button = p->oor_opsie[static_cast<std::size_t>(option)];
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, button->height() / 2));
        QTest::mouseClick(p->oor_ok, Qt::LeftButton);
    }

    // Reads the name from the file on disk, not from a record the program holds, so it shows what
    // a save really wrote. A file shorter than one record leaves the zeroed record, and the result
    // is then empty.
    static QString stored_notes_name()
    {
        // The BOTHA family, the file's last record.
        const QByteArray file = test::file_bytes(sample_family_folder(2025) + "\\Gsn_Cmp_random.txt");
        auto r = zeroed_record<family_record>();
        const qsizetype size = sizeof(family_record);
        if (file.size() >= size)
            std::memcpy(&r, file.constData() + file.size() - size, sizeof r);
        return r.notes_name.get().trimmed();
    }
};

// Stores a remark under each of the learner's own options, then opens the page afresh and expects
// the same words back, which must therefore have come from the table.
TEST_F(RemarksPage, MemoRemarksRoundTripThroughTheEditor)
{
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    struct memo_case {
        int option;
        const char* field;
        const char* text;
    };
    // Pairs each option with the memo field it must write. The field is also read directly below,
    // because a page that saved to and loaded from the same wrong field would still give the right
    // words back.
    const memo_case cases[] = {
        {1, "PD_MEMO", "General \"quoted\" remark"},
        {2, "PX_MMO_O_B", "Parents help"},
        {3, "PX_MMO_OND", "Needs support"},
        {4, "PX_MMO_MDS", "Asthma"},
    };
    for (const memo_case& c : cases) {
        SCOPED_TRACE(c.field);
        on_remarks_page(b, [&c](sk91_opmerkings* p) {
            EXPECT_EQ(p->windowTitle(), "BOTHA, Anna Marie 1001 (A) : REMARKS");
            // Sent straight to the editor while the choice is still in front. Whether or not the
            // editor takes these keys, loading must leave none of them in the remark.
            QTest::keyClicks(p->teks_area, "typed before loading");
            load(p, c.option);
            EXPECT_FALSE(p->opmerkings_opsie_raam->isVisible());
            EXPECT_FALSE(p->teks_area->toPlainText().contains("typed before loading"));
            // Replaces whatever the field already held, so the second opening can be compared for
            // equality.
            p->teks_area->selectAll();
            QTest::keyClicks(p->teks_area, QString::fromUtf8(c.text));
            QTest::keyClick(p->teks_area, Qt::Key_Escape);
            EXPECT_FALSE(p->isVisible()) << "Esc saves and closes";
        });
        const QString stored = learner_field("11", 1, c.field);
        // The first case types two double quotes, yet the stored field may hold none as such. The
        // second opening must turn the escapes back into quotes.
        EXPECT_TRUE(stored.startsWith("{\\rtf")) << stored.toStdString();
        EXPECT_FALSE(stored.contains(u'"')) << "a double quote is kept as an escape";

        // Nothing is changed this time, and teks_ok ends the page.
        on_remarks_page(b, [&c](sk91_opmerkings* p) {
            load(p, c.option);
            EXPECT_EQ(p->teks_area->toPlainText(), QString::fromUtf8(c.text));
            QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        });
    }
}

// The window system's close of a page with typed text (the window manager's close, Alt+F4)
// asks, No the default: Cancel keeps the page open with the text, No closes and stores nothing,
// Yes stores as Esc does. A page with nothing typed closes without a word, and teks_ok before a
// remark is loaded closes it storing nothing.
TEST_F(RemarksPage, TheWindowSystemsCloseAsksAboutTypedText)
{
    // Walks the four ways a close can end, all on remark 1 of the same learner, and compares the
    // files' bytes from before and after.
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    // A dBASE table keeps its memo text in a .dbt file beside the .dbf, which holds the reference
    // to it. A remark can touch either, so both files are compared.
    const QString memo_file = learner_table_of("11").replace(".dbf", ".dbt");
    const bool x11 = QGuiApplication::platformName() == u"xcb";
    // Alt+F4 becomes a close only when a window manager is there to translate it, so its cases
    // need both xcb and a running manager.
    const bool wm = x11 && test::window_manager_runs();
    // As the window system closes it; Alt+F4 is the window manager's.
    const auto close_page = [&](sk91_opmerkings* p, bool alt_f4) {
        // Without a window manager an Alt+F4 case falls back to the close message that a manager
        // would send; off X11 the close goes through the platform layer instead.
        if (alt_f4 && wm) {
            EXPECT_TRUE(test::active_on_display(p));
            EXPECT_TRUE(test::act_on_display({"key", "alt+F4"}));
        } else if (x11) {
            test::send_close_message(p);
        } else {
            test::close_from_window_system(p);
        }
        (void)QTest::qWaitFor([&] { return !p->isVisible() || !test::dialogs().calls().empty(); }, 3000);
        // The wait above ends when the page has gone or a question was asked, after 3 seconds at
        // most. X11 delivers its events asynchronously, so a little more time lets the effects of
        // the answer arrive before the page is looked at.
        QTest::qWait(x11 ? 200 : 0);
    };
    // An answer of none means that no question may appear. The Yes case types different words from
    // the two before it, so finding " Wears glasses" at the end of the stored remark proves that
    // this case stored it and not an earlier one.
    const struct {
        const char* label;
        bool alt_f4;
        const char* typed;
        dialog_answer answer;
        bool closes;
        bool stores;
    } cases[] = {
        {"nothing typed", false, "", dialog_answer::none, true, false},
        {"Cancel", false, " Needs glasses", dialog_answer::cancel, false, false},
        {"No", true, " Needs glasses", dialog_answer::no, true, false},
        {"Yes", true, " Wears glasses", dialog_answer::yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Taken anew for each case and before the page opens, so a case is measured against the
        // state it started from.
        const QByteArray memo = test::file_bytes(memo_file);
        const QByteArray table = test::file_bytes(learner_table_of("11"));
        test::dialogs().clear();
        // An answer is scripted only where a question is expected.
        if (c.answer != dialog_answer::none)
            test::dialogs().answer(c.answer);
        bool closed = false;
        on_remarks_page(b, [&](sk91_opmerkings* p) {
            load(p, 1);
            // The typed words go after any text already stored, which is what the endsWith checks
            // below rely on.
            p->teks_area->moveCursor(QTextCursor::End);
            QTest::keyClicks(p->teks_area, QLatin1String(c.typed));
            close_page(p, c.alt_f4);
            closed = !p->isVisible();
            // After Cancel the page is still open and must still hold the typed words.
            // on_remarks_page then ends it with Rejected, which stores nothing, so the byte
            // comparison below still holds.
            EXPECT_TRUE(closed || p->teks_area->toPlainText().endsWith(QLatin1String(c.typed)));
        });
        EXPECT_EQ(closed, c.closes);
        // The helper's own fatal checks would only leave the helper; the wrapper makes them end
        // this test too.
        ASSERT_NO_FATAL_FAILURE(test::expect_save_question(
            c.answer != dialog_answer::none, "THE TYPED REMARKS HAVE NOT BEEN SAVED.\r\n\r\nSAVE THEM NOW?"));
        if (c.stores) {
            // The stored field is RTF, so it is reduced to plain text before its end is compared.
            EXPECT_TRUE(rtf_plain_text(learner_field("11", 1, "PD_MEMO")).endsWith(QLatin1String(c.typed)));
        } else {
            EXPECT_EQ(test::file_bytes(learner_table_of("11")), table);
            EXPECT_EQ(test::file_bytes(memo_file), memo);
        }
    }

    // Read again because the Yes case above has changed both files.
    const QByteArray memo = test::file_bytes(memo_file);
    const QByteArray table = test::file_bytes(learner_table_of("11"));
    on_remarks_page(b, [](sk91_opmerkings* p) {
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        EXPECT_FALSE(p->isVisible()) << "closes without a remark to save";
    });
    EXPECT_EQ(test::file_bytes(learner_table_of("11")), table);
    EXPECT_EQ(test::file_bytes(memo_file), memo);
}

// Before a remark is loaded the choice in front has the keys: the arrow keys choose, Enter loads
// the remark chosen, and nothing typed or pressed reaches the editor or its tools behind.
TEST_F(RemarksPage, TheChoiceInFrontTakesTheKeysUntilARemarkIsLoaded)
{
    // Sends keys to whichever widget has the focus, as a keyboard would, since a key sent directly
    // to a chosen widget would not show where typing really goes.
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    // Stores a remark under option 2 first, so that loading it later by keyboard has words to
    // show.
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, 2);
        QTest::keyClicks(p->teks_area, "Parents help");
        QTest::keyClick(p->teks_area, Qt::Key_Escape);
    });
    test::dialogs().clear();
    on_remarks_page(b, [](sk91_opmerkings* p) {
        // Asks for the focus widget afresh at each use, because Tab and the arrow keys move it.
        const auto keys = [] { return QApplication::focusWidget(); };
        // The first option must have the focus of its own accord when the page opens; the test
        // does not set it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return keys() == p->oor_opsie[1]; }, 3000));
        QTest::keyClicks(keys(), "typed behind");
        EXPECT_TRUE(p->teks_area->toPlainText().isEmpty());
        // Tab walks the choice and the page's OK, never the editor's tools.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(keys(), Qt::Key_Tab);
            EXPECT_TRUE(p->opmerkings_opsie_raam->isAncestorOf(keys()) || keys() == p->teks_ok)
                << (keys() ? keys()->objectName().toStdString() : "none");
        }
        // Tabs on until the first option has the focus again. The second condition stops the loop
        // when the focus leaves the page or there is none, so a broken tab order fails the test
        // and does not hang it.
        while (keys() != p->oor_opsie[1] && p->isAncestorOf(keys()))
            QTest::keyClick(keys(), Qt::Key_Tab);
        // Down from option 1 must both move to option 2 and check it, so that Enter then loads
        // that remark.
        QTest::keyClick(keys(), Qt::Key_Down);
        EXPECT_TRUE(p->oor_opsie[2]->isChecked());
        QTest::keyClick(keys(), Qt::Key_Return);
        EXPECT_FALSE(p->opmerkings_opsie_raam->isVisible());
        EXPECT_EQ(p->teks_area->toPlainText(), "Parents help");
        // Alignment and weight are as they were stored, which shows that none of the keys above
        // pressed a tool behind the choice.
        EXPECT_EQ(p->teks_area->alignment(), Qt::AlignLeft | Qt::AlignLeading);
        EXPECT_EQ(p->teks_area->fontWeight(), QFont::Normal);
        EXPECT_EQ(keys(), p->teks_area);
        QTest::keyClick(keys(), Qt::Key_Escape);
    });
    // The remark is unchanged after Esc, so the words typed behind the choice were not stored
    // either.
    EXPECT_EQ(rtf_plain_text(learner_field("11", 1, "PX_MMO_O_B")), "Parents help");
}

// A word typed and deleted again leaves the remark as it was opened: Esc stores nothing, over a
// stored remark and over an empty one.
TEST_F(RemarksPage, AWordTypedAndDeletedAgainStoresNothing)
{
    // Option 1 is given a remark first and option 4 is left empty, so the loop below covers both a
    // stored remark and one never written.
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, 1);
        QTest::keyClicks(p->teks_area, "Works hard");
        QTest::keyClick(p->teks_area, Qt::Key_Escape);
    });
    const QString memo_file = learner_table_of("11").replace(".dbf", ".dbt");
    for (int option : {1, 4}) {
        SCOPED_TRACE(option);
        const QByteArray memo = test::file_bytes(memo_file);
        const QByteArray table = test::file_bytes(learner_table_of("11"));
        on_remarks_page(b, [option](sk91_opmerkings* p) {
            load(p, option);
            p->teks_area->moveCursor(QTextCursor::End);
            QTest::keyClicks(p->teks_area, " word");
            // Five presses take back exactly what was typed: the space and the four letters of "
            // word".
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(p->teks_area, Qt::Key_Backspace);
            QTest::keyClick(p->teks_area, Qt::Key_Escape);
            EXPECT_FALSE(p->isVisible());
        });
        // Compares bytes, not words: storing the same text again could leave the remark equal and
        // still change the files.
        EXPECT_EQ(test::file_bytes(learner_table_of("11")), table);
        EXPECT_EQ(test::file_bytes(memo_file), memo);
    }
}

// The family has no notes name at first. The first save must make one, write it into the family's
// record and store the text under it in the opmerkings folder.
TEST_F(RemarksPage, FamilyRemarkGoesToTheLearnersOwnFamilyFile)
{
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    // Another family was the last one read: the page must not use it.
    keys::GSN.read(2);
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, family_remark_option);
        EXPECT_EQ(p->teks_area->toPlainText(), "") << "no remarks file yet";
        QTest::keyClicks(p->teks_area, "Family \"remark\"");
        QTest::keyClick(p->teks_area, Qt::Key_Escape);
    });
    // The page showed no text for a family without a file; after the save the record must name
    // one, here beginning with the surname.
    const QString name = stored_notes_name();
    ASSERT_FALSE(name.isEmpty()) << "a notes name was made for the family";
    EXPECT_TRUE(name.startsWith("BOTHA"));
    const QString path = sample_family_folder(2025) + "\\opmerkings\\" + name + ".txt";
    // The file holds one quoted string and a line end. The remark typed has two double quotes of
    // its own, yet the bytes may have two in all, the outer pair, so the inner ones must have been
    // escaped.
    const QByteArray bytes = test::file_bytes(path);
    EXPECT_TRUE(bytes.startsWith("\"{\\rtf")) << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("}\"\r\n"));
    EXPECT_EQ(bytes.count('"'), 2);

    // The escaped quotes must come back as typed. Nothing is changed here, so the page may close
    // without a question.
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, family_remark_option);
        EXPECT_EQ(p->teks_area->toPlainText(), "Family \"remark\"");
        p->close();
    });
    // A remarks file that does not exist reads as an empty remark and not as an error.
    EXPECT_EQ(read_family_remark(path + "-missing"), "");
}

// A save the disk cannot hold keeps the remark the file had, whole, and says why.
TEST_F(RemarksPage, AFamilyRemarkOnAFullDiskLeavesTheOldRemark)
{
    // A first save makes the file; the second is made to fail while it writes.
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, family_remark_option);
        QTest::keyClicks(p->teks_area, "First remark");
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
    });
    const QString path = sample_family_folder(2025) + "\\opmerkings\\" + stored_notes_name() + ".txt";
    const QByteArray before = test::file_bytes(path);
    ASSERT_FALSE(before.isEmpty());
    on_remarks_page(b, [&](sk91_opmerkings* p) {
        load(p, family_remark_option);
        p->teks_area->selectAll();
        QTest::keyClicks(p->teks_area, QString(300, u'x'));
        // The fault is set just before the save and cleared straight after it, so that the disk
        // appears full to this save and not to the rest of the test.
        inject_write_fault({ENOSPC, 0, false, 100});
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        clear_write_fault();
        // The page must stay open with the whole text, as it is now the one place that still holds
        // it.
        EXPECT_TRUE(p->isVisible()) << "nothing says it was saved";
        EXPECT_EQ(p->teks_area->toPlainText(), QString(300, u'x'));
    });
    // Equal bytes show that the failed save neither cut the old file short nor emptied it.
    EXPECT_EQ(test::file_bytes(path), before);
    // One message, naming both the file and the reason.
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].contains(path));
    EXPECT_TRUE(test::dialogs().texts()[0].contains("THE DISK IS FULL"));
}

// ANNA and BEN, each on a workstation of their own, open the same remark; ANNA saves first.
// BEN's save is told which text is stored now: No keeps ANNA's remark stored and his text in
// his page, Yes then stores his.
TEST_F(RemarksPage, ASaveOverARemarkStoredElsewhereSinceItOpenedAsksFirst)
{
    // The family's remarks file has a name and a remark: both pages open the same file.
    const QString notes = sample_family_folder(2025) + "\\opmerkings\\BOTHA7.txt";
    {
        const QString families = sample_family_folder(2025) + "\\Gsn_Cmp_random.txt";
        // The last record is lifted out, given a notes name and put back at the same place with
        // the same size, so no other family's record moves.
        QByteArray file = test::file_bytes(families);
        auto botha = record_from_bytes<family_record>(file.right(sizeof(family_record)));
        botha.notes_name.set(QStringLiteral("BOTHA7"));
        file.replace(file.size() - qsizetype(sizeof(family_record)), sizeof(family_record),
                     record_bytes(botha));
        ASSERT_TRUE(write_file(families, file));
        ASSERT_TRUE(create_folder_path(sample_family_folder(2025) + "\\opmerkings"));
        // Written in the form the page itself uses: the RTF in one pair of quotes, then a line
        // end.
        ASSERT_TRUE(write_file(notes, "\"{\\rtf1 An earlier remark}\"\r\n"));
    }
    // The data root as workstations share it: a network drive, whose tables open shared.
    map_drive(QStringLiteral("F:"), QStringLiteral("."));
    admin_data_path = QStringLiteral("F:\\KORVANDIS\\ADMIN");
    QTemporaryDir runtime;
    // The user name is part of the process's environment, so the old value is kept and put back at
    // the end.
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "BEN");
    // What is stored now, as plain text.
    const auto learner_stored = [&](int option) {
        // Reads the memo field or the family's file, not an open page, so the checks can tell the
        // stored text from BEN's typed text.
        QTextDocument document;
        read_rtf_text(option == family_remark_option ? read_family_remark(notes)
                                                     : learner_field("11", 1, "PD_MEMO"),
                      document);
        return document.toPlainText();
    };
    const auto type_over = [](sk91_opmerkings* p, const char* text) {
        p->teks_area->selectAll();
        QTest::keyClicks(p->teks_area, QString::fromLatin1(text));
    };
    // The same steps for both places a remark can be stored, the memo field and the family's text
    // file, since a change made elsewhere has to be noticed in each.
    for (const int option : {1, family_remark_option}) {
        SCOPED_TRACE(option == 1 ? "learner's general remark" : "family's remark");
        test::other_workstation anna("ANNA", runtime.filePath("ANNA"), [&](test::other_workstation& w) {
            on_remarks_page(show_learner_1001(), [&](sk91_opmerkings* p) {
                load(p, option);
                // Reported after the load and before any typing, so ANNA's page has the remark as
                // it was before either save.
                w.reached();
                type_over(p, "ANNA'S REMARK");
                QTest::mouseClick(p->teks_ok, Qt::LeftButton);
                EXPECT_FALSE(p->isVisible());
            });
        });
        ASSERT_TRUE(anna.await_reached()) << "ANNA's page is open";
        sk91_prg* b = show_learner_1001();
        ASSERT_NE(b, nullptr);
        on_remarks_page(b, [&](sk91_opmerkings* p) {
            // BEN loads before finished() is called. Had he opened the remark after ANNA's save,
            // her text would be what he started from and there would be nothing to ask.
            load(p, option);
            EXPECT_TRUE(anna.finished()) << "ANNA saved";
            type_over(p, "BEN'S REMARK");
            // Clears earlier calls, so the counts of 1 and 2 below belong to BEN's two saves.
            test::dialogs().clear();
            test::dialogs().answer(dialog_answer::no);
            QTest::mouseClick(p->teks_ok, Qt::LeftButton);
            // Must hold before the first call is looked at. A failure here leaves only these
            // steps, and on_remarks_page still ends the page.
            ASSERT_EQ(test::dialogs().calls().size(), 1u);
            const dialog_request& question = test::dialogs().calls()[0];
            EXPECT_EQ(question.text,
                      "ANOTHER WORKSTATION CHANGED THIS REMARK AFTER YOU OPENED IT. THE REMARK NOW "
                      "HOLDS THAT WORKSTATION'S TEXT:\r\n\r\nANNA'S REMARK\r\n\r\n"
                      "MUST YOUR TEXT REPLACE IT?");
            EXPECT_EQ(question.buttons, dialog_buttons::yes_no);
            // With No as the default, pressing Enter without reading cannot replace the other
            // user's text.
            EXPECT_EQ(question.default_answer, dialog_answer::no);
            EXPECT_TRUE(p->isVisible()) << "No: the page stays open";
            EXPECT_EQ(p->teks_area->toPlainText(), "BEN'S REMARK") << "with the typed text";
            EXPECT_EQ(learner_stored(option), "ANNA'S REMARK") << "and ANNA's remark stored";

            // No does not settle the matter: the stored text still differs from what BEN opened,
            // so the second save has to ask again, which makes two calls.
            test::dialogs().answer(dialog_answer::yes);
            QTest::mouseClick(p->teks_ok, Qt::LeftButton);
            EXPECT_EQ(test::dialogs().calls().size(), 2u) << "asked again";
            EXPECT_FALSE(p->isVisible()) << "Yes: saved";
        });
        // A fresh page shows that Yes replaced ANNA's words in storage.
        on_remarks_page(b, [&](sk91_opmerkings* p) {
            load(p, option);
            EXPECT_EQ(p->teks_area->toPlainText(), "BEN'S REMARK");
            p->close();
        });
        test::dialogs().clear();
        // Closes this browser, because the next pass opens another.
        b->close();
    }
    qputenv("USER", user);
}

// ANNA and BEN, each on a workstation of their own, open the family's first remark: no remarks
// file yet, and each page chooses a file name of its own. ANNA saves first. BEN's save finds the
// file the family's record names now and asks as for any remark stored elsewhere; either way the
// family keeps one remarks file, the one its record names.
TEST_F(RemarksPage, AFamilysFirstRemarkSavedElsewhereSinceThePageOpenedIsAskedAbout)
{
    // As in the test before, but here neither page has a file to compare with when it opens; the
    // name itself appears in the family's record only with ANNA's save.
    map_drive(QStringLiteral("F:"), QStringLiteral("."));
    admin_data_path = QStringLiteral("F:\\KORVANDIS\\ADMIN");
    QTemporaryDir runtime;
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "BEN");
    // Many families, so that two pages seldom draw the same number for the name; and two
    // machines draw apart, where this copy of the test process would draw as the test does.
    QByteArray families;
    // The surnames run from FAMILY 1 to FAMILY 300 and the records stay otherwise zeroed; they
    // serve to make the family file longer.
    for (int n = 1; n <= 300; ++n) {
        auto other = zeroed_record<family_record>();
        other.surname.set(QStringLiteral("FAMILY %1").arg(n));
        families += record_bytes(other);
    }
    const QString family_file = sample_family_folder(2025) + "\\Gsn_Cmp_random.txt";
    QByteArray file = test::file_bytes(family_file);
    file.insert(file.size() - qsizetype(sizeof(family_record)), families); // BOTHA stays last
    ASSERT_TRUE(write_file(family_file, file));
    test::other_workstation anna("ANNA", runtime.filePath("ANNA"), [&](test::other_workstation& w) {
        // One number drawn and thrown away moves ANNA's generator on, so that her next draw
        // differs from BEN's.
        QRandomGenerator::global()->generate();
        on_remarks_page(show_learner_1001(), [&](sk91_opmerkings* p) {
            load(p, family_remark_option);
            // Both pages must have loaded before ANNA saves, while the family's record still names
            // no file.
            w.reached();
            QTest::keyClicks(p->teks_area, "ANNA'S REMARK");
            QTest::mouseClick(p->teks_ok, Qt::LeftButton);
            EXPECT_FALSE(p->isVisible());
        });
    });
    ASSERT_TRUE(anna.await_reached()) << "ANNA's page is open";
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    QString annas;
    on_remarks_page(b, [&](sk91_opmerkings* p) {
        load(p, family_remark_option);
        EXPECT_EQ(p->teks_area->toPlainText(), "");
        EXPECT_TRUE(anna.finished()) << "ANNA saved";
        // The name ANNA's save put in the record, read before BEN saves so that it can be compared
        // afterwards.
        annas = stored_notes_name();
        QTest::keyClicks(p->teks_area, "BEN'S REMARK");
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::no);
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        // BEN's page opened empty, yet the question quotes ANNA's words. The save must therefore
        // look at the family's record again and read the file it names now.
        EXPECT_EQ(test::dialogs().texts(),
                  QStringList{"ANOTHER WORKSTATION CHANGED THIS REMARK AFTER YOU OPENED IT. THE REMARK NOW "
                              "HOLDS THAT WORKSTATION'S TEXT:\r\n\r\nANNA'S REMARK\r\n\r\n"
                              "MUST YOUR TEXT REPLACE IT?"});
        EXPECT_TRUE(p->isVisible()) << "No: the page stays open";
        EXPECT_EQ(p->teks_area->toPlainText(), "BEN'S REMARK");
        test::dialogs().answer(dialog_answer::yes);
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        EXPECT_FALSE(p->isVisible()) << "Yes: saved";
    });
    ASSERT_FALSE(annas.isEmpty()) << "ANNA's save named the family's remarks file";
    // BEN's save must use the name already in the record. Putting in a name of its own would leave
    // ANNA's file behind with no record pointing to it.
    EXPECT_EQ(stored_notes_name(), annas) << "the family's record still names that file";
    const QString folder = *host_path(sample_family_folder(2025) + "\\opmerkings");
    // Looks at the folder itself, since a second file that no record names would not show up
    // through the family's record.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{annas + ".txt"}) << "one remarks file";
    QTextDocument document;
    read_rtf_text(read_family_remark(sample_family_folder(2025) + "\\opmerkings\\" + annas + ".txt"),
                  document);
    // The one file holds the text chosen with Yes.
    EXPECT_EQ(document.toPlainText(), "BEN'S REMARK");
    qputenv("USER", user);
}

// Another workstation compacts the family file while the family's page is open, and a deleted
// family before BOTHA goes: the family's first remark is saved, and its name goes into BOTHA's
// record in the new file. Before, the save was refused as made to a replaced file.
TEST_F(RemarksPage, AFamilysFirstRemarkSavedAfterAnotherWorkstationsCompactionReachesTheFamily)
{
    // Checks that a save finds its family again after the record has moved to another place in the
    // file.
    const QString family_file = sample_family_folder(2025) + "\\Gsn_Cmp_random.txt";
    auto gone = zeroed_record<family_record>();
    gone.surname.set(QStringLiteral("GONE"));
    gone.family_mark.set(QStringLiteral("D"));
    // The deleted family goes in front of all the others, so its removal moves every later record,
    // BOTHA's among them, one place forward.
    ASSERT_TRUE(write_file(family_file, record_bytes(gone) + test::file_bytes(family_file)));
    QTemporaryDir runtime;
    test::other_workstation anna("ANNA", runtime.filePath("ANNA"), [&](test::other_workstation& w) {
        w.reached();
        release_all_file_numbers();
        // The compaction is given no folder, so the global path is set first.
        family_data_path = sample_family_folder(2025);
        QStringList kept;
        compact_family_file(kept);
        EXPECT_FALSE(kept.contains(QStringLiteral("GONE"))) << "the deleted family went";
    });
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    // The count before compaction, the deleted family included: file size divided by the size of
    // one record.
    const qsizetype families = test::file_bytes(family_file).size() / qsizetype(sizeof(family_record));
    on_remarks_page(b, [&](sk91_opmerkings* p) {
        load(p, family_remark_option);
        EXPECT_EQ(p->teks_area->toPlainText(), "");
        ASSERT_TRUE(anna.await_reached());
        // Comes after BEN's load, so his page was opened on the old file and saves to the new one.
        EXPECT_TRUE(anna.finished()) << "ANNA compacted the file";
        // One record fewer: the deleted family went and no other.
        EXPECT_EQ(test::file_bytes(family_file).size() / qsizetype(sizeof(family_record)), families - 1);
        QTest::keyClicks(p->teks_area, "BEN'S REMARK");
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        EXPECT_FALSE(p->isVisible()) << "saved";
    });
    // The save must go through without a message.
    EXPECT_TRUE(test::dialogs().texts().isEmpty()) << test::dialogs().texts().join(u'|').toStdString();
    const QString name = stored_notes_name();
    ASSERT_TRUE(name.startsWith("BOTHA")) << name.toStdString();
    QTextDocument document;
    read_rtf_text(read_family_remark(sample_family_folder(2025) + "\\opmerkings\\" + name + ".txt"), document);
    EXPECT_EQ(document.toPlainText(), "BEN'S REMARK");
    const QByteArray file = test::file_bytes(family_file);
    // Counts the records that hold the new name, each adding 1. With n families before, BOTHA was
    // record n and is now n - 1, so a save that kept the old number would miss it. A total of 1,
    // with the name found in the last record above, shows it went to BOTHA alone.
    int named = 0;
    for (qsizetype at = 0; at + qsizetype(sizeof(family_record)) <= file.size(); at += sizeof(family_record))
        named += record_from_bytes<family_record>(file.mid(at, sizeof(family_record))).notes_name.get().trimmed() == name;
    EXPECT_EQ(named, 1) << "no other family's record took the name";
}

// A marks sheet open on another workstation, or a lock left behind, never keeps a remark of
// the learner from being saved.
TEST_F(RemarksPage, ARemarkIsSavedWhileAnotherUserHoldsTheLearner)
{
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    // A lock on this very learner: the identification is the grade and the learner's number, 11
    // and 1001, held by another user for the working year under the type LEARNER.
    lock_entry held = zeroed_record<lock_entry>();
    held.user.set(QStringLiteral("SOMEONE ELSE"));
    held.date = serial_of_date(today());
    held.program.set(QStringLiteral("TAVRO-RUVAVO"));
    held.lock_type.set(QStringLiteral("LEARNER"));
    held.working_year = 2025;
    held.identification.set(QStringLiteral("11:1001"));
    // Replaces the lock file by this single entry, so its bytes can be compared whole afterwards.
    ASSERT_TRUE(write_file(lock_file(), record_bytes(held)));
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, 1);
        QTest::keyClicks(p->teks_area, "Saved all the same");
        QTest::mouseClick(p->teks_ok, Qt::LeftButton);
        EXPECT_FALSE(p->isVisible());
    });
    // No message means that the user is not even told of the lock.
    EXPECT_TRUE(test::dialogs().texts().isEmpty()) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(learner_field("11", 1, "PD_MEMO").contains("Saved all the same"));
    // The other user's lock stays as it was, and the save leaves no entry of its own behind.
    EXPECT_EQ(test::file_bytes(lock_file()), record_bytes(held));
}

// Presses the tools on an empty remark and reads the format at the cursor after each, so a tool
// that resets or follows another one shows up.
TEST_F(RemarksPage, StyleButtonsKeepTheirOwnState)
{
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    on_remarks_page(b, [](sk91_opmerkings* p) {
        load(p, 2);
        // Three presses give on, off and on again. Bold is left on deliberately, for the check
        // that italic does not switch it off.
        for (bool expected : {true, false, true}) {
            QTest::mouseClick(p->rtf_bold, Qt::LeftButton);
            EXPECT_EQ(p->teks_area->fontWeight() == QFont::Bold, expected);
        }
        QTest::mouseClick(p->rtf_italics, Qt::LeftButton);
        EXPECT_TRUE(p->teks_area->fontItalic());
        EXPECT_EQ(p->teks_area->fontWeight(), QFont::Bold) << "each button its own state";
        QTest::mouseClick(p->rtf_underline, Qt::LeftButton);
        EXPECT_TRUE(p->teks_area->fontUnderline());
        // The tools hand the focus back, so the user can go on typing without clicking in the
        // text.
        EXPECT_TRUE(p->teks_area->hasFocus());

        QTest::mouseClick(p->teks_datum, Qt::LeftButton);
        // The remark was empty, so the inserted date is its whole text.
        EXPECT_EQ(p->teks_area->toPlainText(), "2026.03.02");
        QTest::mouseClick(p->teks_bullet, Qt::LeftButton);
        // currentList() is null unless the cursor stands in a list, so this shows that the bullet
        // tool made one.
        EXPECT_NE(p->teks_area->textCursor().currentList(), nullptr);
    });
}

// A passer-by at the idle lock over a remarks page with typed work closes the lock as the window
// system does (Alt+F4, the window manager's close), types and presses Esc, which on the page
// stores the remark: the lock stays, the remark file is as it was, and the password gives the
// page back with its user's words alone. Twice, in English and in Afrikaans.
TEST_F(RemarksPage, APasserByAtTheIdleLockChangesNoRemark)
{
    // The main menu is unlocked first, and the remarks page is then opened from a browser, so the
    // lock has to cover a modal page as well.
    startup frame;
    ASSERT_NE(unlocked_main_menu(frame), nullptr);
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    const QString memo_file = learner_table_of("11").replace(".dbf", ".dbt");
    const bool x11 = QGuiApplication::platformName() == u"xcb";
    on_remarks_page(b, [&](sk91_opmerkings* p) {
        load(p, 1);
        p->teks_area->moveCursor(QTextCursor::End);
        // These words stay unsaved through both passes of the loop; losing or storing them is what
        // the checks below look for.
        QTest::keyClicks(p->teks_area, " Needs glasses");
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
            ui_language_afrikaans = afrikaans;
            const QByteArray memo = test::file_bytes(memo_file);
            const QByteArray table = test::file_bytes(learner_table_of("11"));
            // The idle time starts from zero before the limit drops to 0.3 seconds. The lock then
            // comes by itself, and the wait allows it 10 seconds.
            set_idle_clock({});
            reset_idle_clock();
            idle_timeout_seconds = 0.3;
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame.is_locked(); }, 10000));
            // A QPointer turns null when its object is deleted, so a lock screen destroyed by the
            // close is noticed below and not used afterwards.
            QPointer<idle_lock_screen> screen = frame.lock_screen();
            ASSERT_FALSE(screen.isNull());
            EXPECT_EQ(screen->ww_teks->text(), afrikaans ? "WAGWOORD" : "PASSWORD");
            QTest::qWait(x11 ? 300 : 10);

            // On X11 the close and the keys go through the display and land wherever it sends
            // them. Elsewhere the close is given directly and must be refused, which is what false
            // means here.
            if (x11) {
                test::send_close_message(screen);
                if (test::window_manager_runs()) {
                    EXPECT_TRUE(test::act_on_display({"key", "alt+F4"}));
                }
                QTest::qWait(300);
                EXPECT_TRUE(test::act_on_display({"type", "--delay", "5", " PASSERBY"}));
                EXPECT_TRUE(test::act_on_display({"key", "Escape"}));
                QTest::qWait(300);
            } else {
                EXPECT_FALSE(test::close_from_window_system(screen));
            }
            // Sent straight to the editor behind the lock, past the display's focus. Even keys
            // that reach the page must neither change its text nor, with Esc, store it.
            QTest::keyClicks(p->teks_area, " PASSERBY");
            QTest::keyClick(p->teks_area, Qt::Key_Escape);
            QTest::qWait(x11 ? 300 : 10);

            EXPECT_TRUE(frame.is_locked());
            ASSERT_FALSE(screen.isNull());
            EXPECT_TRUE(screen->isVisible());
            EXPECT_TRUE(p->isVisible());
            // Esc on the unlocked page would have written " Needs glasses" to these files, so
            // unchanged bytes show that it did nothing.
            EXPECT_EQ(test::file_bytes(memo_file), memo) << "the remark is stored";
            EXPECT_EQ(test::file_bytes(learner_table_of("11")), table);

            // The passer-by's letters may have landed in the password box, so it is emptied before
            // the password is typed.
            screen->ww_data->clear();
            QTest::keyClicks(screen->ww_data, QStringLiteral("tulco"));
            QTest::keyClick(screen->ww_data, Qt::Key_Return);
            EXPECT_FALSE(frame.is_locked());
            EXPECT_TRUE(p->isVisible());
            // The user's words still end the text and the passer-by's are nowhere in it; the
            // second pass then starts from the same unsaved text.
            EXPECT_TRUE(p->teks_area->toPlainText().endsWith(" Needs glasses"));
            EXPECT_FALSE(p->teks_area->toPlainText().contains("PASSERBY"));
        }
        ui_language_afrikaans = false;
        // A long limit again, so the lock does not come back while the page is being closed.
        idle_timeout_seconds = 3600;
    });
    // Set back here as well, because a failed ASSERT in the steps returns from them before their
    // own reset, and the language is a global that later tests share.
    ui_language_afrikaans = false;
}

// Each tool shows a picture of what it does, no letters, and says what it does in the language.
TEST_F(RemarksPage, ToolsShowPicturesAndTipsInTheLanguage)
{
    // Lists the tips in the order in which the tools are visited below; the two lists are compared
    // whole, so a new tool needs its place in all three.
    const struct {
        bool afrikaans;
        QStringList tips;
    } cases[] = {
        {false,
         {"Font", "Bold", "Underline", "Italic", "Align left", "Centre", "Align right", "Bullets", "Today's date"}},
        {true,
         {"Lettertipe", "Vetdruk", "Onderstreep", "Kursief", "Links belyn", "Sentreer", "Regs belyn", "Kolpunte",
          "Vandag se datum"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = c.afrikaans;
        // The page is built without a browser, and Form_Load is called by hand because nothing
        // opens it here. The language is set before that, as each page is made anew for its
        // language.
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        sk91_opmerkings page(ppl_dta);
        page.Form_Load(QStringLiteral("1001"));
        QStringList tips;
        for (const QPushButton* tool : {page.rtf_font, page.rtf_bold, page.rtf_underline, page.rtf_italics,
                                        page.teks_links, page.teks_middel, page.teks_regs, page.teks_bullet,
                                        page.teks_datum}) {
            // A caption would be the letters the pictures replace, and the object's name in the
            // message tells which tool failed.
            EXPECT_TRUE(tool->text().isEmpty()) << tool->objectName().toStdString();
            EXPECT_FALSE(tool->icon().isNull()) << tool->objectName().toStdString();
            tips << tool->toolTip();
        }
        EXPECT_EQ(tips, c.tips);
    }
    // Puts the global language back to English for the tests that follow.
    ui_language_afrikaans = false;
}

} // namespace
