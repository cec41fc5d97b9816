#pragma once

#include "ruvavo/marks_sheet/marks_grids.h"

#include <QDialog>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace tavro {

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
    QFrame* siklus_ratkas = nullptr;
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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void set_caption();
    void show_grids();
    void place_other_grids();
    void pnt_ok_Click();
    void wys_ander_vakke_Click();

    sk127_prg& m_list;
    marks_sheet_grids m_grids;
};

} // namespace tavro
