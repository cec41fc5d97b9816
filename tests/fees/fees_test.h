#pragma once

#include "common/datafiles/fees_records.h"
#include "platform/record_layout.h"
#include "ruvavo/fees/money.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTableWidget>

#include <vector>

namespace tavro::test {

// The sample school of 2026 with its fees folder, run as the fees product with twelve fee
// months and today 2026-03-05; every key closed and the fees state cleared.
class fees_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString fees(const QString& file);
    // Clicks a row of a grid as the user does, the window shown and the row scrolled to.
    static void click_row(QTableWidget* grid, int row);
    static void run_as(const QString& program);

    template <typename Record> static void write_records(const QString& file, const std::vector<Record>& rows)
    {
        QByteArray bytes;
        for (const Record& r : rows)
            bytes += record_bytes(r);
        write_fees_file(file, bytes);
    }
    template <typename Record> static Record record_in(const QString& file, int n)
    {
        const QByteArray bytes = file_bytes(fees(file));
        const qsizetype at = qsizetype(n - 1) * qsizetype(sizeof(Record));
        EXPECT_GE(bytes.size(), at + qsizetype(sizeof(Record))) << file.toStdString() << " record " << n;
        return record_from_bytes<Record>(bytes.mid(at, sizeof(Record)));
    }
    static int records_in(const QString& file, int length);
    // The ledger item file as a posting needs it: item 1 and the total item 900 after it.
    static void write_items_with_total();
    // Every file of the fees books a posting writes, opened.
    static void open_fee_books();
    static void write_fees_file(const QString& file, const QByteArray& bytes);

    // A debtor with learners given as (surname, grade, date) from slot 1.
    struct learner {
        QString surname;
        QString grade;
        QDate date;
    };
    static debtor_record debtor(const QString& number, const QString& surname, const QString& initials,
                                const QString& title, const std::vector<learner>& learners = {});
    static debtor_account_record account(const QString& number);
    static debtor_transaction_record transaction(const QString& number, const QString& type, double amount,
                                                 int start_month = 1, int months = 1,
                                                 const QDate& date = QDate(2026, 1, 15));

    static constexpr const char* accounts = "dbt_acc_random.txt";
    static constexpr const char* transactions = "dbt_trn_random.txt";
};

// Cents of a stored 8-byte amount, for comparisons.
inline cents c(double stored)
{
    return cents_of(stored);
}

} // namespace tavro::test
