/*
 * Builds small widget trees whose object names match those the decoration code looks for, runs
 * that code on them and checks positions, colours, fonts and texts. The fixture fixes the day, the
 * system name and the sample school paths, so the expected strings are exact. Two groups share it:
 * decorate_form with internet_version_text, which handle the date, version and exit panels, and
 * show_data_context, which writes grade, year and folder into the caption. Both read globals such
 * as windows_name, working_grade and working_year, so a test sets these before the call it checks.
 */
#include "common/windows/form_decoration.h"

#include "common/services/audit_trail.h"
#include "common/services/form_context.h"
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace tavro::test {
namespace {

// Nothing is shown on screen: the tests read back geometry, palette and text from widgets that
// stay hidden.
class FormDecoration : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("10"));
        // The blanks at both ends and the mixed case are deliberate: the version label must come
        // out as " (LINUX DESKTOP)", trimmed and in capitals.
        windows_name = QStringLiteral(" Linux Desktop ");
        reset_audit_buffer();
        set_fixed_today(QDate(2026, 3, 9));
    }

    // The parent owns the new widget, so the raw pointer holds only as long as the form does.
    // Creation order is also child order, which matters where two widgets share a name.
    template <typename T = QLabel> static T* add(QWidget* parent, const char* name, int x = 0, int y = 0)
    {
        auto* w = new T(parent);
        w->setObjectName(QString::fromLatin1(name));
        w->move(x, y);
        return w;
    }
    static QColor background(const QWidget* w) { return w->palette().color(QPalette::Window); }
    // Both halves are needed. A child inherits its parent's palette, so a label inside a coloured
    // frame can report the title colour without having been coloured itself; autoFillBackground is
    // not inherited and tells the two apart.
    static bool coloured(const QWidget* w)
    {
        return w->autoFillBackground() && background(w) == inactive_title_colour();
    }
};

// A long system name ends at the panel's edge and goes on on the next line, whole; the internet
// version goes below it.
TEST_F(FormDecoration, ALongSystemNameShowsWholeInsideItsPanel)
{
    windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("sk622_prg"));
    auto* panel = add<QFrame>(form.get(), "datum_kop");
    panel->resize(137, 73);
    auto* version = add(panel, "prg_version", 8, 40);

    decorate_form(form.get());

    EXPECT_EQ(version->text(), " (DEBIAN GNU/LINUX 12 (BOOKWORM))");
    // right() is the last pixel covered, not one past it. From x = 8 in a panel 137 wide the label
    // may be at most 129 wide, since 8 + 129 - 1 = 136.
    EXPECT_LE(version->geometry().right(), panel->width() - 1);
    EXPECT_LE(version->geometry().bottom(), panel->height() - 1);
    EXPECT_GE(version->height(), version->heightForWidth(version->width())) << "every line shows";
    const auto* internet = panel->findChild<QLabel*>(QStringLiteral("internet_version"));
    ASSERT_NE(internet, nullptr);
    // The usual place at y = 56 would overlap a version text that wraps far enough, so the label's
    // place is checked against the real bottom of the text.
    EXPECT_GT(internet->y(), version->geometry().bottom());
}

TEST_F(FormDecoration, VersionStripInAFrameTakesTheTitleColourAndGainsTheInternetLabel)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("sk9_mnu"));
    auto* strip = add<QFrame>(form.get(), "Frame1");
    strip->resize(137, 73); // as wide as the windows' date panels
    // The three labels start at y = 99, so a label that was never moved cannot pass. The expected
    // places are twips at 15 to the pixel: 120 / 15 = 8, 360 / 15 = 24, 600 / 15 = 40.
    auto* date = add(strip, "ops_datum", 10, 99);
    auto* time = add(strip, "ops_tyd", 10, 99);
    auto* version = add(strip, "prg_version", 30, 99);
    auto* other = add(strip, "Label7");
    auto* outside = add(form.get(), "Label8");

    decorate_form(form.get());

    EXPECT_EQ(date->y(), 8) << "120 twips";
    EXPECT_EQ(time->y(), 24) << "360 twips";
    EXPECT_EQ(version->y(), 40) << "600 twips";
    EXPECT_TRUE(coloured(strip));
    EXPECT_TRUE(coloured(other)) << "every control directly in the frame";
    EXPECT_FALSE(coloured(form.get()));
    EXPECT_FALSE(coloured(outside));

    EXPECT_EQ(date->text(), "2026.03.09");
    // family() gives back the name that was asked for, not the font found for it, so the check
    // holds on a machine without that font.
    EXPECT_EQ(date->font().family(), "TAHOMA");
    EXPECT_EQ(date->font().pointSize(), 8);
    EXPECT_FALSE(date->font().bold());
    EXPECT_EQ(date->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Only a date is fixed, not a time of day, so the clock text is checked by its length.
    EXPECT_EQ(time->text().size(), 8);
    EXPECT_EQ(time->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(version->text(), " (LINUX DESKTOP)");
    EXPECT_EQ(version->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    const QList<QLabel*> internet = form->findChildren<QLabel*>(QStringLiteral("internet_version"));
    ASSERT_EQ(internet.size(), 1);
    EXPECT_EQ(internet[0]->parentWidget(), strip);
    EXPECT_EQ(internet[0]->pos(), QPoint(30, 56)) << "840 twips, at the version's left";
    EXPECT_EQ(internet[0]->text(), "") << "no version list and no address set";
    EXPECT_EQ(internet[0]->palette().color(QPalette::WindowText), QColor(0, 0, 0)) << "no connection";
    EXPECT_TRUE(internet[0]->alignment() & Qt::AlignRight);

    // A missing file becomes an empty array and fails on the size. The record has fixed columns
    // padded with blanks: the form's name fills 50 bytes from 68 and the folder 30 bytes from 168,
    // hence the trimming.
    const QByteArray audit = read_file(audit_trail_file()).value_or(QByteArray());
    ASSERT_EQ(audit.size(), 258);
    EXPECT_EQ(audit.mid(68, 50).trimmed(), "sk9_mnu");
    EXPECT_EQ(audit.mid(168, 30).trimmed(), "C:\\KORVANDIS\\ADMIN");
}

// Colouring reaches a container and its direct children, not their children. With a panel inside a
// frame both containers are coloured, but only the outer one passes the colour on to its children.
TEST_F(FormDecoration, ExitPanelsColourTheirContainers)
{
    {
        SCOPED_TRACE("exit button directly on the window");
        auto form = std::make_unique<QWidget>();
        auto* exit = add<QPushButton>(form.get(), "cmdExit");
        auto* label = add(form.get(), "Label1");
        auto* frame = add<QFrame>(form.get(), "Frame1");
        auto* inner = add(frame, "Label2");
        decorate_form(form.get());
        EXPECT_TRUE(coloured(form.get()));
        EXPECT_TRUE(coloured(exit));
        EXPECT_TRUE(coloured(label));
        EXPECT_TRUE(coloured(frame));
        EXPECT_FALSE(coloured(inner));
        EXPECT_TRUE(form->findChildren<QLabel*>(QStringLiteral("internet_version")).isEmpty())
            << "no version label, no internet label";
    }
    {
        SCOPED_TRACE("exit picture in a panel inside a frame");
        auto form = std::make_unique<QWidget>();
        auto* outer = add<QFrame>(form.get(), "Frame2");
        auto* panel = add<QFrame>(outer, "Picture1");
        auto* exit = add(panel, "admin_exit");
        auto* beside = add(outer, "Label3");
        auto* elsewhere = add(form.get(), "Label4");
        decorate_form(form.get());
        EXPECT_TRUE(coloured(panel));
        EXPECT_TRUE(coloured(outer));
        EXPECT_TRUE(coloured(beside)) << "controls of the outer frame";
        EXPECT_FALSE(coloured(exit)) << "the inner panel is no longer remembered";
        EXPECT_FALSE(coloured(form.get()));
        EXPECT_FALSE(coloured(elsewhere));
    }
}

TEST_F(FormDecoration, ExistingInternetLabelIsStyledNotDuplicated)
{
    auto form = std::make_unique<QWidget>();
    add(form.get(), "prg_version");
    auto* internet = add(form.get(), "internet_version", 5, 5);
    // The folder has to exist before the settings file can be written into it.
    ASSERT_TRUE(create_folder_path(program_data_folder));
    ASSERT_TRUE(write_file(program_data_folder + QStringLiteral("\\update_server.txt"),
                           "\"updates_page\",\"www.example.org\"\r\n"));
    decorate_form(form.get());
    EXPECT_EQ(form->findChildren<QLabel*>(QStringLiteral("internet_version")).size(), 1);
    EXPECT_EQ(internet->pos(), QPoint(5, 5));
    EXPECT_EQ(internet->text(), " (www.example.org)") << "the address setting";
    EXPECT_EQ(internet->font().family(), "Copperplate Gothic");
}

// The list is a run of name and quoted version pairs split by commas. With application version
// 7.0.1 and a listed "3.5", the leading 7 is put in front and gives "7.3.5".
TEST_F(FormDecoration, InternetVersionTextComesFromTheVersionList)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("7.0.1"));
    struct row {
        const char* label;
        const char* list;
        const char* expected;
    };
    const row rows[] = {
        {"the last occurrence counts", "TAVRO-BACKUP,\"2.1\",TAVRO-RUVAVO,\"3.4\",\r\nTAVRO-RUVAVO,\"3.5\",",
         "7.3.5"},
        {"the last pair is not looked at", "TAVRO-BACKUP,\"2.1\",TAVRO-RUVAVO,\"3.4\"", ""},
        {"not listed", "TAVRO-BACKUP,\"2.1\",", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        // Each row overwrites the list, so the comparison below also shows that the kept copy is
        // renewed on every call, even when no version is found.
        ASSERT_TRUE(write_file(internet_version_list_file(), QByteArray(r.list)));
        EXPECT_EQ(internet_version_text(), QString::fromLatin1(r.expected));
        EXPECT_EQ(read_file(kept_internet_version_list_file()), QByteArray(r.list)) << "a copy is kept";
    }
    // The application version belongs to the whole process, so it is cleared for the tests that
    // follow.
    QCoreApplication::setApplicationVersion(QString());
}

// The program name picks the folder and whether the caption is extended or replaced. The grade is
// trimmed, so " 10 " with year 2026 gives "GR. 10/2026"; an unmatched name leaves the caption
// alone and returns an empty value.
TEST_F(FormDecoration, ShowDataContextByProgram)
{
    struct row {
        const char* label;
        const char* program;
        const char* grade;
        bool year_only;
        const char* caption;
        const char* result; // nullptr: an empty value
    };
    const row rows[] = {
        {"learner program", "TAVRO-RUVAVO", " 10 ", false, "LEARNERS  *  GR. 10/2026 (C:\\KORVANDIS\\ADMIN)",
         "GR. 10/2026"},
        {"no grade: the year, not GR. /2026", "TAVRO-RUVAVO", "", false,
         "LEARNERS  *  2026 (C:\\KORVANDIS\\ADMIN)", "2026"},
        {"year only", "TAVRO-BEHAVIOUR", "10", true, "LEARNERS  *  2026 (C:\\KORVANDIS\\ADMIN)", "2026"},
        {"staff", "TAVRO-STAFF", "10", false, "LEARNERS  *  2026 (C:\\KORVANDIS\\STAFF\\P2026)", "2026"},
        {"fees replace the caption", "TAVRO_FUNDS", "10", false,
         "TAVRO_FUNDS  *  2026 (C:\\KORVANDIS\\FUNDS\\2026)", "2026"},
        {"media replace the caption", "TAVRO-MEDIA", "10", false,
         "TAVRO-MEDIA  *  2026 (C:\\KORVANDIS\\MEDIA\\B2026)", "2026"},
        {"letter case counts", "tavro-ruvavo", "10", false, "LEARNERS", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        set_program(QStringLiteral("C:\\Program Files (x86)\\X"), QString::fromLatin1(r.program));
        working_grade = QString::fromLatin1(r.grade);
        // A new form for each row, because the context is appended to whatever caption is already
        // there.
        auto form = std::make_unique<QWidget>();
        form->setWindowTitle(QStringLiteral("LEARNERS"));
        const value result = show_data_context(form.get(), r.year_only);
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(r.caption));
        EXPECT_EQ(result, r.result ? value(QString::fromLatin1(r.result)) : value());
    }
}

TEST_F(FormDecoration, ShowDataContextStylesTheFirstLabelAndGrowsTheCaptionEachCall)
{
    auto form = std::make_unique<QWidget>();
    form->setWindowTitle(QStringLiteral("LEARNERS"));
    auto* frame = add<QFrame>(form.get(), "Frame1");
    auto* label = add(frame, "dir_disp", 20, 0);
    label->resize(300, 17); // 250 twips, laid out for a smaller face
    // Same name as the label in the frame, but created later. The search goes down into the frame
    // before it reaches this one, although this one is a direct child of the window.
    auto* second = add(form.get(), "dir_disp", 20, 0);

    const value result = show_data_context(form.get(), false);
    // The text is set by the caller from the returned value; it must be in place before sizeHint()
    // is compared with the height.
    label->setText(result.text_or_empty());
    EXPECT_EQ(label->text(), "GR. 10/2026");
    EXPECT_EQ(label->font().family(), "ARIAL");
    EXPECT_EQ(label->font().pointSize(), 12);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    EXPECT_EQ(label->pos(), QPoint(20, 50)) << "750 twips";
    EXPECT_GE(label->height(), label->sizeHint().height()) << "the larger face keeps its line's height";
    EXPECT_EQ(second->pos(), QPoint(20, 0)) << "only the first is styled";

    // The second call adds to the first caption instead of renewing it, so the 2026 part stays in
    // front of the 2025 part.
    working_year = QStringLiteral("2025");
    show_data_context(form.get(), false);
    EXPECT_EQ(form->windowTitle(), "LEARNERS  *  GR. 10/2026 (C:\\KORVANDIS\\ADMIN)  *  GR. 10/2025 "
                                   "(C:\\KORVANDIS\\ADMIN)");

    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-STAFF"), QStringLiteral("TAVRO-STAFF"));
    show_data_context(form.get(), false);
    // The label stood at 50 after the earlier calls, so the place is set afresh each time: 710 /
    // 15 is 47.3, which becomes 47.
    EXPECT_EQ(label->y(), 47) << "710 twips in the staff program";
}

} // namespace
} // namespace tavro::test
