// TAVRO-RUVAVO's state table with a report form waiting: a form that goes back to its user
// between the choice and the print (at its range, its options, its column headings, its groups,
// its summary) prints what was chosen on it, whatever every other report road chose meanwhile
// from the same browser and from another grade's.
#include "tests/sweep/ruvavo_roads.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include "common/printing/druk_klas_kies.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/class_lists/sk125_d2_opsies.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/shell/sk9_mnu.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace tavro::test {

namespace {

// The class choice with only the classes whose codes are given ticked; none: ENTIRE GRADE.
modal_answer classes_ticked(QStringList codes)
{
    return [codes = std::move(codes)](QWidget& w) {
        auto& choice = static_cast<druk_klas_kies&>(w);
        if (codes.isEmpty() && !choice.dkk_graad->isChecked())
            click(choice.dkk_graad);
        for (int row = 0; row < choice.klas_lys_0->count(); ++row) {
            const QString code = choice.klas_lys_0->item(row)->text().section(u':', 0, 0).trimmed();
            if (choice.klas_lys_0->ticked(row) != codes.contains(code))
                click_item(choice.klas_lys_0, row);
        }
        press(w, "dkk_ok");
    };
}

// MARK LEARNERS with only the learners whose admission numbers are given ticked.
modal_answer learners_ticked(QStringList numbers)
{
    return [numbers = std::move(numbers)](QWidget& w) {
        check_list_box* list = static_cast<sk1_merk_leerders&>(w).ppl_lys;
        for (int row = 0; row < list->count(); ++row) {
            const QString number = list->item(row)->text().section(u'(', -1).chopped(1);
            if (list->ticked(row) != numbers.contains(number))
                click_item(list, row);
        }
        press(w, "merk_ok");
    };
}

// A print-out of a form read back: the job heading the printer choice showed, the PDF file
// proposed for it and the PDF's words (the clock's times left out).
struct print_out {
    QString heading;
    QString proposed;
    QString text;
    // The pages that hold nothing but what every page holds (the page header and foot): a page
    // started for nothing. Numbers from 1.
    QList<int> empty_pages;
};

// The pages whose words are all among the words every page has (numbers aside, as pages count).
QList<int> pages_holding_nothing(const pdf_text& paper)
{
    const int pages = int(paper.pages.size());
    if (pages < 2)
        return {};
    std::vector<QSet<QString>> words(static_cast<std::size_t>(pages));
    static const QRegularExpression number(QStringLiteral("^[\\d.:/()-]+$"));
    for (const pdf_word& w : paper.words) {
        if (!number.match(w.text).hasMatch())
            words[static_cast<std::size_t>(w.page)].insert(w.text);
    }
    QSet<QString> on_every_page = words[0];
    for (const QSet<QString>& page : words)
        on_every_page &= page;
    QList<int> empty;
    for (int page = 0; page < pages; ++page) {
        if (words[static_cast<std::size_t>(page)].subtract(on_every_page).isEmpty())
            empty << page + 1;
    }
    return empty;
}

print_out read_print_out(const printer_answer& printer)
{
    print_out out;
    out.heading = printer.headings.value(0);
    out.proposed = proposed_files().value(0);
    if (printer.files.isEmpty()) {
        ADD_FAILURE() << "nothing was printed";
        return out;
    }
    const QString host = host_path(printer.files.last() + QStringLiteral(".pdf")).value_or(QString());
    // TAVRO_KEEP_PDF=<folder> keeps each print-out there, named after its test, to be looked at.
    if (const QByteArray keep = qgetenv("TAVRO_KEEP_PDF"); !keep.isEmpty()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString name =
            QString::fromUtf8(test->name()).replace(u'/', u'-') + u' ' + QFileInfo(host).fileName();
        const QString kept = QDir(QString::fromLocal8Bit(keep)).filePath(name);
        QFile::remove(kept);
        QFile::copy(host, kept);
    }
    static const QRegularExpression times(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b"));
    const pdf_text paper = read_pdf_text(host);
    out.text = paper.text().replace(times, QStringLiteral("--:--"));
    out.empty_pages = pages_holding_nothing(paper);
    return out;
}

// A report form as the user leaves it waiting: the answers of the windows its opening shows
// (the classes, the learners, the options chosen for it), the buttons pressed on it before it
// waits and the button that goes on to print.
struct waiting_form {
    int kind;
    const char* form_class;
    std::map<QString, modal_answer> choices;
    QStringList pressed;
    const char* go_on;
    // What the heading of its job begins with, in English and Afrikaans, and holds after it;
    // nothing where the heading is the title alone.
    const char* english;
    const char* afrikaans;
    const char* holds;
};

// Every report form of the browser's chooser, chosen on grade 11: one class (11B) where a form
// takes classes, every learner of it where it takes a status; the detail report with two
// learners ticked of both classes; the class lists with the genders apart.
std::vector<waiting_form> waiting_forms()
{
    const auto one_class =
        std::map<QString, modal_answer>{{"tavro::druk_klas_kies", classes_ticked({"11B"})}};
    const QStringList complete = {"aov_wyser:2"};
    std::map<QString, modal_answer> two_learners = {
        {"tavro::sk1_merk_leerders", learners_ticked({"1067", "1069"})}};
    std::map<QString, modal_answer> genders_apart = one_class;
    genders_apart["tavro::sk125_d2_opsies"] = [](QWidget& w) {
        auto& options = static_cast<sk125_d2_opsies&>(w);
        if (!options.do_opsie[4]->isChecked())
            click(options.do_opsie[4]);
        press(w, "or_ok");
    };
    return {
        {1, "tavro::sk125_d1_prg", one_class, complete, "sk_ok_0", "STUDENT CARD", "STUDENTEKAART",
         "11/11B 2026"},
        {2, "tavro::sk125_d1_prg", one_class, complete, "sk_ok_0", "LEARNER PROFILE", "LEERDERPROFIEL",
         "11/11B 2026"},
        {3,
         "tavro::sk125_d1_prg",
         two_learners,
         {"sk_ok_1"},
         "dv_ok",
         "DETAIL REPORT",
         "DETAILVERSLAG",
         "11/11A 11B 2026"},
        {4, "tavro::sk125_d1_prg", one_class, complete, "sk_ok_0", "REFERENCE", "GETUIGSKRIF", "11/11B 2026"},
        {5, "tavro::sk125_d1_prg", one_class, complete, "sk_ok_0", "TRANSFER CARDS", "OORPLASINGSKAARTE",
         "11/11B 2026"},
        {6, "tavro::sk125_d1_prg", one_class, complete, "sk_ok_0", "ZE-RIN REQUEST", "ZE-RIN AANVRAAG",
         "11/11B 2026"},
        {7, "tavro::sk125_d1_prg", one_class, complete, "sk_ok_0", "RELEASE FORM", "ONTSLAGVORM",
         "11/11B 2026"},
        {8, "tavro::sk125_d2_prg", genders_apart, {}, "kor_ok", "CLASS LIST", "KLASLYS", "11/11B 2026"},
        {9, "tavro::sk125_d2_prg", genders_apart, {}, "kor_ok", "CLASS LIST", "KLASLYS", "11/11B 2026"},
        {10,
         "tavro::sk125_rooster",
         one_class,
         {"aov_wyser:2", "sk_ok_0"},
         "do_ok",
         "PUPIL TIME TABLES",
         "LEERDERROOSTERS",
         "11/11B 2026"},
        {11, "tavro::sk127_puntelyste_prg", {}, {}, "vak_name_ok", "MARK LISTS", "PUNTELYSTE", ""},
        {12,
         "tavro::sk122_d4_prg",
         {},
         {"dr_data_1=2026.02.02", "dr_data_2=2026.02.27", "dr_ok"},
         "print_grid",
         "SCHOOL ATTENDANCE SUMMARY",
         "SKOOLBESOEK-OPSOMMING",
         "2026.02.02 - 2026.02.27"},
    };
}

// The form left as a user leaves it: Esc, or closed when Esc does not close it.
void leave(const QPointer<QWidget>& form)
{
    if (form && form->isVisible())
        QTest::keyClick(form, Qt::Key_Escape);
    if (form && form->isVisible())
        form->close();
}

// A press of a button, a click on an item of a list ("aov_wyser:2"), or a text typed into a box
// ("dr_data_1=2026.02.01").
void press_on(QWidget& form, const QString& what)
{
    if (const QString box_name = what.section(u'=', 0, 0); box_name != what) {
        auto* box = form.findChild<QLineEdit*>(box_name);
        ASSERT_NE(box, nullptr) << what.toStdString();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, what.section(u'=', 1));
        return;
    }
    if (const QString list = what.section(u':', 0, 0); list != what) {
        auto* view = form.findChild<QListWidget*>(list);
        ASSERT_NE(view, nullptr) << what.toStdString();
        click_item(view, what.section(u':', 1).toInt());
        return;
    }
    click(form, what);
}

class RuvavoWaitingForms : public ruvavo_roads_test,
                           public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    const waiting_form& form_case() const
    {
        static const std::vector<waiting_form> forms = waiting_forms();
        return forms.at(static_cast<std::size_t>(std::get<0>(GetParam())));
    }
    bool afrikaans() const { return std::get<1>(GetParam()); }

    // The form opened from the browser and chosen on as the case says; it then waits.
    QPointer<QWidget> choose(road_context& c, printer_answer& printer)
    {
        const waiting_form& w = form_case();
        std::map<QString, modal_answer> answers = road_answers(printer);
        for (const auto& [window, answer] : w.choices)
            answers[window] = answer;
        c.sweep.answer_modals(answers);
        QPointer<QWidget> form = open_report_form(c, w.kind, w.form_class);
        if (form) {
            for (const QString& what : w.pressed)
                press_on(*form, what);
        }
        c.sweep.answer_modals(road_answers(printer));
        return form;
    }

    // The waiting form's print on a PDF file, read back.
    print_out print(QWidget& form, printer_answer& printer)
    {
        dialogs().clear();
        printer.way = output::pdf_saved;
        printer.files.clear();
        printer.headings.clear();
        click(form, QLatin1String(form_case().go_on));
        printer.way = output::cancelled;
        return read_print_out(printer);
    }

    // The waiting form's print after every report road, taken from the browser of grade 11 with
    // every class, then from the browser of grade 12 with the whole grade (ENTIRE GRADE).
    void take_every_report_road(road_context& eleven, road_context& twelve, printer_answer& printer)
    {
        std::vector<road> roads = report_roads();
        const std::vector<report_kind> kinds = report_kinds();
        for (std::size_t i = 0; i < roads.size(); ++i) {
            // The mark lists are one window at a time: chosen again, the waiting one comes
            // forward and no other opens to print.
            if (kinds[i].kind == 11 && form_case().kind == 11)
                roads[i].prints = false;
        }
        for (const road& r : roads)
            take_and_check(eleven, r, printer);
        std::map<QString, modal_answer> whole_grade = road_answers(printer);
        whole_grade["tavro::druk_klas_kies"] = classes_ticked({});
        eleven.sweep.answer_modals(whole_grade);
        for (const road& r : roads) {
            // The user turns to the other browser first: its grade is the program's from then on.
            click_item(twelve.browser->ppl_grid, 1, 1);
            take_and_check(twelve, r, printer);
        }
        eleven.sweep.answer_modals(road_answers(printer));
    }
};

TEST_P(RuvavoWaitingForms, AWaitingFormPrintsItsOwnChoice)
{
    if (!pdf_tools_installed())
        GTEST_SKIP() << "pdftotext is not installed";
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    printer_answer printer;
    std::optional<road_context> started = start_on_grade_11(sweep, printer, afrikaans());
    ASSERT_TRUE(started.has_value());
    road_context& eleven = *started;
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    sk91_prg* browser_12 = open_browser(sweep, eleven.menu, QStringLiteral("12"));
    ASSERT_NE(browser_12, nullptr);
    road_context twelve{sweep, eleven.menu, browser_12, {}, {}};
    show_second_learner(twelve);
    // The user goes back to the first browser, to its list, and shows the learner again.
    click(eleven.browser->data_ok);
    double_click_item(eleven.browser->ppl_grid, 1, 1);
    printed().set_refuse(true);
    const waiting_form& w = form_case();

    // Chosen and printed at once: what the form's choice prints.
    QPointer<QWidget> form = choose(eleven, printer);
    ASSERT_FALSE(form.isNull()) << w.form_class << " did not open";
    const print_out chosen = print(*form, printer);
    leave(form);
    const QString title = QString::fromUtf8(afrikaans() ? w.afrikaans : w.english);
    EXPECT_TRUE(chosen.heading.startsWith(title)) << chosen.heading.toStdString();
    if (*w.holds)
        EXPECT_TRUE(chosen.heading.contains(QLatin1String(w.holds))) << chosen.heading.toStdString();
    else
        EXPECT_EQ(chosen.heading, title);
    EXPECT_FALSE(chosen.text.trimmed().isEmpty()) << "the form printed nothing";
    EXPECT_TRUE(chosen.empty_pages.isEmpty())
        << "pages with nothing on them but their heading: " << chosen.empty_pages.size() << "\n"
        << chosen.text.toStdString();
    if (w.kind == 3) {
        EXPECT_TRUE(chosen.text.contains(u"1067") && chosen.text.contains(u"1069") &&
                    !chosen.text.contains(u"1079"))
            << chosen.text.toStdString();
    }

    // Chosen alike, left waiting while every report road runs, then printed.
    form = choose(eleven, printer);
    ASSERT_FALSE(form.isNull()) << w.form_class << " did not open";
    take_every_report_road(eleven, twelve, printer);
    ASSERT_FALSE(form.isNull()) << "a road closed the waiting form";
    const print_out waited = print(*form, printer);
    EXPECT_EQ(waited.heading, chosen.heading);
    EXPECT_EQ(waited.proposed, chosen.proposed);
    EXPECT_EQ(waited.text, chosen.text);
    EXPECT_EQ(waited.empty_pages, chosen.empty_pages);
    leave(form);
}

INSTANTIATE_TEST_SUITE_P(Forms, RuvavoWaitingForms,
                         ::testing::Combine(::testing::Range(0, 12), ::testing::Values(false, true)),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "Kind" + std::to_string(std::get<0>(info.param) + 1) +
                                    (std::get<1>(info.param) ? "Afrikaans" : "English");
                         });

// The roads a new user took on the demo school, each with the form waiting on its own choice.
class RuvavoWaitingRoads : public ruvavo_roads_test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ruvavo_roads_test::SetUp();
        if (!pdf_tools_installed())
            GTEST_SKIP() << "pdftotext is not installed";
        m_sweep = std::make_unique<window_sweep>(QStringLiteral("TAVRO-RUVAVO"), GetParam(),
                                                 std::vector<excused_fault>{});
        const std::optional<road_context> started = start_on_grade_11(*m_sweep, m_printer, GetParam());
        ASSERT_TRUE(started.has_value());
        m_eleven.emplace(*started);
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
        sk91_prg* twelve = open_browser(*m_sweep, m_eleven->menu, QStringLiteral("12"));
        ASSERT_NE(twelve, nullptr);
        m_twelve.emplace(road_context{*m_sweep, m_eleven->menu, twelve, {}, {}});
        // The user goes back to the first browser.
        click(m_eleven->browser->data_ok);
        printed().set_refuse(true);
    }
    void TearDown() override
    {
        m_twelve.reset();
        m_eleven.reset();
        m_sweep.reset();
        ruvavo_roads_test::TearDown();
    }

    // The report of the kind opened from the browser, its windows answered as given on the way.
    QPointer<QWidget> open(road_context& c, int kind, const char* form_class,
                           const std::map<QString, modal_answer>& answers = {})
    {
        std::map<QString, modal_answer> all = road_answers(m_printer);
        for (const auto& [window, answer] : answers)
            all[window] = answer;
        m_sweep->answer_modals(all);
        QPointer<QWidget> form = open_report_form(c, kind, form_class);
        EXPECT_FALSE(form.isNull()) << form_class << " did not open";
        return form;
    }
    void press_with(QWidget& form, const char* button, const std::map<QString, modal_answer>& answers)
    {
        std::map<QString, modal_answer> all = road_answers(m_printer);
        for (const auto& [window, answer] : answers)
            all[window] = answer;
        m_sweep->answer_modals(all);
        click(form, QLatin1String(button));
        m_sweep->answer_modals(road_answers(m_printer));
    }
    print_out print(QWidget& form, const char* button)
    {
        dialogs().clear();
        m_printer.way = output::pdf_saved;
        m_printer.files.clear();
        m_printer.headings.clear();
        m_sweep->answer_modals(road_answers(m_printer));
        click(form, QLatin1String(button));
        m_printer.way = output::cancelled;
        return read_print_out(m_printer);
    }
    QString in_language(const char* english, const char* afrikaans) const
    {
        return QString::fromUtf8(GetParam() ? afrikaans : english);
    }

    std::unique_ptr<window_sweep> m_sweep;
    printer_answer m_printer;
    std::optional<road_context> m_eleven;
    std::optional<road_context> m_twelve;
};

// The detail report of grade 11 waits at DETAIL/SUMMARY with BROWN Jason and DLAMINI Thandi
// ticked; grade 12's learner profile ticks TAYLOR Sipho (the 13th of its list) and is cancelled
// at the printer. The detail report prints the two learners, not grade 11's 13th learner.
TEST_P(RuvavoWaitingRoads, TheDetailReportPrintsTheLearnersTickedForIt)
{
    const QPointer<QWidget> detail = open(*m_eleven, 3, "tavro::sk125_d1_prg");
    ASSERT_FALSE(detail.isNull());
    press_with(*detail, "sk_ok_1", {{"tavro::sk1_merk_leerders", learners_ticked({"1067", "1069"})}});
    const QPointer<QWidget> profile = open(*m_twelve, 2, "tavro::sk125_d1_prg");
    ASSERT_FALSE(profile.isNull());
    press_with(*profile, "sk_ok_1", {{"tavro::sk1_merk_leerders", learners_ticked({"1097"})}});
    leave(profile);
    ASSERT_FALSE(detail.isNull());
    const print_out paper = print(*detail, "dv_ok");
    EXPECT_TRUE(paper.text.contains(u"1067")) << paper.text.toStdString();
    EXPECT_TRUE(paper.text.contains(u"1069")) << paper.text.toStdString();
    EXPECT_FALSE(paper.text.contains(u"1079")) << paper.text.toStdString();
    EXPECT_EQ(paper.heading,
              in_language("DETAIL REPORT : 11/11A 11B 2026", "DETAILVERSLAG : 11/11A 11B 2026"));
    leave(detail);
}

// Grade 12's class lists wait at COLUMN HEADINGS with only 12A chosen; the learner time-tables
// take the whole grade and are left open. The class lists print 12A: named for it, its learners.
TEST_P(RuvavoWaitingRoads, TheClassListsPrintTheClassesChosenForThem)
{
    const QPointer<QWidget> lists =
        open(*m_twelve, 8, "tavro::sk125_d2_prg", {{"tavro::druk_klas_kies", classes_ticked({"12A"})}});
    ASSERT_FALSE(lists.isNull());
    const QPointer<QWidget> time_tables =
        open(*m_twelve, 10, "tavro::sk125_rooster", {{"tavro::druk_klas_kies", classes_ticked({})}});
    ASSERT_FALSE(lists.isNull());
    const print_out paper = print(*lists, "kor_ok");
    EXPECT_EQ(paper.heading, in_language("CLASS LIST : 12/12A 2026", "KLASLYS : 12/12A 2026"));
    EXPECT_EQ(paper.proposed, in_language("CLASS LIST 12 12A 2026.pdf", "KLASLYS 12 12A 2026.pdf"));
    for (const char* in_12a : {"BOTHA", "HUMAN", "SMITH"})
        EXPECT_TRUE(paper.text.contains(QLatin1String(in_12a))) << in_12a << " missing:\n"
                                                                << paper.text.toStdString();
    for (const char* in_12b : {"JOHNSON", "MOKOENA", "NDLOVU"})
        EXPECT_FALSE(paper.text.contains(QLatin1String(in_12b))) << in_12b << " printed:\n"
                                                                 << paper.text.toStdString();
    leave(time_tables);
    leave(lists);
}

// The learner profile waits while the class lists run from the same browser, and the detail
// report from grade 12's: its job is still the learner profile's.
TEST_P(RuvavoWaitingRoads, TheLearnerProfileKeepsItsHeading)
{
    const QPointer<QWidget> profile = open(*m_eleven, 2, "tavro::sk125_d1_prg");
    ASSERT_FALSE(profile.isNull());
    for (road_context* c : {&*m_eleven, &*m_twelve}) {
        const QPointer<QWidget> other = open(*c, c == &*m_eleven ? 8 : 3,
                                             c == &*m_eleven ? "tavro::sk125_d2_prg" : "tavro::sk125_d1_prg");
        for (const char* button : {"kor_ok", "sk_ok_0", "dv_ok"}) {
            if (other) {
                if (auto* b = other->findChild<QPushButton*>(QLatin1String(button)); b && b->isVisible())
                    click(b);
            }
        }
        leave(other);
    }
    ASSERT_FALSE(profile.isNull());
    const print_out paper = print(*profile, "sk_ok_0");
    EXPECT_EQ(paper.heading,
              in_language("LEARNER PROFILE : 11/11A 11B 2026", "LEERDERPROFIEL : 11/11A 11B 2026"));
    EXPECT_EQ(paper.proposed,
              in_language("LEARNER PROFILE 11 11A 11B 2026.pdf", "LEERDERPROFIEL 11 11A 11B 2026.pdf"));
    leave(profile);
}

// MARK LISTS chosen from grade 11's browser while grade 12's mark lists wait for their groups:
// the one window comes forward, and the user is told which grade it is for.
TEST_P(RuvavoWaitingRoads, ASecondMarkListsSaysWhoseGradeComesForward)
{
    const QPointer<QWidget> marks = open(*m_twelve, 11, "tavro::sk127_puntelyste_prg");
    ASSERT_FALSE(marks.isNull());
    dialogs().clear();
    EXPECT_EQ(open_report_form(*m_eleven, 11, "tavro::sk127_puntelyste_prg"), nullptr) << "a second window";
    EXPECT_EQ(shown_windows("tavro::sk127_puntelyste_prg").size(), 1);
    EXPECT_EQ(dialogs().texts().filter(QStringLiteral("GR. 12/2026")).size(), 1)
        << dialogs().texts().join(u'|').toStdString();
    dialogs().clear();
    EXPECT_EQ(open_report_form(*m_twelve, 11, "tavro::sk127_puntelyste_prg"), nullptr);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << "chosen for its own grade, it comes forward without a word";
    const print_out paper = print(*marks, "vak_name_ok");
    EXPECT_EQ(paper.heading, in_language("MARK LISTS", "PUNTELYSTE"));
    EXPECT_TRUE(paper.text.contains(QStringLiteral("12/2026"))) << paper.text.toStdString();
    leave(marks);
}

INSTANTIATE_TEST_SUITE_P(Languages, RuvavoWaitingRoads, ::testing::Values(false, true), language_name);

} // namespace

} // namespace tavro::test
