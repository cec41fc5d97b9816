#pragma once

#include "ruvavo/marks_sheet/marks_grids.h"
#include "ruvavo/marks_sheet/promotion_verdicts.h"
#include "ruvavo/marks_sheet/typed_marks.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <array>
#include <optional>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace tavro {

class cycle_gearbox;
class sk127_prg;

// The marks sheet of the academic list's current learner: the academic subjects as raw marks
// and as percentages, the combined and the non-academic subjects, each with the computed rows
// below the academic ones. Shown modally while the learner's record lock is held.
class sk127_prg_punte : public QDialog {
    Q_OBJECT
public:
    explicit sk127_prg_punte(sk127_prg& list, QWidget* parent = nullptr);
    ~sk127_prg_punte() override;

    // Shows the sheet of the list's current learner modally (the list's marks_sheet hook).
    static void show_sheet(sk127_prg& list);

    void Form_Load();
    // Layout, then fill: every refresh starts from fresh grids, so the computed rows appear once.
    void refresh();

    const marks_sheet_grids& grids() const { return m_grids; }

    QTableWidget* vak_pnt_grid = nullptr;
    QTableWidget* vak_prs_grid = nullptr;
    QTableWidget* smt_pnt_grid = nullptr;
    QTableWidget* n_a_pnt_grid = nullptr;
    QListWidget* pbt_lys = nullptr;
    QLineEdit* punt_raam = nullptr;
    cycle_gearbox* siklus_ratkas = nullptr;
    QTextEdit* slaagvereistes = nullptr;
    QFrame* icon_raam = nullptr;
    QPushButton* pnt_ok = nullptr;
    QPushButton* pnt_roupunt_persentasie = nullptr;
    QPushButton* wys_ander_vakke = nullptr;
    QPushButton* v_oorplasing = nullptr;
    QPushButton* pip_p_s = nullptr;
    QPushButton* pip_v_o = nullptr;
    QPushButton* akademiese_info = nullptr;
    QPushButton* wys_calculator = nullptr;
    QPushButton* druk_grid = nullptr;
    QPushButton* vertoon_slaagvereistes = nullptr;
    QTimer* Timer1 = nullptr;

    // "R" while the raw grid is in front, "P" while the percentage grid is.
    QString marks_view_mode = QStringLiteral("R");
    bool conditional_transfers_on = false;
    // The positions the last verdict run decided, in order.
    decided_positions sve_druip_rede;
    // The heading of the column whose promotion cell is being overridden or reset.
    QString override_slot_heading;
    // The cycle weights of the subject the gearbox last found (entry k for cycle k).
    std::array<double, 21> slot_weights{};

    // The grids' mouse (the column under the pointer where it matters).
    void vak_pnt_grid_DblClick(int column);
    void vak_pnt_grid_MouseDown(Qt::MouseButtons buttons, int y);
    void vak_prs_grid_Click(int column);
    void smt_pnt_grid_MouseDown(Qt::MouseButtons buttons, int column);
    void pbt_lys_DblClick();
    // Sets the override of the raw grid's current column back to the system verdict, after
    // a question.
    void reset_promotion_override();

    // The typed entry in progress: its grid and cell and the characters typed so far.
    QString entry_buffer;
    // The cell's own text when Enter opened the entry on it; null for an entry begun by typing.
    QString entry_opened_text;
    QTableWidget* entry_grid = nullptr;
    int entry_row = -1;
    int entry_column = -1;

    void pnt_roupunt_persentasie_Click();
    void v_oorplasing_Click();
    void vertoon_slaagvereistes_Click();
    void Timer1_Timer();
    // How long the pass requirements stay shown (tests shorten it).
    static int pass_requirements_ms;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void set_caption();
    void show_grids();
    void place_other_grids();
    void pnt_ok_Click();
    void druk_grid_Click();
    void akademiese_info_Click();
    void wys_ander_vakke_Click();
    void connect_grid_clicks();
    bool in_promotion_row(const QTableWidget* grid, int row) const;
    void fill_override_list();
    void prepare_marks_record(const QString& code);
    void show_cycle_gearbox(const QString& code);
    void connect_mark_entry();
    marks_grid_kind kind_of(const QTableWidget* grid) const;
    bool takes_entry(const QTableWidget* grid, int row, int column) const;
    bool grid_KeyPress(QTableWidget* grid, QKeyEvent* key);
    bool punt_raam_KeyPress(QKeyEvent* key);
    void open_entry(QTableWidget* grid, int row, int column, const QString& start);
    void store_entry();
    void connect_toolbar();
    void start_toolbar();
    void set_transfer_tooltip();
    // The question about marks a repair took, once the sheet is on screen.
    void ask_about_repaired_marks();
    // The subjects the sheet shows without any mark (names as shown).
    QStringList unmarked_subjects() const;
    // The mark grids shown, in screen coordinates.
    QRect marks_on_screen() const;
    // After a typed mark of a learner a repair took marks of: once every subject the sheet
    // showed without any mark has one, the verdicts are stored as after a confirmation.
    void store_when_marks_entered();

    sk127_prg& m_list;
    marks_sheet_grids m_grids;
    std::optional<QStringList> m_unmarked_at_show;
    // The conditional-transfers button's two pictures: on, off.
    std::array<QIcon, 2> m_transfer_pictures;
};

} // namespace tavro
