#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tavro {
class check_list_box;
}

namespace tavro::backup {

// The 49 half-hour times 00:00 to 24:00.
QStringList schedule_times();
// backup.sch<day> in <drive>\KORVANDIS\RUGSTEUN; day 0 is Sunday.
QString backup_schedule_file(const QString& drive, int day);
// The times a day's file holds, as listed in it; fields that are no time are passed over.
QStringList read_schedule(const QString& drive, int day);
// One quoted time a line, earliest first, through a work file. False when it was not written.
bool write_schedule(const QString& drive, int day, const QStringList& times);

// The lines of the hard-disk backup list of a folder: each archive's name in 20 characters, a
// tab, and its date and time right-aligned in 25.
QStringList hard_disk_list_lines(const QString& folder);

// The backup scheduler: the times a backup is wanted on each weekday.
class backup_schedule : public QDialog {
    Q_OBJECT
public:
    explicit backup_schedule(QWidget* parent = nullptr);

    void dag_name_Click(int row);
    void dtr_ok_Click();

    QListWidget* dag_name = nullptr;
    check_list_box* dag_tye = nullptr;
    QPushButton* dtr_ok = nullptr;
    QPushButton* schedule_exit = nullptr;

private:
    QString m_drive;
    int m_day = 0;
    // The times ticked as the list showed them: OK puts only the ticks the user changed into the
    // day's schedule as the file holds it, and writes nothing when none changed.
    QStringList m_shown_times;
};

// The remarks of the day's mail, edited before it is sent.
class sk1_opmerkings : public QDialog {
    Q_OBJECT
public:
    explicit sk1_opmerkings(QWidget* parent = nullptr);

    // Shows the text for editing and gives it back as the user left it.
    static QString edit(const QString& remarks);
    void opmerkings_reset_Click();

    QPlainTextEdit* opmerkings_teks = nullptr;
    QPushButton* opmerkings_reset = nullptr;
    QPushButton* opmerkings_ok = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tavro::backup
