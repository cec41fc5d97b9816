#pragma once

#include "common/windows/controls.h"
#include "setup/confirm_data_paths.h"
#include "setup/path_pickers.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QListWidget;
class QPushButton;

namespace tavro::setup {

// A label of the data-path window that works as a button: the path labels and the captions.
class path_label : public click_label {
    Q_OBJECT
public:
    using click_label::click_label;
};

// The data-path window: the data paths of the workstation with their pickers, the lock, and
// the installed programs. Unloading it ends the program.
class netwerk_data_gidse : public QWidget {
    Q_OBJECT
public:
    explicit netwerk_data_gidse(QWidget* parent = nullptr);

    // The load: the network-or-local question, the network file read and checked, the paths
    // shown and stored. May end the program.
    void Form_Load();

    // A picker label's click: the folder dialog, the pick shown and stored at once.
    void picker_Click(picker_row row);
    // A path label's text changed: its size and font follow the text's length.
    void path_label_Change(QLabel* label);
    void lock_unlock_Click();
    // Empties the learners, fees, staff, time-table and general labels and looks for their
    // folders on every drive, asking at each find.
    void paths_reset_Click();
    // Looks for the folder of search_category on every drive; a Yes takes it as the row's path.
    void soek_folders_Click();
    // The staff caption offers the search for the staff folder.
    void dfs_teks_Click(int index);
    // Checks, confirms, creates, stores and mails the shown paths, then ends the program.
    void sk_ok_Click();
    void paths_print_Click();

    // The texts of the six picker labels, trimmed: what OK checks and stores.
    shown_data_paths shown_paths() const;

    // Stores the network file and ticks the installed programs.
    void save_network_file();

    QLabel* label_of(picker_row row) const;
    QString caption_of(const QLabel* label) const { return label->text(); }
    // Sets a path label's text and runs its change rule.
    void set_label_text(QLabel* label, const QString& text);

    QFrame* df_raam = nullptr;
    std::array<path_label*, 7> dfs_teks{};
    path_label* admin_dir = nullptr;
    path_label* staff_dir = nullptr;
    QLabel* alg_dir = nullptr;
    path_label* funds_dir = nullptr;
    path_label* stock_dir = nullptr;
    path_label* media_dir = nullptr;
    path_label* rostr_dir = nullptr;
    QPushButton* paths_reset = nullptr;
    QPushButton* soek_folders = nullptr;
    QPushButton* paths_print = nullptr;
    QPushButton* lock_unlock = nullptr;
    QPushButton* sk_ok = nullptr;
    std::array<QCheckBox*, 6> nimba_check{}; // index 4 does not exist
    QCheckBox* staff_check = nullptr;
    QCheckBox* funds_check = nullptr;
    QCheckBox* hbook_check = nullptr;
    QCheckBox* media_check = nullptr;
    QCheckBox* stock_check = nullptr;
    QCheckBox* rostr_check = nullptr;
    QCheckBox* exam_check = nullptr;
    QCheckBox* backup_check = nullptr;
    QCheckBox* ruvavo_check = nullptr;
    QCheckBox* setup_check = nullptr;
    QListWidget* folder_lys = nullptr;

    // The first character of the network-or-local answer ("N", "L" or another).
    QString network_choice;
    // What the folder search looks for: 1 learners and families, 2 staff, 3 time-table, 4 fees.
    int search_category = 1;
    // Where each picker's dialog starts: the row's path at its first click.
    std::array<QString, 6> picker_start_folder;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_rows();
    void build_buttons();
    void build_checks();
    void set_captions();
    void show_paths();
    void show_installed_labels();
    void tick_installed_programs();
    void set_normal_colours(QLabel* label);
    // Asks at each drive holding the category's folders; a Yes takes the folder and ends the
    // search.
    void search_category_folder(int category);
    void take_found_folder(QLabel* label, QString* path, const QString& folder);
    void mail_network_file();

    // Unloading the window ends the program.
    [[noreturn]] void unload();
};

} // namespace tavro::setup
