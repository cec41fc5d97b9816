#pragma once

#include "platform/dbase/data_control.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeView;

namespace tavro {

class click_label;
struct school_list;

// Every learner of every grade of one year in one list, with duplicate admission numbers in
// bold blue, and the blanking of chosen duplicate records. A double click on a learner hands
// the learner's grade to the grade and year chooser through chosen_grade.
class skl_leerders : public QDialog {
    Q_OBJECT
public:
    explicit skl_leerders(QWidget* parent = nullptr);

    // Asks for the year and lists it. False when no year was chosen: the window is not shown.
    bool Form_Load();

    // The grade of the learner double-clicked; empty when the window closed otherwise.
    QString chosen_grade;

    QTreeView* ppl_grid = nullptr;
    QTreeView* ppl_uitveelys = nullptr;
    click_label* skl_aktief = nullptr;
    click_label* skl_onaktief = nullptr;
    QPushButton* soek_leerders = nullptr;
    QPushButton* sorteer = nullptr;
    QPushButton* uitvee = nullptr;
    QPushButton* uitvee_ok = nullptr;
    QPushButton* admin_exit = nullptr;
    data_control ppl_dta{QStringLiteral("ppl_dta")};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_captions(bool afrikaans);
    bool fill_school_list();
    QString duplicates_message(const school_list& list);
    void sort_list(int column, Qt::SortOrder order);
    void show_school_list();

    void ppl_grid_DblClick();
    void count_label_MouseDown(bool inactive_first, Qt::MouseButton button);
    void sorteer_Click();
    void soek_leerders_Click();
    void uitvee_Click();
    void uitvee_ok_Click();

    int m_sort_clicks = 0;
};

} // namespace tavro
