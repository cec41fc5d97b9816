#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace tavro::backup {

// The mail window: files chosen from any drive and folder go to the support mail box through
// the desktop's mail client.
class backup_email : public QWidget {
    Q_OBJECT
public:
    explicit backup_email(QWidget* parent = nullptr);

    void Form_Load();
    void Drive1_Change();
    // Opens a sub-folder of the folder shown (".." the one above).
    void Dir1_Change(const QString& name);
    void File1_Click(int row);
    void email_list_Click(int row);
    void data_ok_Click();
    void zip_exit_Click();

    // The folder the lists show.
    QString folder() const { return m_folder; }
    void show_folder(const QString& folder);
    // The full paths of the files in the mail list, in the order added.
    QStringList chosen_files() const { return m_files; }

    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QComboBox* Drive1 = nullptr;
    QLabel* dir_label = nullptr;
    QListWidget* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QListWidget* email_list = nullptr;
    QPushButton* data_ok = nullptr;
    QPushButton* zip_exit = nullptr;
    QTimer* Timer1 = nullptr;

private:
    QString m_folder;
    QStringList m_files;
};

} // namespace tavro::backup
