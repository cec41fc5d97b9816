/*
 * Drives the transfer card options dialog with simulated mouse and key events and checks its
 * fields, the options file it saves and the letterhead and calendar windows it opens. The dialog
 * takes its state from globals such as the interface language, the working grade and the fixed
 * date, and from files under the sample school paths, so a test sets these first and then loads
 * the dialog. What was saved is checked by reading the file's bytes or by loading a second dialog.
 * Modal windows block the click that opens them, so their steps are queued before that click.
 */
#include "common/printing/form_options_file.h"
#include "common/printing/letterhead_settings.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/leaver_documents/letterhead_chooser.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "tests/leaver_documents/leaver_test.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tavro;

namespace {

class TransferCardOptions : public test::suite_test {
protected:
    // The language, the letterhead name and the fixed date are globals that outlive a test, so
    // they are put back here before a test changes them. Grade 11 on 4 May 2026 is the starting
    // point that later expectations rest on, such as a grade passed of 10.
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("11"));
        ui_language_afrikaans = false;
        reset_letter_state();
        set_fixed_today(QDate(2026, 5, 4));
        // The order of the two records matters: the chooser tests expect two rows, with BRIEF1 at
        // row 0 and OFFICIAL1 at row 1.
        ASSERT_TRUE(write_file(join_suite_path(general_data_path, QStringLiteral("brf_hoof.txt")),
                               "\"BRIEF1\",0,0,0,0,#FALSE#,#FALSE#,#FALSE#,\"L\",\"M\"\r\n"
                               "\"OFFICIAL1\",10,10,5,5,#TRUE#,#TRUE#,#FALSE#,\"L\",\"M\"\r\n"));
    }

    // Form_Load fills the fields from the globals and the options file as they stand at the call,
    // so anything a test wants the dialog to see must be set before this. The caller owns the
    // dialog, and several may be alive at once.
    std::unique_ptr<sk125_d1_opsie5> load()
    {
        auto dialog = std::make_unique<sk125_d1_opsie5>();
        dialog->Form_Load();
        dialog->show();
        return dialog;
    }

    static void click(QWidget* box)
    {
        // A QPlainTextEdit is a scroll area whose mouse events arrive at its viewport, so a click
        // sent to the outer widget would miss the text box's handling.
        if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            box = text->viewport();
        QTest::mouseClick(box, Qt::LeftButton);
    }

    // Runs the steps on the modal window of the type once it shows.
    template <typename Window> static void when_shown(std::function<void(Window&)> steps, bool& shown)
    {
        // Call this before the click that opens the window: the click does not return while the
        // modal window runs, and it is that window's own event loop that fires the timer. The
        // steps must therefore close the window, or the click stays blocked. The flag is held by
        // reference and has to outlive the timer.
        QTimer::singleShot(0, [steps = std::move(steps), &shown] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            // With no modal window, or one of another type, the steps are skipped and the flag
            // stays false, which the caller's check on it then reports.
            if (!window)
                return;
            shown = true;
            steps(*window);
        });
    }
};

TEST_F(TransferCardOptions, GradePassedFollowsTheMonth)
{
    struct month_case {
        QDate day;
        const char* grade;
        const char* passed;
        const char* year;
    };
    // The first two rows sit on either side of the change on 1 November: on 31 October grade 10
    // has passed 9 in 2025, and a day later it has passed 10 in 2026. Grade R counts as 0, so in
    // March the grade passed is 0 - 1 = -1.
    const month_case cases[] = {
        {QDate(2026, 10, 31), "10", "9", "2025"},
        {QDate(2026, 11, 1), "10", "10", "2026"},
        {QDate(2026, 3, 2), "R", "-1", "2025"},
    };
    for (const month_case& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        set_fixed_today(c.day);
        // The grade and the date must both be in place before the load, because that is when the
        // grade passed and its year are worked out.
        working_grade = QString::fromLatin1(c.grade);
        auto dialog = load();
        EXPECT_EQ(dialog->field(2), c.passed);
        EXPECT_EQ(dialog->field(0), c.year);
        EXPECT_EQ(dialog->field(1), c.day.toString(QStringLiteral("yyyy.MM.dd")));
    }
}

// Labels 4 and 6 carry the same caption in the two languages and trade places with the interface,
// so the box at index 4 is always the one in the user's own language. The language is read at the
// load, hence a second dialog after the switch.
TEST_F(TransferCardOptions, CaptionsFollowTheInterfaceLanguage)
{
    auto english = load();
    EXPECT_EQ(english->windowTitle(), "TRANSFER CARD OPTIONS");
    EXPECT_EQ(english->ps_teks[4]->text(), "REASON FOR LEAVING SCHOOL");
    EXPECT_EQ(english->ps_teks[6]->text(), "REDE VIR SKOOLVERLATING");
    ui_language_afrikaans = true;
    auto afrikaans = load();
    EXPECT_EQ(afrikaans->windowTitle(), "OORPLASINGSKAART OPSIES");
    EXPECT_EQ(afrikaans->ps_teks[4]->text(), "REDE VIR SKOOLVERLATING");
    EXPECT_EQ(afrikaans->ps_teks[6]->text(), "REASON FOR LEAVING SCHOOL");
    EXPECT_EQ(afrikaans->druk_punte->text(), "DRUK SIKLUSPUNTE");
}

TEST_F(TransferCardOptions, OkSavesTheOptionsAndTheNextLoadRestoresThem)
{
    auto dialog = load();
    dialog->set_field(3, QStringLiteral("OFFICIAL1"));
    dialog->set_field(4, QStringLiteral("MOVED\nTO DURBAN"));
    dialog->set_field(9, QStringLiteral("FEES PAID"));
    // This edit is there to be lost: for grade 11 in May the next load works out 10 again,
    // whatever was typed, while the letterhead, the texts and the check box come back from the
    // file.
    dialog->set_field(2, QStringLiteral("NINE"));
    dialog->druk_gesins->setChecked(true);
    QTest::mouseClick(dialog->or_ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(letterhead_name, "OFFICIAL1");
    EXPECT_TRUE(file_exists(
        join_suite_path(grade_year_path, QStringLiteral("opsies\\sk125_d1_opsie5_opsies_v2.txt"))));

    // A second dialog is needed to prove the round trip, since the first one still holds the
    // values in its own widgets.
    auto again = load();
    EXPECT_EQ(again->field(3), "OFFICIAL1");
    EXPECT_EQ(again->field(4), "MOVED\nTO DURBAN");
    EXPECT_EQ(again->field(9), "FEES PAID");
    EXPECT_EQ(again->field(2), "10") << "the grade passed is worked out at every load";
    EXPECT_TRUE(again->druk_gesins->isChecked());
    EXPECT_FALSE(again->druk_punte->isChecked());

    // A letterhead that the file no longer names is dropped at the load.
    again->set_field(3, QStringLiteral("GONE"));
    QTest::mouseClick(again->or_ok, Qt::LeftButton);
    EXPECT_EQ(load()->field(3), "");
}

// Options saved before the file noted its language: each pair of texts is read once, by its own
// words, the same in either interface: the reason typed in an Afrikaans session, the items in an
// English one, and the fees message and a pair of words of neither language as the file was
// laid out then, Afrikaans first.
TEST_F(TransferCardOptions, EachPairOfAnUnnotedFileFindsTheLabelsOfItsLanguage)
{
    const auto text = [](const char* t) { return value(QString::fromLatin1(t)); };
    const struct {
        const char* label;
        const char* file[6];      // ps_data 4 to 9 as the file lays them out
        const char* afrikaans[3]; // the reason, the items and the fees message in Afrikaans
        const char* english[3];
    } files[] = {
        {"texts of both languages",
         {"DIE GESIN TREK NA DIE KAAP", "THE LIBRARY BOOKS", "THE FAMILY MOVES TO THE CAPE",
          "DIE BIBLIOTEEKBOEKE", "SKOOLGELD BETAAL", "FEES PAID"},
         {"DIE GESIN TREK NA DIE KAAP", "DIE BIBLIOTEEKBOEKE", "SKOOLGELD BETAAL"},
         {"THE FAMILY MOVES TO THE CAPE", "THE LIBRARY BOOKS", "FEES PAID"}},
        {"an English session's texts",
         {"MOVED AWAY", "BOOKS", "VERHUIS", "BOEKE", "FEES PAID", "SKOOLGELD BETAAL"},
         {"VERHUIS", "BOEKE", "SKOOLGELD BETAAL"},
         {"MOVED AWAY", "BOOKS", "FEES PAID"}},
        {"words that tell nothing",
         {"ZAMBIE", "R250", "VERTREK X", "R350", "-", "--"},
         {"ZAMBIE", "R250", "-"},
         {"VERTREK X", "R350", "--"}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.label);
        std::vector<saved_control> lines;
        // Positions 0 to 5 become ps_data 4 to 9, so the reason is at 4 and 6, the items at 5 and
        // 7 and the fees message at 8 and 9. No language record is written, which leaves the load
        // only the words to go by.
        for (int i = 0; i < 6; ++i)
            lines.push_back({QStringLiteral("ps_data"), 4 + i, text(f.file[i])});
        ASSERT_TRUE(write_form_options(QStringLiteral("sk125_d1_opsie5"), lines));
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(afrikaans ? "Afrikaans interface" : "English interface");
            ui_language_afrikaans = afrikaans;
            auto dialog = load();
            // In the first case the English interface must show THE FAMILY MOVES TO THE CAPE in
            // box 4 although the file has it at 6, while THE LIBRARY BOOKS stays at 5. One pair is
            // swapped and its neighbour is not, so a single decision for the whole file would
            // fail.
            const int upper[] = {4, 5, 8}; // labelled in the interface's language
            const int lower[] = {6, 7, 9};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(dialog->field(upper[i]),
                          QString::fromLatin1(afrikaans ? f.afrikaans[i] : f.english[i]));
                EXPECT_EQ(dialog->field(lower[i]),
                          QString::fromLatin1(afrikaans ? f.english[i] : f.afrikaans[i]));
            }
        }
    }
}

// OK and Esc store only what the user changed: opened in either language and left without a
// change, a noted and an unnoted file keep their bytes; a change goes into the box of its
// language, and an unnoted file is then noted, its other pairs laid out Afrikaans first with
// their texts as they were.
TEST_F(TransferCardOptions, ConfirmingStoresOnlyWhatTheUserChanged)
{
    const QString file =
        join_suite_path(grade_year_path, QStringLiteral("opsies\\sk125_d1_opsie5_opsies_v2.txt"));
    const auto text = [](const char* t) { return value(QString::fromLatin1(t)); };
    // The two pairs are laid out in opposite orders: the reason has Afrikaans first, the items
    // have English first. The old date and the mixed case would show up as changed bytes if a
    // load's own values or capitals were written back.
    const auto write_unnoted = [&] {
        ASSERT_TRUE(write_form_options(QStringLiteral("sk125_d1_opsie5"),
                                       {{QStringLiteral("ps_data"), 1, text("2020.01.01")},
                                        {QStringLiteral("ps_data"), 4, text("Verhuis")},
                                        {QStringLiteral("ps_data"), 5, text("THE BOOKS")},
                                        {QStringLiteral("ps_data"), 6, text("Moved away")},
                                        {QStringLiteral("ps_data"), 7, text("DIE BOEKE")}}));
    };
    write_unnoted();
    const QByteArray unnoted = *read_file(file);
    ui_language_afrikaans = true;
    {
        auto dialog = load();
        // In the Afrikaans interface box 9 is the English fees message. This is the one change
        // made, and the bytes saved after it serve as the noted file in the rest of the test.
        dialog->set_field(9, QStringLiteral("FEES PAID"));
        QTest::mouseClick(dialog->or_ok, Qt::LeftButton);
    }
    const QByteArray noted = *read_file(file);
    for (const bool afrikaans : {false, true}) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(afrikaans ? "Afrikaans" : "English") + (escape ? ", Esc" : ", OK"));
            for (const QByteArray& stored : {unnoted, noted}) {
                // The file is put back before each round, so a round that wrote something cannot
                // spoil the next one. The date makes this a real test: the load puts 2026.05.04 in
                // the box while the file says 2020.01.01, and the file must still win.
                ASSERT_TRUE(write_file(file, stored));
                ui_language_afrikaans = afrikaans;
                auto dialog = load();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
                // A box looked into and left.
                QTest::mouseClick(dialog->ps_data[4], Qt::LeftButton);
                if (escape)
                    QTest::keyClick(dialog.get(), Qt::Key_Escape);
                else
                    QTest::mouseClick(dialog->or_ok, Qt::LeftButton);
                EXPECT_FALSE(dialog->isVisible());
                EXPECT_EQ(*read_file(file), stored);
            }
        }
    }

    // The change made in the Afrikaans session: the fees message under its English label, the
    // other pairs in the layout the note now tells.
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "read in Afrikaans" : "read in English");
        ASSERT_TRUE(write_file(file, noted));
        ui_language_afrikaans = afrikaans;
        auto dialog = load();
        // The Afrikaans reason and items are in the upper boxes 4 and 5 in the Afrikaans interface
        // and in 6 and 7 in the English one. The fees text is English, so it goes the other way,
        // to 9 or 8.
        const int reason = afrikaans ? 4 : 6, items = afrikaans ? 5 : 7, fees = afrikaans ? 9 : 8;
        EXPECT_EQ(dialog->field(reason), "Verhuis");
        EXPECT_EQ(dialog->field(items), "DIE BOEKE");
        EXPECT_EQ(dialog->field(fees), "FEES PAID");
        EXPECT_EQ(dialog->field(afrikaans ? 6 : 4), "Moved away");
    }
    EXPECT_TRUE(noted.contains("\"2020.01.01\"")) << "the date the load set today is no change of the user's";
    EXPECT_TRUE(noted.contains("\"opsie_taal\",-1,\"A\""));
}

TEST_F(TransferCardOptions, TabLeavesTheReasonBoxAndNoTabIsStored)
{
    auto dialog = load();
    // Keyboard focus only moves between widgets of an active window, so the focus checks below
    // would mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QWidget* reason = dialog->ps_data[4];
    dialog->set_field(4, QString());
    reason->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(reason, QStringLiteral("MOVED TO CAPE TOWN"));
    // A QPlainTextEdit inserts a tab character by default, so the dialog has to make Tab move the
    // focus instead. Shift+Tab coming back to the box shows that the two keys follow the same
    // order.
    QTest::keyClick(reason, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, reason);
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), reason);
    EXPECT_EQ(dialog->field(4), "MOVED TO CAPE TOWN");

    QTest::mouseClick(dialog->or_ok, Qt::LeftButton);
    const auto stored =
        read_file(join_suite_path(grade_year_path, QStringLiteral("opsies\\sk125_d1_opsie5_opsies_v2.txt")));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->contains("MOVED TO CAPE TOWN"));
    EXPECT_FALSE(stored->contains('\t'));
}

TEST_F(TransferCardOptions, LetterheadBoxOpensTheChooser)
{
    auto dialog = load();
    bool shown = false;
    when_shown<letterhead_chooser>(
        [](letterhead_chooser& chooser) {
            EXPECT_EQ(chooser.briefhoof_keuse->count(), 2);
            chooser.briefhoof_keuse->setCurrentRow(1);
            QTest::mouseClick(chooser.kies_ok, Qt::LeftButton);
        },
        shown);
    click(dialog->ps_data[3]);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->field(3), "OFFICIAL1");
    EXPECT_EQ(letterhead_name, "OFFICIAL1");

    // The flag stays true from the previous opening, so it is cleared before each new one;
    // otherwise a chooser that never opened would pass unnoticed.
    shown = false;
    when_shown<letterhead_chooser>(
        [](letterhead_chooser& chooser) {
            // The highlight is moved to BRIEF1 before cancelling, so the check fails if the
            // highlighted row is taken over without OK.
            chooser.briefhoof_keuse->setCurrentRow(0);
            QTest::mouseClick(chooser.kies_stop, Qt::LeftButton);
        },
        shown);
    click(dialog->ps_data[3]);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->field(3), "OFFICIAL1") << "Cancel leaves the letterhead";

    // The keys alone: an arrow to the other letterhead, Enter to choose it.
    shown = false;
    when_shown<letterhead_chooser>(
        [](letterhead_chooser& chooser) {
            // The box still names OFFICIAL1 after the cancel, so the chooser opens on row 1 and a
            // single Up reaches BRIEF1 at row 0.
            ASSERT_EQ(chooser.briefhoof_keuse->currentRow(), 1);
            QTest::keyClick(chooser.briefhoof_keuse, Qt::Key_Up);
            QTest::keyClick(chooser.briefhoof_keuse, Qt::Key_Return);
            EXPECT_FALSE(chooser.isVisible()) << "Enter chose nothing";
            if (chooser.isVisible())
                chooser.reject(); // a failed step leaves no chooser waiting
        },
        shown);
    click(dialog->ps_data[3]);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->field(3), "BRIEF1") << "Enter chooses the highlighted letterhead";
}

// The chooser opens on the letterhead the box names, so OK without a look keeps it, and Esc
// leaves the box as it was whatever another document's options last chose.
TEST_F(TransferCardOptions, LetterheadChooserOpensOnTheLetterheadInUse)
{
    auto dialog = load();
    for (const char* in_use : {"OFFICIAL1", "BRIEF1"}) {
        SCOPED_TRACE(in_use);
        dialog->set_field(3, QString::fromLatin1(in_use));
        // The global is given a name that differs from the box and is in no record, so the right
        // row can only be highlighted if the chooser is opened from the box's own text.
        letterhead_name = QStringLiteral("ANOTHER DOCUMENT'S");
        bool shown = false;
        when_shown<letterhead_chooser>(
            [&](letterhead_chooser& chooser) {
                const QListWidgetItem* current = chooser.briefhoof_keuse->currentItem();
                EXPECT_EQ(current ? current->text() : QString(), in_use);
                QTest::mouseClick(chooser.kies_ok, Qt::LeftButton);
            },
            shown);
        click(dialog->ps_data[3]);
        EXPECT_TRUE(shown);
        EXPECT_EQ(dialog->field(3), in_use);

        letterhead_name = QStringLiteral("ANOTHER DOCUMENT'S");
        when_shown<letterhead_chooser>(
            [](letterhead_chooser& chooser) { QTest::keyClick(&chooser, Qt::Key_Escape); }, shown);
        click(dialog->ps_data[3]);
        EXPECT_EQ(dialog->field(3), in_use) << "Esc leaves the box as it was";
    }
}

TEST_F(TransferCardOptions, LeavingDateChangesOnlyOnAPick)
{
    auto dialog = load();
    // The calendar's global starts with a stale date that no check expects: if the dialog copied
    // it after a close without a pick, box 1 would read 2020.01.01 instead of staying empty.
    calendar_date = QStringLiteral("2020.01.01");
    dialog->set_field(1, QString());
    bool shown = false;
    when_shown<sk0_calendar>(
        [](sk0_calendar& calendar) {
            EXPECT_EQ(calendar.MonthView1->selectedDate(), QDate(2026, 5, 4)) << "an empty date shows today";
            calendar.close();
        },
        shown);
    click(dialog->ps_data[1]);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->field(1), "") << "closed without a pick";

    dialog->set_field(1, QStringLiteral("2026.06.30"));
    shown = false;
    when_shown<sk0_calendar>(
        [](sk0_calendar& calendar) {
            EXPECT_EQ(calendar.MonthView1->selectedDate(), QDate(2026, 6, 30));
            calendar.close();
        },
        shown);
    click(dialog->ps_data[1]);
    EXPECT_EQ(dialog->field(1), "2026.06.30");

    shown = false;
    when_shown<sk0_calendar>(
        [](sk0_calendar& calendar) {
            calendar.MonthView1->setSelectedDate(QDate(2026, 7, 15));
            // Setting the selected date in code does not emit clicked, so the signal is raised by
            // hand to stand for the user's pick. The pick also has to close the calendar, as no
            // other step here does.
            Q_EMIT calendar.MonthView1->clicked(QDate(2026, 7, 15));
        },
        shown);
    click(dialog->ps_data[1]);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->field(1), "2026.07.15");
}

TEST_F(TransferCardOptions, TextsAreTypedInCapitals)
{
    auto dialog = load();
    dialog->set_field(4, QString());
    // The cast relies on box 4 being a QPlainTextEdit; the type is not checked at run time.
    auto* reason = static_cast<QPlainTextEdit*>(dialog->ps_data[4]);
    reason->setFocus();
    QTest::keyClicks(reason, QStringLiteral("rede 1, "));
    // The é is sent as the event's text with no key code. It is expected back in lower case while
    // r, e and d are raised, so the capitals cover the plain letters here and not accented ones,
    // as a full upper-casing of the string would.
    QTest::sendKeyEvent(QTest::Click, reason, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    EXPECT_EQ(dialog->field(4), QStringLiteral("REDE 1, é"));
}

} // namespace
