#pragma once

#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_general_values.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tavro {

class staff_remarks_frame;

// The general details of one staff member, opened modally from the staff browser under the
// member's record lock. It works on the browser's copy of the member's records; its buttons
// open the detail pages, the attendance register and the time-table.
class sk411_inlees : public QDialog {
    Q_OBJECT
public:
    sk411_inlees(opened_staff_records& member, QStringList prs_lys, QWidget* parent = nullptr);

    // The windows behind the page buttons, set where they are built; a button whose window is
    // not set does nothing. Pages 1 to 5 work on the opened member.
    using page_opener = std::function<void(QWidget* owner, opened_staff_records& member)>;
    using window_opener = std::function<void(QWidget* owner)>;
    static std::array<page_opener, 6> detail_pages;
    static window_opener attendance_register;
    static window_opener time_table;

    // What the boxes and options hold now.
    staff_general_values values() const;

    std::array<QLineEdit*, 27> prs_data{};
    std::array<QLabel*, 27> data_teks{};
    QCheckBox* broodwinner = nullptr;
    std::array<QRadioButton*, 2> kies_aanstelling{};
    std::array<QRadioButton*, 2> kies_p_t{};
    std::array<QRadioButton*, 6> kies_tipe_onderwys{};
    QListWidget* titel_lys = nullptr;
    QListWidget* geslag_lys = nullptr;
    QListWidget* hs_lys = nullptr;
    QListWidget* ras_lys = nullptr;
    QListWidget* taal_lys = nullptr;
    QListWidget* gebrek_lys = nullptr;
    QListWidget* ict_lys = nullptr;
    QListWidget* reqv_lys = nullptr;
    QListWidget* hk_lys = nullptr;
    QPushButton* opmerkings = nullptr;
    std::array<QPushButton*, 8> alg_opsies{}; // 1 to 7
    QPushButton* data_aktiveer = nullptr;
    QPushButton* data_del = nullptr;
    QPushButton* data_ok = nullptr;
    QPushButton* staff_exit = nullptr;
    QPushButton* Kopieer_na_bl = nullptr;
    QFrame* data_raam = nullptr;
    QFrame* dr_shadow = nullptr;
    staff_remarks_frame* teks_raam = nullptr;

    bool governing_body_copy_flag = false;

    // Typed remarks the frame has not saved are saved or left at the user's word before the
    // window closes, whichever way it closes; the window stays open when the user goes on.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Esc closes the remarks frame when it shows, not the window behind it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void set_captions(bool afrikaans);
    void Form_Load();
    void fill_boxes();
    void Form_Activate();
    void box_entered(int index);
    void box_clicked(int index);
    void box_left(int index);
    bool box_key(int index, QKeyEvent* key);
    void show_list(QListWidget* list, int box, int height_twips, int selected = -1);
    void list_picked(QListWidget* list, int box);
    void birth_date_DblClick();
    void data_ok_Click();
    void data_del_Click();
    void data_aktiveer_Click();
    void Kopieer_na_bl_Click();
    void opmerkings_MouseDown(Qt::MouseButton button);
    void alg_opsies_Click(int index);
    bool save();
    bool educator() const;

    opened_staff_records& m_member;
    // The boxes and the member's records as the window showed them: the save stores what
    // differs from them.
    staff_general_values m_opened_values;
    opened_staff_records m_opened_member;
    QStringList m_prs_lys;
    QString m_previous_post_number;
    bool m_placeholder_shown = false;
    bool m_activated = false;
};

// Makes the staff browser open the general details of the member it opens.
void install_staff_general_details();

} // namespace tavro
