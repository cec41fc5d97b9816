/*
 * Checks the release form's options dialog and the printed form, mostly by looking up recorded
 * printer calls. Options are set on the shared dialog first, learners are then printed, and
 * labels, values and frame lines are found again by their text or position. Several languages meet
 * on one form, so the tests set the interface language and the learner's language apart. The last
 * test fills the form past one page and follows its frame across the break.
 */
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/letter_lines.h"
#include "ruvavo/leaver_documents/release_form.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie7.h"
#include "tests/leaver_documents/leaver_test.h"
#include "tests/support/golden.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavro;

namespace {

// Fixture with two lookups into the recorded calls: the value beside a label, and the place where
// a text was printed.
class ReleaseForm : public test::letter_test<sk125_d1_opsie7> {
protected:
    // The text printed after the label, on its line.
    static QString value_of(const QString& label)
    {
        // Relies on the value being printed straight after its label. A label that was not printed
        // gives an empty string, and so does one with nothing after it.
        const QStringList t = texts();
        const qsizetype i = t.indexOf(label);
        return i < 0 ? QString() : t.value(i + 1);
    }

    // The x at which the text was printed first, in twips.
    static double x_of(const QString& text)
    {
        // The printed text is the second quoted part of the call: split at the quotes, part 1 is
        // the first string and part 3 the second. The x is the second word of the call. A text
        // that was not printed gives -1, which no expected column equals.
        for (const QString& call : calls_of(QStringLiteral("text")))
            if (call.section(u'"', 3, 3) == text)
                return call.section(u' ', 1, 1).toDouble();
        return -1;
    }
};

TEST_F(ReleaseForm, DialogOpensWithTodayAndKeepsItsLetterhead)
{
    auto dialog = load();
    EXPECT_EQ(dialog->windowTitle(), "RELEASE FORM OPTIONS");
    EXPECT_EQ(dialog->ontslag_items->count(), 9);
    EXPECT_EQ(dialog->ontslag_items->item(1)->text(), "SCHOOL FEES PAID");
    dialog->or_data[1]->setText(QStringLiteral("2026.12.01"));
    dialog->or_data[2]->setText(QStringLiteral("brief1"));
    dialog->ontslag_items->set_ticked(0, true);
    QTest::mouseClick(dialog->ontslag_ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(letterhead_name, "brief1") << "typed freely, taken as it stands";

    dialog->or_data[2]->setText(QStringLiteral("BRIEF1"));
    QTest::mouseClick(dialog->ontslag_ok, Qt::LeftButton);
    // Set before the load, because the item texts are put in then. The date and the ticks start
    // afresh with the load, while the letterhead carries over from the last OK.
    ui_language_afrikaans = true;
    auto again = load();
    EXPECT_EQ(again->or_data[1]->text(), "2026.11.20") << "every load puts today's date in";
    EXPECT_EQ(again->or_data[2]->text(), "BRIEF1");
    EXPECT_EQ(again->ontslag_items->ticked_count(), 0);
    EXPECT_EQ(again->ontslag_items->item(1)->text(), "SKOOLFONDS BETAAL");
}

TEST_F(ReleaseForm, EnglishLearnerUnderTheAfrikaansInterface)
{
    ui_language_afrikaans = true;
    letterhead_name = QStringLiteral("BRIEF1"); // offsets 0
    ASSERT_NE(open_form(7), nullptr);
    ASSERT_FALSE(m_form->store.skool_lys[0].isEmpty());
    // The two lists run side by side, code and name under the same index. The learner is given the
    // code, and the form has to print the name.
    const QString code = m_form->store.skool_lys[0].value(0);
    const QString school = m_form->store.skool_lys[1].value(0);
    change_learner(2, [&code](dbase_table& t) { t.set_field(u"PD_SKOOL", code); });
    write_subjects(1003, {{QStringLiteral("WIS"), {}}, {QStringLiteral("ENG"), {}}});
    sk125_d1_opsie7& o = release_form_options();
    o.or_data[1]->setText(QStringLiteral("2026.11.30"));
    o.ontslag_items->set_ticked(1, true);
    o.ontslag_items->set_ticked(7, true);
    print_ticked({1003});
    EXPECT_TRUE(
        test::matches_golden(test::printed().text(), QStringLiteral("leaver_documents/release_form.txt")));
    // The date typed in the options is followed by the school that the learner's code leads to.
    EXPECT_EQ(value_of(QStringLiteral("LEFT SCHOOL ON")), QStringLiteral("2026.11.30  TO  ") + school);
    EXPECT_EQ(value_of(QStringLiteral("COURSE")), "CAPS");
    EXPECT_EQ(value_of(QStringLiteral("LANGUAGE MEDIUM")), "ENGLISH");
    EXPECT_EQ(value_of(QStringLiteral("SKOOLFONDS BETAAL")), QString(30, u'_'))
        << "criteria in the interface's language";
    // A row whose label is itself a line of 28 underscores gets the same value of 30 underscores
    // as the named rows.
    EXPECT_EQ(value_of(QString(28, u'_')), QString(30, u'_'));
    EXPECT_EQ(value_of(QStringLiteral("MATHEMATICS")), QString(30, u'_'));
    EXPECT_TRUE(texts().contains(QStringLiteral("RELEASE FORM")));
    // Labels at column 3, values at 33, the divider at 29.
    EXPECT_EQ(x_of(QStringLiteral("COURSE")), 240);
    EXPECT_EQ(x_of(QStringLiteral("CAPS")), 3840);
    EXPECT_EQ(calls_of(QStringLiteral("line")).filter(QStringLiteral("line 3480 ")).size(), 1);
}

TEST_F(ReleaseForm, EmptyLanguageAfterAnAfrikaansLearner)
{
    ASSERT_NE(open_form(7), nullptr);
    // Row 1 is learner 1002. Its form keeps the Afrikaans of 1001 before it, so both forms are
    // headed ONTSLAGVORM, but the language printed as its value is ENGLISH.
    change_learner(1, [](dbase_table& t) { t.set_field(u"PD_TAAL", QString()); });
    // Called for its effect: the options must be loaded before the forms are printed, and their
    // defaults will do.
    release_form_options();
    print_ticked({1001, 1002});
    EXPECT_EQ(count_of(QStringLiteral("ONTSLAGVORM")), 2);
    EXPECT_EQ(count_of(QStringLiteral("AFRIKAANS")), 1);
    EXPECT_EQ(count_of(QStringLiteral("ENGLISH")), 1);
    EXPECT_EQ(count_of(QStringLiteral("MR A B SMITH (HOOF/ADJUNKHOOF)")), 2);
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"PRINTING COMPLETE (2 pages)"}));
}

TEST_F(ReleaseForm, LongFormGoesOnOverAPageWithItsFrameClosedAtTheFoot)
{
    letterhead_name = QStringLiteral("BRIEF1");
    ASSERT_NE(open_form(7), nullptr);
    QList<subject_marks> subjects;
    // Code, two names and total go into four parallel lists of the store, one entry each per
    // subject, so an index means the same subject in all of them. Numbers are padded to two
    // digits: 1 gives S01 and SUBJECT 01.
    for (int i = 1; i <= 30; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
        subjects.append({u'S' + n, {}});
        // The grade's subject list names them.
        m_form->store.vak_afk << u'S' + n;
        m_form->store.vak_name << QStringLiteral("VAK ") + n;
        m_form->store.sbj_name << QStringLiteral("SUBJECT ") + n;
        m_form->store.vak_tot << QStringLiteral("100");
    }
    write_subjects(1003, subjects);
    sk125_d1_opsie7& o = release_form_options();
    for (int row = 0; row < o.ontslag_items->count(); ++row)
        o.ontslag_items->set_ticked(row, true);
    // With this variable set, the form is written to a PDF for looking at. The recording printer
    // then receives nothing, so the test returns before its checks.
    const QString pdf = qEnvironmentVariable("TAVRO_LEAVER_PDF");
    if (!pdf.isEmpty())
        current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    print_ticked({1003});
    if (!pdf.isEmpty())
        return;
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(count_of(QStringLiteral("SUBJECT %1").arg(i, 2, 10, QChar(u'0'))), 1) << i;
    EXPECT_EQ(count_of(QStringLiteral("PROFILE SENT")), 1);
    // The principal's name takes the place of the plain label, so the label itself must not
    // appear.
    EXPECT_EQ(count_of(QStringLiteral("SIGNATURE OF PRINCIPAL")), 0);
    EXPECT_EQ(count_of(QStringLiteral("MR A B SMITH (PRINCIPAL)")), 1);
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"PRINTING COMPLETE (2 pages)"}));
    // Page 1 ends with the sign-off frame's bottom side at the foot; page 2 opens a frame at
    // the top margin.
    const QStringList calls = test::printed().calls();
    const qsizetype page_two = calls.indexOf(QStringLiteral("page 2 portrait"));
    // Also catches the -1 of a second page that was never started.
    ASSERT_GT(page_two, 0);
    // A line of print is 240 twips high, so the foot lies a quarter line below the footer line.
    const double foot = (letter_lines::footer_line() + 0.25) * 240;
    bool closed = false;
    for (qsizetype i = 0; i < page_two; ++i) {
        // A line call reads as the word line and then x1, y1, x2, y2. Equal y values mean a
        // horizontal side, and it counts as the frame's bottom if it lies within one line of print
        // of the foot.
        const QStringList at = calls[i].split(u' ');
        if (at.value(0) == u"line" && at.value(2) == at.value(4) &&
            std::abs(at.value(2).toDouble() - foot) <= 240)
            closed = true;
        if (at.value(0) == u"text") {
            // Text may reach the footer line but not pass it, or it would run through the closed
            // frame.
            EXPECT_LE(at.value(2).toDouble(), letter_lines::footer_line() * 240) << calls[i].toStdString();
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(calls.mid(page_two).filter(QStringLiteral("line 0 0 ")).size() >= 1)
        << "a frame opens at the top";
}

} // namespace
