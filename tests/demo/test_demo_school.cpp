/*
 * Drives the demo school's windows with clicks and keys and checks what they show and print. A
 * test usually registers handlers for the modal windows to come, nested in the order they open,
 * and then clicks the button that starts the chain. The handlers copy what they see into local
 * variables and close their windows, which lets the click return, and the expectations follow.
 * Printed output is read from the printer's recording, which is cleared before a run where earlier
 * output could mix in.
 */
#include "common/printing/druk_klas_kies.h"
#include "common/services/globals.h"
#include "common/services/school_pictures.h"
#include "common/windows/check_list_box.h"
#include "platform/printer/print_device.h"
#include "ruvavo/attendance/sk122_d4_prg.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/student_card_layout.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_akademies.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/timetables/sk125_rooster.h"
#include "tests/demo/demo_school_test.h"

#include "common/services/school_pictures.h"
#include "tests/support/modal_steps.h"
#include "tests/support/paper_layout.h"
#include "tests/support/printer_choice_steps.h"

#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace tavro::test {

namespace {

using DemoSchool = demo_school_test;

// Reads the stored texts whether or not they can be seen, unlike shown_column. A missing item
// gives an empty text, so entry n of the result is always row first_row + n.
QStringList column_texts(const QTableWidget* grid, int column, int first_row = 0)
{
    QStringList texts;
    for (int r = first_row; r < grid->rowCount(); ++r)
        texts << (grid->item(r, column) ? grid->item(r, column)->text().trimmed() : QString());
    return texts;
}

// The text a view draws for the index once scrolled to it: none for a row or column that is
// hidden or lies outside the view, and a text too wide for its cell as the view shortens it.
QString shown_text(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view->isVisible())
        return QString();
    // Scrolling comes first because the rectangle is measured in the viewport's current position;
    // a cell further down would otherwise count as outside.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    // The whole cell must fit in the viewport, so one that is cut at an edge counts as not shown.
    if (cell.isEmpty() || !view->viewport()->rect().contains(cell))
        return QString();
    // Leaves out the space the style keeps on both sides of a cell's text. With a focus margin of
    // 2 pixels that is 2 * (2 + 1) = 6, so a cell 60 wide has 54 for its text.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QString text = index.data().toString();
    // A text that is too wide comes back with an ellipsis, so comparing it with the full text
    // fails just as a reader would see it cut.
    return view->fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - margins).trimmed();
}

// The texts a table draws in a column, a row each: what a user reads on the screen.
QStringList shown_column(QTableWidget* table, int column)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString text = shown_text(table, table->model()->index(r, column));
        // Leaves out hidden rows, whose rectangle is empty, but keeps an empty text for a row that
        // has a cell. Two columns of the same table therefore stay in step when read by the same
        // index.
        if (!table->visualRect(table->model()->index(r, column)).isEmpty())
            texts << text;
    }
    return texts;
}

// The items a list draws.
QStringList shown_items(QListWidget* list)
{
    QStringList texts;
    for (int r = 0; r < list->count(); ++r) {
        const QString text = shown_text(list, list->model()->index(r, 0));
        // Empty texts are dropped here, so a position in the result need not be the item's row in
        // the list.
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

// Looks in row 0 for the exact heading, apart from surrounding blanks, and takes the first match.
// The answer is -1 when there is none.
int column_headed(const report_grid& grid, const char* heading)
{
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.text(0, c).trimmed() == QLatin1String(heading))
            return c;
    return -1;
}

// The texts printed since the printer's recording was last cleared, one a call.
QStringList printed_texts()
{
    QStringList texts;
    // Splitting at the quotation marks puts the second quoted part at field 3. Reading on to the
    // last field but one keeps quotation marks inside the text: a final part printed as "say "hi""
    // comes back as say "hi", not cut off at say.
    for (const QString& call : printed().calls())
        if (call.startsWith(QStringLiteral("text ")))
            texts << call.section(u'"', 3, -2);
    return texts;
}

TEST_F(DemoSchool, ThePietersFamilyPageListsItsOtherLearnersAndHisSheetItsMarksVerdictsAndGuardianTeachers)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    choose_learner(browser, QStringLiteral("Van Der Merwe"), QStringLiteral("Pieter"));

    QStringList family;
    // The handler is in place before the button is clicked further down, since that click does not
    // return while the page is open. The handler must close the page itself for the test to go on.
    on_modal("tavro::sk91_gesin", [&](QWidget& page) {
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("wys_leerders")), Qt::LeftButton);
        auto* learners = page.findChild<QTableWidget*>(QStringLiteral("gsn_knd_lys"));
        const QStringList names = shown_column(learners, 1);
        const QStringList grades = shown_column(learners, 2);
        // value(r) gives an empty grade if the second column came out shorter, so a mismatch shows
        // up in the comparison below instead of reading past the end.
        for (qsizetype r = 0; r < names.size(); ++r)
            family << names[r] + u'/' + grades.value(r);
        static_cast<QDialog&>(page).reject();
    });
    QTest::mouseClick(browser->alg_opsies[2], Qt::LeftButton);
    EXPECT_EQ(family, (QStringList{"PIETER/12", "SUSAN/9", "RUAN/8"}));

    QStringList year_marks;
    QStringList verdicts;
    QStringList guardian_teachers;
    on_modal("tavro::sk127_prg_punte", [&](QWidget& w) {
        auto& sheet = static_cast<sk127_prg_punte&>(w);
        // The columns are found by heading in the sheet's data grid, while the texts are read from
        // the table on the screen. This relies on both using the same row and column numbers.
        const report_grid& grid = sheet.grids().vak_pnt_grid;
        const int year_mark = column_headed(grid, "YM");
        const int promotion_mark = column_headed(grid, "PM");
        QTableWidget* shown = sheet.vak_pnt_grid;
        const auto at = [shown](int row, int column) {
            return shown_text(shown, shown->model()->index(row, column));
        };
        // Row 0 holds the headings, and the subjects end at the first row with a blank name, which
        // keeps the rows below them out of the count.
        for (int r = 1; r < grid.rows() && !grid.text(r, 0).trimmed().isEmpty(); ++r)
            year_marks << at(r, year_mark);
        verdicts << at(sheet.grids().promotion_row, year_mark)
                 << at(sheet.grids().promotion_row, promotion_mark);
        // ACADEMIC DETAILS offers the grade's guardian teachers, and NEW.
        on_modal("tavro::sk127_prg_akademies", [&guardian_teachers](QWidget& w) {
            auto& details = static_cast<sk127_prg_akademies&>(w);
            QTest::mouseClick(details.aka_info[1], Qt::LeftButton);
            guardian_teachers = shown_items(details.pos_lys);
            details.reject();
        });
        // This click opens the details window, whose handler was registered just before and closes
        // it again. Only then does Escape close the sheet and let the outer click return.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("akademiese_info")), Qt::LeftButton);
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    QTest::mouseClick(browser->alg_opsies[3], Qt::LeftButton);
    ASSERT_EQ(year_marks.size(), 7) << "his seven subjects";
    // One decimal is required: 63.0 passes, while 63, an empty cell or a mark shortened with an
    // ellipsis fails.
    for (const QString& mark : year_marks)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d$")).match(mark).hasMatch())
            << mark.toStdString();
    // A verdict is one of the outcomes' short texts, with its endorsement mark where it has one.
    for (const QString& verdict : verdicts)
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^(P|PR|PwA|NP|PD|PDI)( [*#])?$")).match(verdict).hasMatch())
            << verdicts.join(u'|').toStdString();
    // A fatal check, because last() may not be called on an empty list.
    ASSERT_FALSE(guardian_teachers.isEmpty());
    EXPECT_EQ(guardian_teachers.last(), "NEW");
    EXPECT_GE(guardian_teachers.size(), 2) << "a guardian teacher besides NEW";
    // The last entry, NEW, is left out. The others need a first word, a space and then a capital
    // letter.
    for (const QString& post : guardian_teachers.mid(0, guardian_teachers.size() - 1))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ [A-Z]")).match(post).hasMatch())
            << post.toStdString();
}

// Prints one learner of the grade's list (from 1) on the print form of the report kind, the
// steps answering what shows after the print button.
QString print_one_learner(sk91_prg* browser, int kind, int row, const std::function<void()>& after_print = {})
{
    // The answer to the class choice is queued first, as choosing the report brings that window
    // up.
    whole_grade_next();
    choose_report(browser, kind);
    auto* form = shown_window<sk125_d1_prg>();
    if (!form) {
        ADD_FAILURE() << "no print form for kind " << kind;
        return {};
    }
    // Boxes 3 and 4 take the first and last learner of the range, so the same number in both
    // prints a single learner; 14 and 14 print the fourteenth.
    form->ppl_data[3]->setText(QString::number(row));
    form->ppl_data[4]->setText(QString::number(row));
    // Registers the caller's answers before the print button is clicked, because windows shown by
    // that click would hold it up until someone answers them.
    if (after_print)
        after_print();
    press_on_printer_choice("druk_ok");
    // Clearing just before printing limits the result to this run. It also discards the previous
    // run's recording, so a caller that wants to inspect that must do so before calling again.
    printed().clear();
    QTest::mouseClick(form->sk_ok[0], Qt::LeftButton);
    QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    // One printed text a line. Callers split at the line breaks to get the separate texts back in
    // printing order.
    return printed_texts().join(u'\n');
}

// Pieter's extramural entries, each with its activity and its level or team, on the page and in
// his profile.
TEST_F(DemoSchool, PietersExtramuralEntriesNameTheirActivitiesOnThePageAndInHisProfile)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    choose_learner(browser, QStringLiteral("Van Der Merwe"), QStringLiteral("Pieter"));
    QStringList activities;
    QStringList levels;
    on_modal("tavro::sk91_buitemuurs", [&](QWidget& page) {
        auto* grid = page.findChild<QTableWidget*>(QStringLiteral("b_m_grid"));
        activities = shown_column(grid, 2);
        levels = shown_column(grid, 4);
        static_cast<QDialog&>(page).reject();
    });
    // Opens the page and returns after the handler above has read both columns and rejected it.
    QTest::mouseClick(browser->alg_opsies[6], Qt::LeftButton);
    const QStringList known_activities{"RUGBY", "NETBALL", "CHOIR", "DEBATING"};
    const QStringList known_levels{"FIRST TEAM", "SECOND TEAM", "PROVINCIAL", "SCHOOL"};
    ASSERT_FALSE(activities.isEmpty());
    // Fatal, since the loops below read both lists by the same index.
    ASSERT_EQ(levels.size(), activities.size());
    for (qsizetype r = 0; r < activities.size(); ++r) {
        EXPECT_TRUE(known_activities.contains(activities[r]))
            << "row " << r << ": " << activities[r].toStdString();
        EXPECT_TRUE(known_levels.contains(levels[r])) << "row " << r << ": " << levels[r].toStdString();
    }

    // His profile is Afrikaans: each entry's activity and level by their Afrikaans names.
    const QString profile = print_one_learner(browser, 2, 14);
    const QStringList texts = profile.split(u'\n');
    const qsizetype from = texts.indexOf(QStringLiteral("BUITEMUURSE BESONDERHEDE"));
    // Without the heading the slice would start at the wrong text, so the test stops here and
    // shows the whole profile.
    ASSERT_GE(from, 0) << profile.toStdString();
    QStringList printed;
    // Collects the texts between the extramural heading and the remarks heading, so a matching
    // word elsewhere in the profile does not count.
    for (qsizetype i = from + 1; i < texts.size() && !texts[i].contains(QStringLiteral("OPMERKINGS")); ++i)
        printed << texts[i].trimmed();
    const QStringList afrikaans_activities{"RUGBY", "NETBAL", "KOOR", "DEBAT"};
    const QStringList afrikaans_levels{"EERSTE SPAN", "TWEEDE SPAN", "PROVINSIAAL", "SKOOL"};
    for (qsizetype r = 0; r < activities.size(); ++r) {
        // The English and Afrikaans lists are matched by position: NETBALL is at index 1, and so
        // is NETBAL. A name that is not in the English list gives index -1 and thus "?", which
        // then fails the lookup. New entries must go into both lists at the same place.
        EXPECT_TRUE(
            printed.contains(afrikaans_activities.value(known_activities.indexOf(activities[r]), "?")))
            << printed.join(u'|').toStdString();
        EXPECT_TRUE(printed.contains(afrikaans_levels.value(known_levels.indexOf(levels[r]), "?")))
            << printed.join(u'|').toStdString();
    }
}

// Prints two reports for the same learner and compares their texts. The profile must be fully
// examined on paper before the card is printed, because only its texts are kept in a variable.
TEST_F(DemoSchool, PietersProfilePrintsTheFamilyBlockAndSubjectsAndHisTransferCardHisMarks)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(school_pictures.skl_wapen.isNull()) << "the letterheads have the school's crest";
    // Pieter is the fourteenth learner of the grade's list.
    const QString profile = print_one_learner(browser, 2, 14);
    for (const char* expected :
         {"VAN DER MERWE, PIETER", "MNR J VAN DER MERWE", "JOHAN", "ELIZE", "10 MARAISLAAN",
          "VAKKE AANGEBIED", "AFRIKAANS HUISTAAL", "WISKUNDIGE GELETTERDHEID"})
        EXPECT_TRUE(profile.contains(QLatin1String(expected))) << expected << "\n" << profile.toStdString();
    // The brand line at each page's foot stands inside the page frame: no rule runs through a text.
    for (const drawn_text& t : read_drawing(printed().calls()).texts_struck_by_rules())
        ADD_FAILURE() << "page " << t.page << ": " << t.text.toStdString();

    // This second run clears the recording, which is why the check for rules through texts comes
    // before it. The report asks for options once print is clicked, and the extra step accepts
    // them as they stand.
    const QString card = print_one_learner(browser, 5, 14, [] {
        on_modal("tavro::sk125_d1_opsie5", [](QWidget& w) {
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("or_ok")), Qt::LeftButton);
        });
    });
    // The family block gives a long value the room its labels leave, on the card and the profile.
    for (const QString& printed : {card, profile}) {
        // The values are compared with whole trimmed texts, not searched for within the page, so
        // an address that was shortened or split over two calls fails.
        QStringList texts;
        for (const QString& text : printed.split(u'\n'))
            texts << text.trimmed();
        for (const char* value : {"johan.vandermerwe@example.org", "KORVANDIS MUNISIPALITEIT"})
            EXPECT_TRUE(texts.contains(QLatin1String(value))) << value << " printed whole";
    }
    // Each subject with its mark and symbol in every cycle.
    const QStringList lines = card.split(u'\n');
    const qsizetype maths = lines.indexOf(QStringLiteral("WISKUNDIGE GELETTERDHEID (100)"));
    ASSERT_GE(maths, 0) << card.toStdString();
    // Marks and symbols alternate after the subject's name, five pairs in all. With the name at
    // 40, the marks are at 41, 43, 45, 47 and 49 and the symbols at 42 to 50. Reading past the end
    // gives an empty text, which matches neither pattern.
    for (qsizetype i = maths + 1; i <= maths + 10; i += 2) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(lines.value(i)).hasMatch())
            << lines.value(i).toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-G]$")).match(lines.value(i + 1)).hasMatch())
            << lines.value(i + 1).toStdString();
    }
}

TEST_F(DemoSchool, AMarkListRunOfGradeTwelvePrintsAListWithAverages)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    // The handlers are nested as the windows appear: the options, then the series chooser, then
    // the printer choice and the options again. The whole chain starts at choose_report below.
    on_modal("tavro::sk127_puntelyste_opsies", [](QWidget& w) {
        auto& options = static_cast<sk127_puntelyste_opsies&>(w);
        // Two subjects print at once; one would first offer its groups.
        options.vak_name->set_ticked(0, true);
        options.vak_name->set_ticked(4, true);
        options.do_opsie[7]->setChecked(true);
        on_modal("tavro::kies_siklusse_data", [](QWidget& w) {
            auto& chooser = static_cast<kies_siklusse_data&>(w);
            QTableWidget* grid = chooser.siklus_grid;
            // The item's centre is given in viewport coordinates, so the click goes to the
            // viewport and not to the grid itself.
            const QPoint at = grid->visualItemRect(grid->item(1, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseClick(chooser.si_ok, Qt::LeftButton);
            // The printer choice and the returning options window are both provided for before
            // siklus_ok is clicked, as both show during that click.
            press_on_printer_choice("druk_ok");
            // The options come back for the next run: none.
            on_modal("tavro::sk127_puntelyste_opsies", [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
            QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
        });
        QTest::mouseClick(options.or_ok, Qt::LeftButton);
    });
    // When this returns, the chain of windows has been answered and the list has been printed, so
    // the recording can be read at once.
    choose_report(browser, 11);
    const QString text = printed_texts().join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("MARK LIST : 12/2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AVE %"))) << text.toStdString();
}

// The series chooser of the demo's grade 12: its headings ("SMA", "PWA") and its series
// ("JUNIE : 50.0 (2)") show whole, on one line, every row without a scroll bar, and the grid keeps
// clear of the print-name panel beside it.
TEST_F(DemoSchool, TheSeriesChooserShowsEveryTextWhole)
{
    {
        sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
        ASSERT_NE(browser, nullptr);
        // The layout checks run inside a handler. If the chooser did not appear they would be
        // skipped without a failure, so this flag is checked at the end.
        bool seen = false;
        on_modal("tavro::sk127_puntelyste_opsies", [&seen](QWidget& w) {
            auto& options = static_cast<sk127_puntelyste_opsies&>(w);
            options.vak_name->set_ticked(0, true);
            options.vak_name->set_ticked(4, true);
            on_modal("tavro::kies_siklusse_data", [&seen](QWidget& w) {
                seen = true;
                auto& chooser = static_cast<kies_siklusse_data&>(w);
                QTableWidget* grid = chooser.siklus_grid;
                // Measured with the grid's own font, so the limits follow the font in use instead
                // of fixed pixel sizes.
                const QFontMetrics metrics(grid->font());
                for (int r = 0; r < grid->rowCount(); ++r) {
                    if (grid->isRowHidden(r))
                        continue;
                    EXPECT_GE(grid->rowHeight(r), metrics.height()) << "row " << r;
                    for (int c = 0; c < grid->columnCount(); ++c) {
                        const QTableWidgetItem* item = grid->item(r, c);
                        // A column must be at least 4 pixels wider than the text: one that
                        // measures 60 needs a column of 64. Empty cells set no limit.
                        if (item && !item->text().isEmpty())
                            EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(item->text()) + 4)
                                << item->text().toStdString();
                    }
                }
                EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
                EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
                // The grid's corner is converted to the chooser's coordinates first, because its
                // own position is relative to its parent.
                EXPECT_TRUE(chooser.rect().contains(QRect(grid->mapTo(&chooser, QPoint(0, 0)), grid->size())));
                // geometry() is relative to the parent, so this comparison relies on both panels
                // having the same one.
                EXPECT_FALSE(chooser.data_raam->geometry().intersects(chooser.siklus_raam->geometry()));
                EXPECT_TRUE(chooser.rect().contains(chooser.data_raam->geometry()));
                // Closed without a heading, the run stops: nothing prints.
                static_cast<QDialog&>(w).reject();
            });
            QTest::mouseClick(options.or_ok, Qt::LeftButton);
        });
        choose_report(browser, 11);
        EXPECT_TRUE(seen) << "the series chooser did not show";
    }
}

// The student card layout the demo ships fits what a printer prints of a sheet of A4 (all but
// 240 twips at each edge, as the PDF printer prints): no card is cut at the foot of the sheet.
TEST_F(DemoSchool, TheStudentCardLayoutFitsAnA4Page)
{
    std::array<QString, 9> layout{};
    // Fills the nine texts from the layout file; the checks below work on these and open no
    // window.
    read_card_layout_file(layout);
    ASSERT_EQ(layout[1], "2") << "two cards across";
    ASSERT_EQ(layout[2], "5") << "five rows";
    const page_geometry a4 = a4_geometry(240, 600);
    // Both functions describe the trouble they find in words, so an empty answer means that the
    // layout passes. The first looks at the layout alone, the second at its fit in the printable
    // width and height.
    EXPECT_EQ(card_layout_problem(layout), QString());
    EXPECT_EQ(card_layout_overflow(layout, a4.printable_width, a4.printable_height), QString());
}

TEST_F(DemoSchool, TheGradeAveragesWindowListsValues)
{
    unlocked_menu();
    QStringList totals;
    // Answers the grade chooser itself instead of using choose_grade_next, because the averages
    // window is opened from a button on the chooser and not with its OK.
    on_modal("tavro::graad_jaar", [&](QWidget& w) {
        auto& chooser = static_cast<graad_jaar&>(w);
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
        on_modal("tavro::gemiddeldes_verander_prg", [&](QWidget& w) {
            auto& averages = static_cast<gemiddeldes_verander_prg&>(w);
            QListWidgetItem* first = averages.vak_name->item(0);
            // The totals are read after a click on the first subject, so they belong to a chosen
            // subject.
            QTest::mouseClick(averages.vak_name->viewport(), Qt::LeftButton, {},
                              averages.vak_name->visualItemRect(first).center());
            // Starts at grid row 2, so the first entry of the result is column 4 of that row.
            totals = column_texts(averages.gem_tot_grid, 4, 2);
            w.close();
        });
        QTest::mouseClick(chooser.gj_nutsprogramme, Qt::LeftButton);
        // Reached once the averages window has closed. Escape leaves the chooser, and the menu
        // click that opened it can return.
        QTest::keyClick(&chooser, Qt::Key_Escape);
    });
    QTest::mouseClick(frame->findChild<sk9_mnu*>()->sk9_menu[1], Qt::LeftButton);
    ASSERT_FALSE(totals.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d$")).match(totals.value(0)).hasMatch())
        << totals.join(u'|').toStdString();
}

TEST_F(DemoSchool, EveryLearnerOfGradeTwelveGetsATimeTable)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    whole_grade_next();
    choose_report(browser, 10);
    auto* window = shown_window<sk125_rooster>();
    ASSERT_NE(window, nullptr);
    // Clicked before the printer choice is provided for; the click on do_ok is the one that
    // prints.
    QTest::mouseClick(window->sk_ok[0], Qt::LeftButton);
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(window->do_ok, Qt::LeftButton);
    // Keeps the titles that end in the grade, class and year, such as [12,12A/2026]. The pattern
    // admits only classes A and B.
    const QStringList titles =
        printed_texts().filter(QRegularExpression(QStringLiteral("KORVANDIS .*\\[12,12[AB]/2026\\]")));
    // One title for each of the sixteen learners; a learner left out or printed twice changes the
    // count.
    EXPECT_EQ(titles.size(), 16) << titles.join(u'\n').toStdString();
}

TEST_F(DemoSchool, TheAfrikaansClassChoiceNamesEachClassByItsTeacher)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"), true);
    ASSERT_NE(browser, nullptr);
    QStringList entries;
    on_modal("tavro::druk_klas_kies", [&](QWidget& w) {
        auto& choice = static_cast<druk_klas_kies&>(w);
        // The entries are copied while the window is open, since its list may not be used after
        // the choice has closed.
        for (int i = 0; i < choice.klas_lys_0->count(); ++i)
            entries << choice.klas_lys_0->item(i)->text();
        // Leaving the choice goes on to the options, as OK does; these end the cycle there.
        on_modal("tavro::sk125_d2_opsies", [](QWidget& options) { static_cast<QDialog&>(options).reject(); });
        static_cast<QDialog&>(w).reject();
    });
    choose_report(browser, 8);
    // With no entries the loop below would check nothing and pass, so an empty list fails here.
    ASSERT_FALSE(entries.isEmpty());
    // Code, title, initial and surname: no English word in the Afrikaans list.
    for (const QString& entry : entries)
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^12[A-Z] : [A-Z]+ [A-Z]\\. [A-Z' -]+ \\(\\d+ LRDRS\\)$"))
                .match(entry)
                .hasMatch())
            << entry.toStdString();
}

// February's four school weeks: the totals print the attendance the summary's grid counts.
TEST_F(DemoSchool, TheAttendanceSummaryTotalsTheAttendanceItsGridCounts)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"));
    ASSERT_NE(browser, nullptr);
    choose_report(browser, 12);
    auto* form = shown_window<sk122_d4_prg>();
    ASSERT_NE(form, nullptr);
    // Fills the start and end of the period, Monday 2 to Friday 27 February 2026, which spans the
    // four weeks expected below. Selecting first makes the typed date replace what the box held.
    for (const auto& [box, date] :
         {std::pair{form->dr_data[1], QStringLiteral("2026.02.02")}, {form->dr_data[2], QStringLiteral("2026.02.27")}}) {
        box->selectAll();
        QTest::keyClicks(box, date);
    }
    QTest::mouseClick(form->dr_ok, Qt::LeftButton);
    // The school's row as the window shows it: the actual attendance in columns 1 to 4.
    const QStringList keys = column_texts(form->druk_grid, 0);
    // column_texts keeps a place for empty cells, so the position of TOT in the first column is
    // also its row in the grid.
    const qsizetype school = keys.indexOf(QStringLiteral("TOT"));
    ASSERT_GE(school, 0) << keys.join(u'|').toStdString();
    int counted = 0;
    // A cell that is empty or not a number counts as 0.
    for (int c = 1; c <= 4; ++c)
        counted += column_texts(form->druk_grid, c).value(school).toInt();
    // Guards against an empty grid: a sum of 0 could agree with printed totals of 0 and prove
    // nothing.
    EXPECT_GT(counted, 0);

    press_on_printer_choice("druk_ok");
    // Leaves only the summary printed by the next click in the recording.
    printed().clear();
    QTest::mouseClick(form->print_grid, Qt::LeftButton);
    const QStringList texts = printed_texts();
    // Takes the text printed directly after the last occurrence of the label. A label that was not
    // printed gives position -1 and so the first text of the page, which then has to fail the
    // comparison.
    const auto value_after = [&texts](const char* label) {
        // The totals block stands last; the grid's headings name some of its labels too.
        return texts.value(texts.lastIndexOf(QLatin1String(label)) + 1).trimmed();
    };
    EXPECT_EQ(value_after("TOTAL ATTENDANCE"), QString::number(counted));
    EXPECT_EQ(value_after("NUMBER OF WEEKS"), "4");
    // Dividing by 4.0 keeps the fraction: a count of 250 gives 62.5, where whole-number division
    // would give 62.
    EXPECT_EQ(value_after("AVERAGE ATTENDANCE"), QString::number(counted / 4.0, 'f', 1));
    EXPECT_NE(value_after("TOTAL ENROLLMENT"), QString::number(counted)) << "some learners were absent";
}

TEST_F(DemoSchool, AStaffMembersQualificationsPageListsARow)
{
    sk9_mnu* menu = unlocked_menu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->sk9_menu[2], Qt::LeftButton);
    auto* browser = frame->findChild<sk411_prg*>();
    ASSERT_NE(browser, nullptr);
    // Looks for the exact surname in column 3 and takes the first match; value(0) gives null when
    // there is none, which the next check catches.
    QTreeWidgetItem* smit =
        browser->prs_grid->findItems(QStringLiteral("Smit"), Qt::MatchExactly, 3).value(0);
    ASSERT_NE(smit, nullptr);
    QStringList qualifications;
    // Covers two windows: the staff details and, opened from them, the qualifications page. The
    // page is rejected first, which lets the click on alg_opsies return so that the details can be
    // rejected too.
    on_modal("tavro::sk411_inlees", [&](QWidget& w) {
        auto& details = static_cast<sk411_inlees&>(w);
        on_modal("tavro::sk414_prg", [&](QWidget& page) {
            qualifications = column_texts(page.findChild<QTableWidget*>(QStringLiteral("kwl_grid_0")), 0);
            static_cast<QDialog&>(page).reject();
        });
        QTest::mouseClick(details.alg_opsies[3], Qt::LeftButton);
        details.reject();
    });
    const QRect row = browser->prs_grid->visualItemRect(smit);
    QTest::mouseClick(browser->prs_grid->viewport(), Qt::LeftButton, {}, row.center());
    // The double click opens the details, so the handlers above have finished when it returns and
    // the qualifications are filled in.
    QTest::mouseDClick(browser->prs_grid->viewport(), Qt::LeftButton, {}, row.center());
    // value(0) gives an empty text for a page without rows, so that case fails here with the
    // listed texts shown.
    EXPECT_EQ(qualifications.value(0), "BSc") << qualifications.join(u'|').toStdString();
}

} // namespace

} // namespace tavro::test
