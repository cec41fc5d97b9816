/*
 * Keeps one list of wanted times for each weekday in its own small file, and holds two dialogs:
 * one that edits those lists and one that edits a mail's remarks. The time list from
 * schedule_times is the common measure: it fills the tick list, filters what is read from a file
 * and sets the order in which times are written. Clicking a day loads its file into the ticks and
 * remembers them in m_shown_times, and OK compares the ticks with that memory, reads the file
 * afresh and writes the merged result. The remarks dialog is run through its static edit, which
 * takes a text and returns the edited one.
 */
#include "backup/backup_schedule.h"

#include "common/datafiles/write_failures.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro::backup {

QStringList schedule_times()
{
    QStringList times;
    // Each step is half an hour: 17 gives 17 / 2 = 8 with a remainder, so "08:30", and 48 gives
    // "24:00". The two-digit padding matters because times are compared as text everywhere else.
    for (int half = 0; half <= 48; ++half)
        times.append(pad_left(value(QString::number(half / 2)), 2, QStringLiteral("0")) +
                     (half % 2 ? QStringLiteral(":30") : QStringLiteral(":00")));
    return times;
}

QString backup_schedule_file(const QString& drive, int day)
{
    return drive + QStringLiteral("\\KORVANDIS\\RUGSTEUN\\backup.sch") + QString::number(day);
}

// A file that cannot be read gives the same empty list as a day without times, so callers cannot
// tell the two apart.
QStringList read_schedule(const QString& drive, int day)
{
    QStringList times;
    const auto bytes = read_file(backup_schedule_file(drive, day));
    if (!bytes)
        return times;
    const QStringList known = schedule_times();
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        const QString field = reader.next_text();
        // Besides dropping fields that are no known time, this keeps a repeated time once, so the
        // result holds no duplicates.
        if (known.contains(field) && !times.contains(field))
            times.append(field);
    }
    return times;
}

bool write_schedule(const QString& drive, int day, const QStringList& times)
{
    settings_writer writer;
    // The walk goes over the known times and not over the given list, which is what puts the file
    // in order: "12:00", "08:00" is written as 08:00, then 12:00. A duplicate is written once, and
    // a text that is no half-hour time is left out.
    for (const QString& time : schedule_times()) {
        if (times.contains(time))
            writer.write_record({time});
    }
    return write_file_replacing(backup_schedule_file(drive, day), writer.bytes());
}

QStringList hard_disk_list_lines(const QString& folder)
{
    QStringList lines;
    for (const QString& name : list_files(folder, QStringLiteral("*.zip"))) {
        // The pattern gives 19 characters, so padding to 25 puts six spaces before each date and
        // keeps the column even.
        const QString date =
            file_date(join_suite_path(folder, name)).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        lines.append(pad_right(value(name), 20) + u'\t' + pad_left(value(date), 25));
    }
    return lines;
}

backup_schedule::backup_schedule(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("backup_schedule"));
    setWindowTitle(QStringLiteral("BACKUP SCHEDULER"));
    setFixedSize(twips_to_size(this, 5055, 7095));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    dag_name = new QListWidget(this);
    dag_name->setObjectName(QStringLiteral("dag_name"));
    dag_tye = new check_list_box(this, QStringLiteral("dag_tye"));
    dtr_ok = make_picture_button(this, QStringLiteral("dtr_ok"), QStyle::SP_DialogSaveButton);
    schedule_exit = make_picture_button(this, QStringLiteral("schedule_exit"), QStyle::SP_DialogCloseButton);
    schedule_exit->setToolTip(QStringLiteral("EXIT"));
    auto* lists = new QHBoxLayout;
    lists->addWidget(dag_name);
    lists->addWidget(dag_tye);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dtr_ok);
    buttons->addStretch();
    buttons->addWidget(schedule_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    // Opening: the current drive's schedule folder, the weekdays and the times, none ticked.
    data_drive = current_folder().left(2);
    // The dialog keeps its own copy of the drive, such as "C:", so reading and saving use the same
    // drive even if data_drive changes while it is open.
    m_drive = data_drive;
    // Weekday 1 lands in row 0, so the row is one less than the weekday number and is itself the
    // day number used in the file name.
    for (int day = 1; day <= 7; ++day)
        dag_name->addItem(weekday_name(day));
    for (const QString& time : schedule_times())
        dag_tye->add_item(time, false);

    act_on_entry(dag_name, [this](const QModelIndex& entry) { dag_name_Click(entry.row()); });
    // OK saves without closing the dialog, so several days can be handled one after another; EXIT
    // closes it and saves nothing.
    connect(dtr_ok, &QPushButton::clicked, this, &backup_schedule::dtr_ok_Click);
    connect(schedule_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Switching days replaces all ticks with those of the new day's file, so ticks not yet saved with
// OK are dropped.
void backup_schedule::dag_name_Click(int row)
{
    m_day = row;
    const QStringList times = read_schedule(m_drive, m_day);
    for (int r = 0; r < dag_tye->count(); ++r)
        dag_tye->set_ticked(r, times.contains(dag_tye->item(r)->text()));
    // Taken from the list after ticking, so it holds exactly what the user sees and can serve as
    // the starting point for the comparison in dtr_ok_Click.
    m_shown_times = dag_tye->ticked_texts();
}

void backup_schedule::dtr_ok_Click()
{
    // The list opens with no time ticked, whatever the day's file holds: before a day is
    // clicked, only the times the user ticked or cleared are put into the day's schedule.
    const QStringList ticked = dag_tye->ticked_texts();
    // The file is read again so that times it holds but the list never showed survive. With 08:00
    // in the file, no day clicked and 10:00 ticked, only 10:00 differs from m_shown_times, and
    // both times are written.
    QStringList times = read_schedule(m_drive, m_day);
    bool changed = false;
    for (const QString& time : schedule_times()) {
        const bool on = ticked.contains(time);
        if (on == m_shown_times.contains(time))
            continue;
        changed = true;
        // The file may already hold a time that the list showed as clear, so it is looked up first
        // to avoid adding it twice.
        if (on && !times.contains(time))
            times.append(time);
        else if (!on)
            times.removeAll(time);
    }
    if (!changed)
        return;
    // A fresh install has no schedule folder yet: it is made, or the user is told why not.
    const QString folder = parent_suite_folder(backup_schedule_file(m_drive, m_day));
    QString failure;
    // The write is tried only when the folder exists or was just made, so at most one of the two
    // failures is reported.
    if (!folder_exists(folder) && !create_folder_path(folder))
        failure = with_folder_failure_reason(
            in_language(QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" KON NIE GESKEP WORD NIE."),
                        QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" COULD NOT BE CREATED.")),
            folder);
    else if (!write_schedule(m_drive, m_day, times))
        failure = with_write_failure_reason(
            in_language(QStringLiteral("DIE LêER ") + backup_schedule_file(m_drive, m_day) +
                            QStringLiteral(" KON NIE GESKRYF WORD NIE."),
                        QStringLiteral("THE FILE ") + backup_schedule_file(m_drive, m_day) +
                            QStringLiteral(" COULD NOT BE WRITTEN.")));
    if (!failure.isEmpty())
        message_box(in_language(QStringLiteral("DIE SKEDULE IS NIE GESTOOR NIE: "),
                                QStringLiteral("THE SCHEDULE WAS NOT SAVED: ")) +
                        failure,
                    dialog_buttons::ok, dialog_icon::critical);
}

sk1_opmerkings::sk1_opmerkings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sk1_opmerkings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(
        in_language(QStringLiteral("OPMERKINGS / REMARKS"), QStringLiteral("REMARKS / OPMERKINGS")));
    opmerkings_teks = new QPlainTextEdit(this);
    opmerkings_teks->setObjectName(QStringLiteral("opmerkings_teks"));
    // The filter sees a key before the text box does, which is what lets eventFilter replace a
    // character instead of correcting it afterwards.
    opmerkings_teks->installEventFilter(this);
    opmerkings_reset = make_picture_button(this, QStringLiteral("opmerkings_reset"), QStyle::SP_TrashIcon);
    opmerkings_reset->setToolTip(
        in_language(QStringLiteral(" VERWYDER OPMERKINGS "), QStringLiteral(" DELETE REMARKS ")));
    opmerkings_ok = make_picture_button(this, QStringLiteral("opmerkings_ok"), QStyle::SP_DialogOkButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(opmerkings_reset);
    buttons->addStretch();
    buttons->addWidget(opmerkings_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(opmerkings_teks);
    layout->addLayout(buttons);
    resize(520, 360);
    connect(opmerkings_reset, &QPushButton::clicked, this, &sk1_opmerkings::opmerkings_reset_Click);
    connect(opmerkings_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The dialog is modal and lives only for this call. The result of exec is not consulted, so
// leaving with Escape also returns the text as it then stands.
QString sk1_opmerkings::edit(const QString& remarks)
{
    sk1_opmerkings dialog(QApplication::activeWindow());
    dialog.setWindowTitle(
        in_language(QStringLiteral("EPOS OPMERKINGS/BOODSKAPPE"), QStringLiteral("EMAIL COMMENTS/REMARKS")));
    dialog.opmerkings_teks->setPlainText(remarks);
    dialog.exec();
    // The text box keeps its lines apart with line feeds; the mail's lines end in CR LF.
    return dialog.opmerkings_teks->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void sk1_opmerkings::opmerkings_reset_Click()
{
    // Only an explicit yes clears the box. The question matters because clear() also empties the
    // undo history, so the text cannot be brought back with undo.
    if (message_box(in_language(QStringLiteral("WIL U DEFNITIEF ALLE OPMERKINGS UITVEE ?"),
                                QStringLiteral("DO YOU REALLY WISH TO DELETE ALL REMARKS ?")),
                    dialog_buttons::yes_no, dialog_icon::critical, dialog_answer::no) == dialog_answer::yes)
        opmerkings_teks->clear();
}

bool sk1_opmerkings::eventFilter(QObject* watched, QEvent* event)
{
    // A typed double quote goes in as a single quote.
    if (watched == opmerkings_teks && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == u"\"") {
        opmerkings_teks->insertPlainText(QStringLiteral("'"));
        // Returning true ends the key press here; otherwise the text box would insert the double
        // quote as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavro::backup
