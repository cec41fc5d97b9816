#pragma once

#include "common/services/window_helpers.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tavro {
class check_list_box;
}

namespace tavro::backup {

// TAVRO-BACKUP's main window: backup or restore, the data category, grades and years, the
// FROM and TO folders, and Continue, which starts the run.
class backup_mnu : public QWidget {
    Q_OBJECT
public:
    explicit backup_mnu(QWidget* parent = nullptr);

    // The load, once, in the order of its steps.
    void Form_Load();
    void load_school_grades();
    // The source folder list dir_lys and category_folders from the data paths read again.
    void load_backup_source_folders();
    // The archives of the folder the box names, two a row, in backup_display.
    void list_folder_archives(QLineEdit* box);

    // Handlers.
    void Timer1_Timer();
    void opsie_lys_Click(int index);
    void data_lys_Click();
    void graad_lys_RightPress();
    void jaar_lys_Click(int row);
    void dir_lys_DblClick();
    void datapad_links_DblClick();
    void datapad_regs_DblClick();
    void cre8_tn_backup_folders_Click();
    void zip_folder_Click();
    void zip_files_Click();
    void help_pdf_Click();
    void system_menu_Click();
    void nuusbrief_Click();
    void zip_exit_Click();
    void email_backup_Click();
    void icon_schedule_Click();
    // Continue: a press of any mouse button; the right one empties restore targets unasked.
    void data_ok_MouseDown(Qt::MouseButton button);
    bool check_year_not_in_data_path();

    // State of the window and of a run.
    std::int16_t run_mode = 0; // 0 nothing chosen, 1 backup, 2 restore
    QString run_year;
    QString from_folder;
    QString to_folder;
    QString chosen_category_caption;
    bool confirm_restore_clear = false;
    bool backup_done = false;
    QString run_general_folder;
    std::array<QString, 100> category_folders;
    notify_icon_data tray_icon_data;

    QFrame* Frame7 = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QLabel* backup_date = nullptr;
    QLabel* prog_dir = nullptr;
    QFrame* opsie_raam = nullptr;
    std::array<QPushButton*, 2> opsie_lys{};
    QCheckBox* volledig = nullptr;
    QCheckBox* hwi_kodes = nullptr;
    QListWidget* dir_lys = nullptr;
    QLabel* van_na_links = nullptr;
    QLabel* van_na_regs = nullptr;
    QLineEdit* datapad_links = nullptr;
    QLineEdit* datapad_regs = nullptr;
    QPushButton* zip_folder = nullptr;
    QPushButton* cre8_tn_backup_folders = nullptr;
    std::array<QListWidget*, 2> data_lys{}; // 0 the category list; 1 its ticked copy
    check_list_box* graad_lys = nullptr;
    check_list_box* jaar_lys = nullptr;
    QTreeWidget* backup_display = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    check_list_box* herwin_lys = nullptr;
    QStringList herwin_files;
    QStringList grade_kies;
    QListWidget* grd_lys = nullptr;
    QFrame* Frame2 = nullptr;
    QPushButton* system_menu = nullptr;
    QPushButton* help_pdf = nullptr;
    QPushButton* drive_refresh = nullptr;
    QPushButton* zip_files = nullptr;
    QPushButton* email_backup = nullptr;
    QPushButton* icon_schedule = nullptr;
    QPushButton* nuusbrief = nullptr;
    QPushButton* data_ok = nullptr;
    QPushButton* zip_exit = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void build_controls();
    void set_captions(bool afrikaans);
    void mark_option(int index);
    void fill_grades(const QStringList& codes);
    void remove_tray_icon();
    void set_archive_columns();
    void end_backup_program();
    // The way out of the window: the exit button's, and a COMPLETE run's end.
    void leave_program();
    // While a run lasts nothing else can be started from the window.
    void lock_controls(bool locked);
};

} // namespace tavro::backup
