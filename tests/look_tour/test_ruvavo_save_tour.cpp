// TAVRO-RUVAVO's saves on the demo school: each save changes only its own record, confirming
// without a change writes nothing, and the idle lock neither loses nor stores what is typed.
#include "tests/look_tour/ruvavo_tour.h"

#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"
#include "ruvavo/marks_sheet/sk127_prg_akademies.h"
#include "ruvavo/marks_sheet/typed_marks.h"
#include "ruvavo/shell/idle_lock_screen.h"
#include "ruvavo/staff/staff_remarks_frame.h"

#include <QPointer>
#include <QPlainTextEdit>

namespace tavro::test {

namespace {

class RuvavoSaveTour : public RuvavoLookTour {
protected:
    // The options dialogs met on the way to the printer choice, each confirmed with its OK as
    // it stands, and the marks sheet's details likewise.
    static std::map<QString, modal_answer> confirming_answers()
    {
        std::map<QString, modal_answer> answers = look_answers();
        answers["tavro::sk125_d1_opsie5"] = pressing("or_ok");
        answers["tavro::sk125_d1_opsie6"] = pressing("ea_ok");
        answers["tavro::sk125_d1_opsie7"] = pressing("ontslag_ok");
        answers["tavro::card_layout_window"] = [](QWidget& w) {
            click(w, QStringLiteral("uitleg_stoor"));
            click(w, QStringLiteral("uitleg_ok"));
        };
        answers["tavro::kies_siklusse_data"] = pressing("siklus_ok");
        answers["tavro::sk127_prg_akademies"] = pressing("akademies_ok");
        return answers;
    }

    // The first cell of the grid that holds a mark and takes one: (row, column), or (-1, -1).
    static std::pair<int, int> first_mark(const sk127_prg_punte& sheet, const QTableWidget* grid)
    {
        const marks_grid_kind kind =
            grid == sheet.vak_prs_grid ? marks_grid_kind::percentage : marks_grid_kind::raw;
        for (int row = 1; row <= sheet.grids().ppl_a_vakke.size() && row < grid->rowCount(); ++row)
            for (int column = 6; column < grid->columnCount(); ++column)
                if (const QTableWidgetItem* cell = grid->item(row, column);
                    slot_of_column(kind, column) > 0 && cell && !cell->text().trimmed().isEmpty())
                    return {row, column};
        return {-1, -1};
    }

    // A mark confirmed as it stands with Enter, typed again as it reads and confirmed, and an
    // entry left for another cell; on both grids. Then the academic details, confirmed by the
    // table's answer, and the sheet left.
    static void confirm_on_marks_sheet(QWidget& w)
    {
        auto& sheet = static_cast<sk127_prg_punte&>(w);
        for (QTableWidget* grid : {sheet.vak_pnt_grid, sheet.vak_prs_grid}) {
            if (grid == sheet.vak_prs_grid)
                click(sheet.pnt_roupunt_persentasie);
            const auto [row, column] = first_mark(sheet, grid);
            ASSERT_GE(row, 0) << "no mark on " << grid->objectName().toStdString();
            const QString mark = grid->item(row, column)->text().trimmed();
            grid->setCurrentCell(row, column);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
            QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
            grid->setCurrentCell(row, column);
            grid->setFocus();
            QTest::keyClicks(grid, mark.left(1));
            QTest::keyClicks(sheet.punt_raam, mark.mid(1));
            QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
            grid->setCurrentCell(row, column);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_7);
            click_item(grid, row, column + 2);
            EXPECT_EQ(grid->item(row, column)->text().trimmed(), mark);
        }
        click(sheet.pnt_roupunt_persentasie);
        click(sheet.akademiese_info);
        close_by_escape(sheet);
    }

    // Each remark loaded and closed with its OK as it stands.
    static void confirm_remarks(window_sweep& sweep, sk91_prg& browser)
    {
        for (std::size_t option = 1; option <= 5; ++option)
            in_remark(sweep, browser, option, [](sk91_opmerkings& remarks) { click(remarks.teks_ok); });
    }

    // The member's details, each page and the remarks confirmed with their OK as they stand.
    static void confirm_member(window_sweep& sweep, sk411_inlees& details)
    {
        QTest::mouseClick(details.opmerkings, Qt::LeftButton);
        if (auto* remarks = details.findChild<staff_remarks_frame*>(); remarks && remarks->isVisible())
            click(remarks->teks_ok);
        const std::pair<const char*, const char*> pages[] = {{"tavro::sk412_prg", "data_ok"},
                                                             {"tavro::sk413_prg", "data_ok"},
                                                             {"tavro::sk414_prg", "grid_ok"},
                                                             {"tavro::sk415_prg", "grid_ok"},
                                                             {"tavro::sk416_prg", "jre_ok"}};
        for (std::size_t page = 1; page <= 5; ++page) {
            const auto& [name, ok] = pages[page - 1];
            in_modal(
                sweep, name, [&] { click(details.alg_opsies[page]); },
                [ok](QWidget& w) {
                    click(w, QLatin1String(ok));
                    if (w.isVisible())
                        close_by_escape(w);
                });
        }
        click(details.data_ok);
        if (details.isVisible())
            details.close();
    }

    // The idle lock brought on over the window that shows, with what is typed in it: the window
    // goes from sight; after the password it shows the text still, and no file changed.
    void over_the_lock(const std::function<QString()>& shown, const QString& typed)
    {
        const data_root_snapshot before = data_root_snapshot::take(root());
        idle_timeout_seconds = 0.2;
        reset_idle_clock();
        const bool locked = QTest::qWaitFor([this] { return frame->is_locked(); }, 5000);
        // The lock reads the passwords file again: no second lock while the tour goes on.
        idle_timeout_seconds = 3600;
        ASSERT_TRUE(locked) << "no lock came";
        QPointer<idle_lock_screen> screen = frame->lock_screen();
        ASSERT_FALSE(screen.isNull());
        ++m_locks;
        EXPECT_EQ(QApplication::activeModalWidget(), screen.data());
        QTest::keyClicks(screen->ww_data, QStringLiteral("tulco"));
        QTest::keyClick(screen->ww_data, Qt::Key_Return);
        idle_timeout_seconds = 3600;
        EXPECT_FALSE(frame->is_locked());
        EXPECT_EQ(shown(), typed);
        SCOPED_TRACE("over the idle lock");
        expect_only_records_changed(before, data_root_snapshot::take(root()), {});
    }

    int m_locks = 0;
};

// One change saved in each of a few windows, each the way a user saves it; each must change
// only its own record.
TEST_P(RuvavoSaveTour, EachSaveChangesOnlyItsRecord)
{
    const QString grade = grade_folder(GetParam(), QStringLiteral("12"));
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    sweep.answer_modals(look_answers());
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    sk91_prg* browser = show_pieter_of_grade_12(sweep, *menu);
    ASSERT_NE(browser, nullptr);

    // A remark: words typed at its end, stored as the page closes with Esc.
    in_remark(sweep, *browser, 1, [&](sk91_opmerkings& remarks) {
        const auto before = data_root_snapshot::take(root());
        remarks.teks_area->moveCursor(QTextCursor::End);
        QTest::keyClicks(remarks.teks_area, QStringLiteral(" LOOKED AT"));
        close_by_escape(remarks);
        SCOPED_TRACE("remark");
        expect_only_records_changed(before, data_root_snapshot::take(root()),
                                    {table_records(before, grade + QStringLiteral("ppl_cmp.dbf")),
                                     {grade + QStringLiteral("ppl_cmp.dbt")}});
    });

    // A mark typed into the first cell of the marks sheet that takes one.
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); },
        [&](QWidget& w) {
            const auto before = data_root_snapshot::take(root());
            type_first_mark(static_cast<sk127_prg_punte&>(w));
            SCOPED_TRACE("typed mark");
            // The mark changes the verdict of its position, which the sheet stores in the
            // learner's promotion record.
            expect_only_records_changed(before, data_root_snapshot::take(root()),
                                        {{grade + QStringLiteral("pnt_dta_random.txt"), 0, 492},
                                         {grade + QStringLiteral("Ppl_prom_random.txt"), 0, 418}});
            close_by_escape(w);
        });
    click(browser->admin_exit);

    // Smit's years at the school on his experience page, and a free period of his time-table
    // marked with a click.
    click(menu->sk9_menu[2]);
    auto* staff = frame->findChild<sk411_prg*>();
    ASSERT_NE(staff, nullptr);
    const int smit = row_showing(staff->prs_grid, 3, QStringLiteral("Smit"));
    in_modal(
        sweep, "tavro::sk411_inlees", [&] { double_click_item(staff->prs_grid, smit, 3); },
        [&](QWidget& w) {
            auto& details = static_cast<sk411_inlees&>(w);
            in_modal(
                sweep, "tavro::sk416_prg", [&] { click(details.alg_opsies[5]); },
                [&](QWidget& page) {
                    const auto before = data_root_snapshot::take(root());
                    QLineEdit* years = static_cast<sk416_prg&>(page).jre_data[1];
                    years->selectAll();
                    QTest::keyClicks(years, QStringLiteral("9"));
                    click(page, QStringLiteral("jre_ok"));
                    SCOPED_TRACE("staff detail");
                    expect_only_records_changed(
                        before, data_root_snapshot::take(root()),
                        {{staff_folder(GetParam()) + QStringLiteral("prs_alg_random.txt"), 0, 4103}});
                });
            in_modal(
                sweep, "tavro::sk622_prg", [&] { click(details.alg_opsies[7]); },
                [&](QWidget& t) {
                    QTableWidget* grid = static_cast<sk622_prg&>(t).rstr_grid;
                    const auto before = data_root_snapshot::take(root());
                    for (int period = 1; period < grid->columnCount(); ++period)
                        if (grid->item(1, period) && grid->item(1, period)->text().trimmed().isEmpty()) {
                            click_item(grid, 1, period);
                            break;
                        }
                    SCOPED_TRACE("time-table cell");
                    expect_only_records_changed(
                        before, data_root_snapshot::take(root()),
                        {{timetable_folder(GetParam()) + QStringLiteral("Pos_Dta_random.txt"), 0, 2182}});
                    close_by_escape(t);
                });
            details.close();
        });
}

// Every writing window confirmed without a change, the way its user confirms it (OK, Enter, Esc
// where Esc is OK, leaving a cell): the data root is then as after a look.
TEST_P(RuvavoSaveTour, ConfirmingWithoutAChangeWritesNothing)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    sweep.answer_modals(confirming_answers());
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    sk91_prg* browser = show_pieter_of_grade_12(sweep, *menu);
    ASSERT_NE(browser, nullptr);
    confirm_remarks(sweep, *browser);
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); }, &confirm_on_marks_sheet);
    look_at_reports(sweep, *browser);
    // The grade in use chosen again.
    in_modal(
        sweep, "tavro::graad_jaar", [&] { click(browser->nuwe_graad_klas); },
        [](QWidget& w) {
            auto& chooser = static_cast<graad_jaar&>(w);
            chooser.gj_data[1]->selectAll();
            QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
            click(chooser.gj_ok);
        });
    if (auto* again = static_cast<sk91_prg*>(shown_window("tavro::sk91_prg")))
        click(again->admin_exit);

    click(menu->sk9_menu[2]);
    auto* staff = frame->findChild<sk411_prg*>();
    ASSERT_NE(staff, nullptr);
    in_modal(
        sweep, "tavro::sk411_inlees",
        [&] {
            double_click_item(staff->prs_grid, row_showing(staff->prs_grid, 3, QStringLiteral("Smit")), 3);
        },
        [&](QWidget& details) { confirm_member(sweep, static_cast<sk411_inlees&>(details)); });
    click(staff->staff_exit);

    expect_shown_windows({"tavro::sk91_opmerkings", "tavro::sk127_prg_punte", "tavro::sk127_prg_akademies",
                          "tavro::sk125_d1_opsie5", "tavro::sk125_d1_opsie6", "tavro::sk125_d1_opsie7",
                          "tavro::card_layout_window", "tavro::sk125_d2_opsies",
                          "tavro::sk127_puntelyste_opsies", "tavro::sk411_inlees", "tavro::sk412_prg",
                          "tavro::sk413_prg", "tavro::sk414_prg", "tavro::sk415_prg", "tavro::sk416_prg"});
    expect_root_as_before(ruvavo_changes(GetParam()));
}

// The idle lock over each writing window with typed, unsaved text: it closes nothing and stores
// nothing, and after the password the text is there.
TEST_P(RuvavoSaveTour, TheIdleLockKeepsTypedWorkAndStoresNothing)
{
    window_sweep sweep(QStringLiteral("TAVRO-RUVAVO"), afrikaans(), {});
    std::map<QString, modal_answer> answers = look_answers();
    const QString reason = QStringLiteral("MOVED AWAY");
    answers["tavro::sk125_d1_opsie5"] = [&](QWidget& w) {
        auto& options = static_cast<sk125_d1_opsie5&>(w);
        options.set_field(4, QString());
        options.ps_data[4]->setFocus();
        QTest::keyClicks(options.ps_data[4], reason);
        over_the_lock([&] { return options.field(4); }, reason);
        close_by_escape(w);
    };
    sweep.answer_modals(answers);
    sweep.await(QStringLiteral("tavro::idle_lock_screen"));
    sk9_mnu* menu = start();
    ASSERT_NE(menu, nullptr);
    sk91_prg* browser = show_pieter_of_grade_12(sweep, *menu);
    ASSERT_NE(browser, nullptr);

    in_remark(sweep, *browser, 1, [&](sk91_opmerkings& remarks) {
        const QString typed = remarks.teks_area->toPlainText() + QStringLiteral(" LOCKED");
        remarks.teks_area->moveCursor(QTextCursor::End);
        QTest::keyClicks(remarks.teks_area, QStringLiteral(" LOCKED"));
        over_the_lock([&] { return remarks.teks_area->toPlainText(); }, typed);
        // The close box asks about the typed words; No keeps the stored remark.
        dialogs().answer(dialog_answer::no);
        remarks.close();
    });
    in_modal(
        sweep, "tavro::sk127_prg_punte", [&] { click(browser->alg_opsies[3]); },
        [&](QWidget& w) {
            auto& sheet = static_cast<sk127_prg_punte&>(w);
            QTableWidget* grid = sheet.vak_pnt_grid;
            const auto [row, column] = first_mark(sheet, grid);
            ASSERT_GE(row, 0);
            grid->setCurrentCell(row, column);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_7);
            over_the_lock([&] { return sheet.punt_raam->isVisible() ? sheet.punt_raam->text() : QString(); },
                          QStringLiteral("7"));
            in_modal(
                sweep, "tavro::sk127_prg_akademies", [&] { click(sheet.akademiese_info); },
                [&](QWidget& d) {
                    auto& details = static_cast<sk127_prg_akademies&>(d);
                    details.aka_info[3]->selectAll();
                    QTest::keyClicks(details.aka_info[3], QStringLiteral("4"));
                    over_the_lock([&] { return details.aka_info[3]->text(); }, QStringLiteral("4"));
                    click(details.admin_exit);
                });
            close_by_escape(sheet);
        });
    // The transfer card's options, answered above.
    click(browser->task_options[5]);
    if (auto* chooser = static_cast<l_ruvavo_kies_druk*>(shown_window("tavro::l_ruvavo_kies_druk"))) {
        click(*chooser, QStringLiteral("dr_opsie_5"));
        if (QWidget* form = shown_window("tavro::sk125_d1_prg")) {
            const QPointer<QWidget> alive(form);
            for (const char* button : {"sk_ok_0", "sk_ok_1"})
                if (auto* b = form->findChild<QPushButton*>(QLatin1String(button));
                    alive && b && b->isVisible())
                    click(b);
            if (alive)
                alive->close();
        }
    }
    click(browser->admin_exit);

    click(menu->sk9_menu[2]);
    auto* staff = frame->findChild<sk411_prg*>();
    ASSERT_NE(staff, nullptr);
    in_modal(
        sweep, "tavro::sk411_inlees",
        [&] {
            double_click_item(staff->prs_grid, row_showing(staff->prs_grid, 3, QStringLiteral("Smit")), 3);
        },
        [&](QWidget& w) {
            auto& details = static_cast<sk411_inlees&>(w);
            in_modal(
                sweep, "tavro::sk416_prg", [&] { click(details.alg_opsies[5]); },
                [&](QWidget& page) {
                    QLineEdit* years = static_cast<sk416_prg&>(page).jre_data[1];
                    years->selectAll();
                    QTest::keyClicks(years, QStringLiteral("9"));
                    over_the_lock([&] { return years->text(); }, QStringLiteral("9"));
                    click(page, QStringLiteral("staff_exit"));
                });
            QTest::mouseClick(details.opmerkings, Qt::LeftButton);
            if (auto* remarks = details.findChild<staff_remarks_frame*>(); remarks && remarks->isVisible()) {
                remarks->teks_area->moveCursor(QTextCursor::End);
                QTest::keyClicks(remarks->teks_area, QStringLiteral(" LOCKED"));
                const QString typed = remarks->teks_area->toPlainText();
                over_the_lock([&] { return remarks->teks_area->toPlainText(); }, typed);
                click(remarks->teks_exit);
            }
            details.close();
        });
    click(staff->staff_exit);
    EXPECT_GE(m_locks, 6) << "the lock came over fewer windows than the tour typed into";
}

INSTANTIATE_TEST_SUITE_P(Workstations, RuvavoSaveTour, ::testing::Values(tour_cases()[0], tour_cases()[1]),
                         &tour_case_name);

} // namespace

} // namespace tavro::test
