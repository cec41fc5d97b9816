/*
 * Loads the debtor account window from account and transaction files written for the occasion and
 * compares its boxes, grids and dialogs with worked amounts. A test first sets up the files and
 * the globals that choose the debtor, then builds the window and calls Form_Load, which does the
 * reading. Run as TAVRO-RUVAVO, the debtor is found through the family in keys::GSN; run as
 * TAVRO-FUNDS, through current_debtor_record. The program name also decides whether a missing
 * account is merely reported or may be levied. These globals must therefore be set before
 * Form_Load.
 */
#include "tests/fees/fees_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/fees_files.h"
#include "common/records/family_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/suite_files.h"
#include "platform/text_codec.h"
#include "ruvavo/fees/fees_state.h"
#include "ruvavo/fees/sk23_rekening.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace tavro::test {

namespace {

class Sk23Rekening : public fees_test {
protected:
    void SetUp() override
    {
        fees_test::SetUp();
        // The tests start out as TAVRO-RUVAVO; those about the other program call run_as again
        // before they build their window.
        run_as(QStringLiteral("TAVRO-RUVAVO"));
        school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    }

    // Puts the family into the global key record, where Form_Load looks for it. Starting from a
    // blank record keeps an earlier family's details out of the search.
    static void use_family(const QString& surname, const QString& initials, const QString& title)
    {
        family_record f = blank_family_record();
        f.surname.set(surname);
        f.initials.set(initials);
        f.title.set(title);
        keys::GSN.record = f;
    }
    // The first sample debtor's account with these totals.
    static void write_account(double debits, double interest, double payments, const QString& payment_type)
    {
        auto a = account(QStringLiteral("D0001"));
        a.DA_BGN_BDG = debits;
        a.DA_RNT_HEF = interest;
        a.DA_ONTVANG = payments;
        a.DA_BTL_TPE.set(payment_type);
        // The two sides of a month: month 1 gives 100 - 150 = -50, month 2 gives 100 - 100 = 0.
        // The month grid's bottom row is checked against these.
        a.DP_BGN_.set(1, 100);
        a.DP_BET_.set(1, 150);
        a.DP_BGN_.set(2, 100);
        a.DP_BET_.set(2, 100);
        // D0001 is written second on purpose: a window that took the first record instead of
        // searching by debtor number would show D0002's amounts.
        write_records(accounts, std::vector{account(QStringLiteral("D0002")), a});
    }
    // Texts of one column from top to bottom, row 0 with the heading included. A cell without an
    // item counts as an empty text, so the list has one entry for each row.
    static QStringList column(const QTableWidget* grid, int c)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return texts;
    }
    // Gathers what the window's labels, boxes, tables and text areas hold, hidden ones included,
    // since findChildren searches by type and not by visibility. The separator keeps neighbouring
    // texts from running together into a false match.
    static QString texts_of(const QWidget& window)
    {
        QStringList texts;
        for (const QLabel* l : window.findChildren<QLabel*>())
            texts << l->text();
        for (const QLineEdit* e : window.findChildren<QLineEdit*>())
            texts << e->text();
        for (const QTableWidget* g : window.findChildren<QTableWidget*>())
            for (int c = 0; c < g->columnCount(); ++c)
                texts << column(g, c);
        for (const QTextEdit* t : window.findChildren<QTextEdit*>())
            texts << t->toPlainText();
        return texts.join(u'|');
    }
};

TEST_F(Sk23Rekening, ShowsTheFamilysAccount)
{
    write_account(1500, 12.5, 1000, QString());
    // Out of date order, with one entry of another debtor and one of zero amount; neither of those
    // two may appear in the grid. The lower-case "d" is not taken for a debit: its 40 is expected
    // in the credit column.
    write_records(transactions,
                  std::vector{transaction(QStringLiteral("D0001"), QStringLiteral("D"), 1500, 1, 12, QDate(2026, 2, 1)),
                              transaction(QStringLiteral("D0002"), QStringLiteral("D"), 777, 1, 12, QDate(2026, 1, 1)),
                              transaction(QStringLiteral("D0001"), QStringLiteral("P"), -250, 1, 1, QDate(2026, 3, 1)),
                              transaction(QStringLiteral("D0001"), QStringLiteral("P"), 0, 1, 1, QDate(2026, 1, 2)),
                              transaction(QStringLiteral("D0001"), QStringLiteral("d"), 40, 1, 1, QDate(2026, 1, 20))});
    use_family(QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"));
    sk23_rekening window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.funds_info->text(), QStringLiteral("BOTHA J MNR (D0001)  []"));
    EXPECT_EQ(window.kyk_data[0]->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(window.kyk_data[1]->text(), QStringLiteral("0"));
    // 1500 debits + 12.50 interest = 1512.50; less the 1000 received leaves 512.50 in
    // kyk_totaal[0].
    EXPECT_EQ(window.kyk_totaal[1]->text(), QStringLiteral("1512.50"));
    EXPECT_EQ(window.kyk_totaal[2]->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(window.kyk_totaal[0]->text(), QStringLiteral("512.50"));
    EXPECT_FALSE(window.task_options[1]->isEnabled());
    EXPECT_FALSE(window.rek_herorganiseer->isEnabled());

    const QTableWidget* months = window.dbt_pay_grid;
    // The grid's year runs from December to November, so column 1 is DEC and column 12 is NOV.
    // Column 0 holds the row titles.
    EXPECT_EQ(months->item(0, 1)->text().trimmed(), QStringLiteral("DEC"));
    EXPECT_EQ(months->item(0, 12)->text().trimmed(), QStringLiteral("NOV"));
    // 100 - 150 from write_account, shown in red because it is negative. Month 2 comes out at nil
    // and its cell stays empty instead of showing 0.00.
    EXPECT_EQ(months->item(8, 1)->text(), QStringLiteral("-50.00"));
    EXPECT_EQ(months->item(8, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(months->item(8, 2)->text(), QString()) << "equal sides";
    EXPECT_EQ(months->item(1, 3)->text(), QString());
    EXPECT_EQ(months->item(8, 12)->background().color(), QColor(255, 255, 0));

    const QTableWidget* grid = window.dbt_trn_grid;
    // Row 0 of the table is the heading itself, compared with its padding. Below it the entries
    // stand by date, not in file order.
    EXPECT_EQ(column(grid, 0), (QStringList{QStringLiteral("DATE          "), QStringLiteral("2026.01.20"),
                                            QStringLiteral("2026.02.01"), QStringLiteral("2026.03.01")}));
    EXPECT_EQ(column(grid, 2), (QStringList{QStringLiteral("DEBIT       "), QString(), QStringLiteral("1500.00"), QString()}));
    EXPECT_EQ(column(grid, 3), (QStringList{QStringLiteral("CREDIT      "), QStringLiteral("40.00"), QString(),
                                            QStringLiteral("-250.00")}));
    // Column 6 carries the entry's record number in the file, counted from 1. Sorted by date,
    // records 5, 1 and 3 remain: 2 belongs to D0002 and 4 has a zero amount.
    EXPECT_EQ(column(grid, 6).mid(1), (QStringList{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_TRUE(dialogs().calls().empty());

    window.funds_exit->click();
    EXPECT_TRUE(window.closed());
}

// The month headings, the whole row titles and the totals row are in sight once the window shows.
TEST_F(Sk23Rekening, MonthGridShowsItsHeadingsTitlesAndTotals)
{
    write_account(1500, 12.5, 1000, QString());
    use_family(QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"));
    sk23_rekening window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    // The cell rectangles mean something only after layout, so the window must be exposed and its
    // pending events handled before they are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QTableWidget* months = window.dbt_pay_grid;
    // The current cell is the far corner, row 8 column 12. A grid too small for its contents could
    // scroll there and push the headings or titles out of sight, so the opposite cells are
    // checked.
    for (auto [row, column] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{8, 0}, std::pair{8, 1}})
        EXPECT_TRUE(months->viewport()->rect().contains(months->visualItemRect(months->item(row, column))))
            << row << "," << column;
    EXPECT_EQ(months->currentRow(), 8);
    EXPECT_EQ(months->currentColumn(), 12);
    // The size hint is the width the view wants for the whole title; a narrower column would cut
    // it.
    for (int row = 1; row <= 8; ++row)
        EXPECT_GE(months->columnWidth(0), months->sizeHintForIndex(months->model()->index(row, 0)).width())
            << "title of row " << row << " cut";
}

// The totals panel's labels show whole in either language ("ADD. DEBTE", "RENTE GEHF" and
// "RENTE ONTV" are wider than 1100 twips), none of its controls overlaps another, and all stay
// inside the panel.
TEST_F(Sk23Rekening, TotalsPanelLabelsShowWholeWithoutOverlap)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        // The language must be set before the window is built. Form_Load is not called here, so
        // the labels are measured as the constructor leaves them.
        ui_language_afrikaans = afrikaans;
        sk23_rekening window;
        std::vector<QWidget*> controls;
        for (QLabel* label : window.kyk_teks) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
            controls.push_back(label);
        }
        controls.insert(controls.end(), window.kyk_data.begin(), window.kyk_data.end());
        controls.insert(controls.end(), window.kyk_totaal.begin(), window.kyk_totaal.end());
        controls.push_back(window.data_ok);
        // The panel's own rect starts at 0,0, the same origin that geometry() uses for the panel's
        // child controls, so the two can be compared directly.
        const QRect panel = window.rekening_raam->rect();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(panel.contains(controls[i]->geometry())) << controls[i]->objectName().toStdString() << i;
            // Starting at i + 1 compares each pair once and no control with itself.
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << i << " and "
                    << controls[j]->objectName().toStdString() << j;
        }
    }
}

TEST_F(Sk23Rekening, MonthHeadingsInAfrikaans)
{
    ui_language_afrikaans = true;
    use_family(QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"));
    sk23_rekening window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.dbt_pay_grid->item(0, 1)->text().trimmed(), QStringLiteral("DES"));
    // Counting from December in column 1, March falls in column 4.
    EXPECT_EQ(window.dbt_pay_grid->item(0, 4)->text().trimmed(), QStringLiteral("MRT"));
    EXPECT_EQ(window.dbt_pay_grid->item(1, 0)->text(), QStringLiteral("DEBIETE"));
    EXPECT_EQ(window.kyk_teks[0]->text(), QStringLiteral("DEBIETE"));
}

TEST_F(Sk23Rekening, FamilyWithoutDebtorSeesNoOtherAccount)
{
    use_family(QStringLiteral("NAIDOO"), QStringLiteral("R"), QStringLiteral("Dr")); // "DR" differs in case
    sk23_rekening window;
    EXPECT_FALSE(window.Form_Load());
    EXPECT_TRUE(window.closed());
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text, QStringLiteral("NO DEBTOR ON FILE FOR NAIDOO R Dr ..."));
    // The window is searched even though it has closed: a failed load must not leave another
    // debtor's particulars in its controls.
    const QString shown = texts_of(window);
    for (const char* third : {"NAIDOO", "D0003", "13500", "1350"})
        EXPECT_FALSE(shown.contains(QLatin1String(third))) << third;
    // The global debtor record must be empty too, or code that reads it later would work on a
    // debtor who was never matched.
    EXPECT_EQ(trimmed_field_text(keys::DBTCMP.record.DD_REK_NR), QString());
}

TEST_F(Sk23Rekening, NotesOnlyWithAPaymentType)
{
    const QString folder = funds_data_path + QStringLiteral("\\opmerkings");
    ASSERT_TRUE(create_folder_path(folder));
    // The notes file carries the debtor number as its extension. Its content is RTF inside a
    // quoted line; the window must show the bare text without quotes or RTF marks.
    ASSERT_TRUE(write_file(folder + QStringLiteral("\\dbt_opmerkings.D0001"),
                           QByteArrayLiteral("\"{\\rtf1\\ansi PAYS LATE}\"\r\n")));
    use_family(QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"));
    // The same notes file is there in both rounds, so the payment type alone decides whether the
    // notes appear.
    for (const char* type : {"", "EF"}) {
        SCOPED_TRACE(type);
        write_account(100, 0, 0, QString::fromLatin1(type));
        sk23_rekening window;
        ASSERT_TRUE(window.Form_Load());
        // The window itself is never shown, so isVisible() would be false in both rounds;
        // isVisibleTo asks whether the area would show along with the window.
        EXPECT_EQ(window.teks_area->isVisibleTo(&window), *type != 0);
        EXPECT_EQ(window.teks_area->toPlainText(), *type ? QStringLiteral("PAYS LATE") : QString());
        EXPECT_TRUE(window.teks_area->isReadOnly());
    }
}

TEST_F(Sk23Rekening, MissingAccountIsSaidOnceInThisProgram)
{
    write_records(accounts, std::vector{account(QStringLiteral("D0002"))});
    use_family(QStringLiteral("BOTHA"), QStringLiteral("J"), QStringLiteral("MNR"));
    sk23_rekening window;
    // A missing account does not fail the load: the window stays usable after one message with
    // just an OK button.
    ASSERT_TRUE(window.Form_Load());
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text, QStringLiteral("NO ACCOUNT ON FILE FOR BOTHA J MNR (D0001) ..."));
    EXPECT_EQ(dialogs().calls()[0].buttons, dialog_buttons::ok);
    // Still the one record of D0002: in this program nothing is levied and no account is added.
    EXPECT_EQ(records_in(accounts, 815), 1);
}

TEST_F(Sk23Rekening, ElsewhereYesLeviesOnce)
{
    run_as(QStringLiteral("TAVRO-FUNDS"));
    write_records(accounts, std::vector{account(QStringLiteral("D0002"))});
    current_debtor_record = 1;
    struct row {
        int fee_months;
        int accounts_after;
        std::size_t dialogs;
    };
    // The accounts file is written once, before the loop, so the order counts. With 0 fee months
    // Yes adds nothing and the file still holds one record for the second round, where 12 months
    // bring it to two.
    for (const row& r : {row{0, 1, 3}, row{12, 2, 1}}) {
        SCOPED_TRACE(r.fee_months);
        dialogs().clear();
        fee_month_count = std::int16_t(r.fee_months);
        dialogs().answer(dialog_answer::yes);
        sk23_rekening window;
        ASSERT_TRUE(window.Form_Load());
        EXPECT_EQ(records_in(accounts, 815), r.accounts_after);
        ASSERT_EQ(dialogs().calls().size(), r.dialogs);
        EXPECT_EQ(dialogs().calls()[0].buttons, dialog_buttons::yes_no);
        if (r.accounts_after == 2)
            EXPECT_EQ(window.funds_info->text(), QStringLiteral("BOTHA J MNR (D0001)  []"));
        else
            EXPECT_TRUE(dialogs().calls()[2].text.startsWith(QStringLiteral("NO ACCOUNT ON FILE FOR BOTHA J MNR")));
    }
}

TEST_F(Sk23Rekening, ExitRebuildsAChangedAccountElsewhere)
{
    run_as(QStringLiteral("TAVRO-FUNDS"));
    current_debtor_record = 1;
    sk23_rekening window;
    ASSERT_TRUE(window.Form_Load());
    // Set by hand in place of an edit in the window; the exit button acts on this flag.
    window.account_changed = true;
    window.funds_exit->click();
    // Read back from the file, because the rebuilt account has to be stored and not just shown.
    const auto a = record_in<debtor_account_record>(accounts, 1);
    EXPECT_EQ(c(a.DA_ONTVANG), 300000);
    EXPECT_EQ(c(a.DP_BGN_[11]), 0) << "the levy's ten months spread over 10 months";
    EXPECT_EQ(c(a.DP_BGN_[1]), 120000);
    // The flag is cleared by the exit, so the same change is not taken for a new one.
    EXPECT_FALSE(window.account_changed);
}

} // namespace

} // namespace tavro::test
