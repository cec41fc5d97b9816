#pragma once

#include "ruvavo/fees/account_statement.h"
#include "ruvavo/fees/funds_routines.h"

#include <QDialog>

#include <array>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace tavro {

class check_list_box;

// The school-fees account of one debtor: the debtor line, the totals panel, the month grid,
// the transactions and the notes. In TAVRO-RUVAVO it finds the debtor of the family in the
// family buffer ("GSN") and neither levies nor rebuilds; elsewhere its opener sets
// current_debtor_record. Nothing in TAVRO-RUVAVO opens it.
class sk23_rekening : public QDialog {
    Q_OBJECT
public:
    explicit sk23_rekening(QWidget* owner = nullptr);
    ~sk23_rekening() override;

    // False when the load closed the window (a family without a debtor).
    bool Form_Load();
    void load_debtor_account();
    void fill_month_grid();
    void fill_transaction_grid();
    void funds_exit_Click();
    void Timer1_Timer();
    bool closed() const { return m_closed; }

    // Account entries.
    void dbt_trn_grid_Click(int row);
    void td_data_Click(int index);
    void td_ok_Click();
    void betaaltipes_Click();
    void betaaltipe_lys_Click(int row);
    void bt_ok_Click();
    void bt_delete_Click();
    void betaaltipe_lys_RightClick();
    void opmerkings_Click();
    void rek_herorganiseer_Click();
    void task_options_Click(int index);
    void dbt_kinders_Click();
    // Writes and mails the statement of the account as the window shows it.
    void mail_account_statement();
    statement_source shown_statement() const;

    bool account_changed = false;
    transaction_index dbt_trn_lys;

    QLabel* dir_disp = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* funds_ops = nullptr;
    QLabel* funds_info = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QFrame* rekening_raam = nullptr;
    std::array<QLabel*, 7> kyk_teks{};
    std::array<QLineEdit*, 7> kyk_data{};
    std::array<QLineEdit*, 3> kyk_totaal{};
    QPushButton* data_ok = nullptr;
    QTableWidget* dbt_pay_grid = nullptr;
    QTableWidget* dbt_trn_grid = nullptr;
    QFrame* betaaltipe_raam = nullptr;
    std::array<QLabel*, 2> bt_teks{};
    QPushButton* bt_delete = nullptr;
    check_list_box* betaaltipe_lys_0 = nullptr;
    QListWidget* betaaltipe_lys_1 = nullptr;
    QTextEdit* teks_area = nullptr;
    QFrame* tran_detail = nullptr;
    std::array<QLabel*, 9> td_teks{};
    std::array<QLineEdit*, 9> td_data{};
    QPushButton* td_ok = nullptr;
    QLineEdit* bt_ou_tipe = nullptr;
    QPushButton* bt_ok = nullptr;
    std::array<QPushButton*, 6> task_options{}; // 1, 2, 3 and 5
    QPushButton* dbt_kinders = nullptr;
    QPushButton* rek_herorganiseer = nullptr;
    QPushButton* betaaltipes = nullptr;
    QPushButton* opmerkings = nullptr;
    QPushButton* funds_exit = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void reject() override;

private:
    void build_controls();
    void set_texts(bool afrikaans);
    void place_totals_panel();
    bool find_debtor();
    void fill_payment_type_lists();
    void fill_totals_panel();
    void load_debtor_notes();
    bool account_found_or_created();
    void close_window();
    void build_entry_controls();
    void show_payment_type_line();
    bool write_account_payment_type(const QString& type);

    bool m_closed = false;
    // The payment-type entries in the order they were last clicked.
    std::vector<QListWidgetItem*> m_type_clicks;
    // The transaction's boxes as the detail panel showed them: OK stores only those changed.
    std::array<QString, 9> m_shown_detail{};
};

} // namespace tavro
