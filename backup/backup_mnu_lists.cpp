// The handlers of backup_mnu's lists, boxes and small buttons.
#include "backup/backup_mnu.h"

#include "backup/backup_sources.h"
#include "backup/backup_start.h"
#include "backup/folder_checks.h"
#include "backup/startup.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/file_dialog.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/acrobat_interface.h"
#include "common/windows/check_list_box.h"
#include "common/windows/form_helpers.h"
#include "common/windows/view_rows.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>

namespace tavro::backup {

// Handles the clicks on the window's lists, path boxes and small buttons, and sets up what a run
// reads later: run_mode, the FROM and TO boxes, the ticked grades and the category folders. The
// mode is chosen first, because it decides which box a category's folder goes into. In a backup
// the left box names the data and the right one the place for the archives; in a restore the data
// folder is on the right. list_folder_archives redraws the archive list from the box it is given,
// so it is called after that box has changed.
void backup_mnu::opsie_lys_Click(int index)
{
    // Button 0 gives mode 1, backup, and button 1 gives mode 2, restore; 0 stays free for nothing
    // chosen.
    run_mode = static_cast<std::int16_t>(index + 1);
    mark_option(index);
    data_lys[0]->setEnabled(true);
    const bool restore = run_mode == 2;
    if (restore) {
        datapad_links->setToolTip(
            in_language(QStringLiteral(" Aandrywer-/Gidsnaam vanwaar ZIP-leêrs herwin moet word "),
                        QStringLiteral(" Name of disk/folder containing ZIP-files to be restored ")));
        datapad_regs->setToolTip(
            in_language(QStringLiteral(" Aandrywer/gidsnaam waarheen ZIP-leêrs herwin moet word "),
                        QStringLiteral(" Drive/folder to which ZIP files must be restored ")));
        // Choosing restore drops the mark of a backup completed earlier; choosing backup leaves it
        // as it is.
        backup_done = false;
    } else {
        datapad_links->setToolTip(
            in_language(QStringLiteral(" Aandrywer-/Gidsnaam van data wat gerugsteun moet word "),
                        QStringLiteral(" Name of disk/folder containing data to be backed up ")));
        datapad_regs->setToolTip(
            in_language(QStringLiteral(" Aandrywer/gidsnaam waarop ZIP-leêrs gestoor moet word "),
                        QStringLiteral(" Drive/folder to which ZIP files must be written ")));
    }
    // Picking files out of archives belongs to a restore and COMPLETE to a backup. A tick left in
    // the hidden volledig does no harm, since data_ok_MouseDown counts it only while it is
    // visible.
    zip_files->setEnabled(restore);
    hwi_kodes->setVisible(restore);
    volledig->setVisible(!restore);

    // Without the remembered path file the boxes keep their text. With it, a path that is blank or
    // no longer there empties the box.
    if (!file_exists(removable_path_file()))
        return;
    const QString remembered = read_removable_path();
    const bool there = !remembered.trimmed().isEmpty() && folder_exists(remembered);
    // The remembered path is where the archives are: FROM in a restore, TO in a backup.
    QLineEdit* box = restore ? datapad_links : datapad_regs;
    box->setText(there ? remembered : QString());
    if (there && restore)
        list_folder_archives(datapad_links);
}

void backup_mnu::data_lys_Click()
{
    // currentRow is -1 when no row is current, and the row is used as an array index below.
    const int row = data_lys[0]->currentRow();
    if (row < 0)
        return;
    graad_lys->setVisible(row == 0);
    // Categories count from 1, rows and category_folders from 0: row 4 is category 5, with its
    // folder in category_folders[4].
    const int category = row + 1;
    const QString folder = category_folders[static_cast<std::size_t>(row)];
    chosen_category_caption = data_lys[0]->item(row)->text();

    // Only a folder that is named but absent is offered to the user. A blank one passes on and
    // empties the box below.
    if (!folder.trimmed().isEmpty() && !folder_exists(folder)) {
        // The box never keeps the folder of the category chosen before: a run would take this
        // category's data from it, or put it there.
        if (!offer_missing_folder(folder)) {
            (run_mode == 2 ? datapad_regs : datapad_links)->clear();
            return;
        }
    }
    if (run_mode == 2) {
        // In a restore the category's folder is the destination, and the archives listed are still
        // those of the FROM box.
        datapad_regs->setText(folder);
        list_folder_archives(datapad_links);
    } else {
        datapad_links->setText(folder);
    }
    if (folder.trimmed().isEmpty())
        return;

    if (category == learners) {
        graad_lys->setEnabled(true);
        // A backup starts with all grades ticked, a restore with none, so that each grade to bring
        // back has to be picked. Before a mode is chosen the ticks stay as they are.
        if (run_mode == 1 || opsie_lys[1]->isChecked()) {
            for (int r = 0; r < graad_lys->count(); ++r)
                graad_lys->set_ticked(r, run_mode == 1);
        }
    } else {
        graad_lys->setEnabled(false);
        // Grades mean nothing to the other categories. Clearing the ticks keeps them out of
        // grade_kies when the run gathers its choices.
        for (int r = 0; r < graad_lys->count(); ++r)
            graad_lys->set_ticked(r, false);
    }
    if (graad_lys->count() > 0)
        graad_lys->setCurrentRow(0);
    // Both lists use the same row numbers, but dir_lys may hold fewer rows.
    if (row < dir_lys->count())
        dir_lys->setCurrentRow(row);
}

void backup_mnu::graad_lys_RightPress()
{
    // The maker's own installation backs up every grade code the suite knows.
    if (school_name == u"TAVRO-NIMBA") {
        // The list is rebuilt as 12 down to 0, followed by H, R and S: sixteen rows.
        graad_lys->clear();
        for (int grade = 12; grade >= 0; --grade)
            graad_lys->add_item(QString::number(grade), true);
        for (const char* code : {"H", "R", "S"})
            graad_lys->add_item(QLatin1String(code), true);
    }
    // The tool deals with the data paths, so the folder list is loaded again after it.
    start_data_path_tool(data_folders_mode::backup);
    load_backup_source_folders();
    show();
}

void backup_mnu::jaar_lys_Click(int row)
{
    // With two or more years ticked the method ends before the grades are touched, since they are
    // read from the school record of a single year.
    const int ticked = jaar_lys->ticked_count();
    if (ticked > 1)
        volledig->setChecked(false);
    volledig->setVisible(ticked <= 1);
    if (ticked > 1 || row < 0 || row >= jaar_lys->count())
        return;
    const QString year = jaar_lys->item(row)->text();
    // The general folder's own name, G and the year, in any case.
    static const QRegularExpression year_folder(QStringLiteral("(?<=\\\\)G\\d{4}$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Changes the shared path itself: C:\DATA\g2023 becomes C:\DATA\G2024 when 2024 is clicked. A
    // path that does not end in a backslash, G and four digits stays unchanged, and the grades
    // then come from that folder.
    school_record_folder.replace(year_folder, QStringLiteral("G") + year);
    // A year without a general folder has no school record to take grades from.
    fill_grades(folder_exists(school_record_folder) ? school_grade_codes(school_record_folder)
                                                    : QStringList());
}

void backup_mnu::dir_lys_DblClick()
{
    start_data_path_tool(data_folders_mode::backup);
    // The rows are gathered before load_backup_source_folders fills dir_lys again, so the list
    // written is the one on the screen.
    QStringList folders;
    for (int row = 0; row < dir_lys->count(); ++row)
        folders.append(dir_lys->item(row)->text());
    write_backup_folder_list(folders); // a failure is said, with its reason
    load_backup_source_folders();
}

void backup_mnu::list_folder_archives(QLineEdit* box)
{
    // The list shows the archives of the folder the box names now, none when it names none.
    backup_display->clear();
    if (box->text().trimmed().isEmpty())
        return;
    const std::vector<archive_entry> archives = folder_archives(box->text());
    set_archive_columns();

    QTreeWidgetItem* row = nullptr;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        const archive_entry& a = archives[i];
        // An even index starts a new row at column 0, an odd one fills columns 4 to 6 of the same
        // row. Three archives make two rows, the second half empty. Index 0 creates the first row,
        // so row is never null when used.
        const int first = i % 2 == 0 ? 0 : 4;
        if (first == 0)
            row = new QTreeWidgetItem(backup_display);
        row->setText(first, a.name);
        row->setText(first + 1, a.modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        row->setText(first + 2, QString::number(a.size));
        row->setTextAlignment(first + 2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // A folder without archives still shows the empty list; a blank box has returned earlier and
    // leaves its visibility alone.
    backup_display->show();
    backup_display->raise();
}

void backup_mnu::set_archive_columns()
{
    const QString name = in_language(QStringLiteral("NAAM"), QStringLiteral("NAME"));
    const QString date = in_language(QStringLiteral("DATUM/TYD"), QStringLiteral("DATE/TIME"));
    const QString size = in_language(QStringLiteral("GROOTTE"), QStringLiteral("SIZE"));
    // Columns 0 to 2 hold the first archive of a row, 3 is the spacer and 4 to 6 hold the second.
    // list_folder_archives relies on these positions.
    backup_display->setColumnCount(7);
    backup_display->setHeaderLabels({name, date, size, QString(), name, date, size});
    const int date_width = twips_to_pixels_x(this, 2000);
    const int spacer = twips_to_pixels_x(this, 150);
    QHeaderView* header = backup_display->header();
    // The spacer column is narrower than the style's minimum section.
    header->setMinimumSectionSize(spacer);
    // The name columns share what is left, so that the list fits beside a vertical scroll bar.
    const int room = backup_display->width() - 2 * backup_display->frameWidth()
                     - backup_display->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, backup_display);
    const int size_width = header->defaultSectionSize();
    // With room 1000, dates 130, spacer 10 and sizes 100, each name gets (1000 - 260 - 10 - 200) /
    // 2 = 265. Column 6 is given no width below, because a tree widget stretches its last column
    // by default.
    const int name_width = (room - 2 * date_width - spacer - 2 * size_width) / 2;
    for (int column : {0, 4})
        backup_display->setColumnWidth(column, name_width);
    backup_display->setColumnWidth(1, date_width);
    backup_display->setColumnWidth(2, size_width);
    backup_display->setColumnWidth(3, spacer);
    backup_display->setColumnWidth(5, date_width);
    for (int column : {2, 6})
        backup_display->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

void backup_mnu::datapad_links_DblClick()
{
    // The old listing is out of sight while a folder is picked; list_folder_archives shows it
    // again if the box names one.
    backup_display->hide();
    const QString kept = datapad_links->text();
    const QString title = run_mode == 2 ? in_language(QStringLiteral("HERWIN VANAF AANDRYWER/GIDS?"),
                                                      QStringLiteral("RESTORE FROM DRIVE/FOLDER?"))
                                        : in_language(QStringLiteral("RUGSTEUN VANAF AANDRYWER/GIDS?"),
                                                      QStringLiteral("BACKUP FROM DRIVE/FOLDER?"));
    // A blank answer from the picker is replaced by the kept text, so the box does not lose its
    // folder.
    datapad_links->setText(pick_folder(kept.trimmed(), title));
    if (datapad_links->text().trimmed().isEmpty())
        datapad_links->setText(kept);
    list_folder_archives(datapad_links);
}

void backup_mnu::datapad_regs_DblClick()
{
    const QString kept = datapad_regs->text();
    const QString title = run_mode == 2 ? in_language(QStringLiteral("HERWIN NA AANDRYWER/GIDS?"),
                                                      QStringLiteral("RESTORE TO DRIVE/FOLDER?"))
                                        : in_language(QStringLiteral("RUSTEUN NA AANDRYWER/GIDS?"),
                                                      QStringLiteral("BACKUP TO DRIVE/FOLDER?"));
    // As with the FROM box, a blank answer brings the old text back; the archive list is not
    // touched here.
    datapad_regs->setText(pick_folder(kept, title));
    if (datapad_regs->text().trimmed().isEmpty())
        datapad_regs->setText(kept);
}

void backup_mnu::cre8_tn_backup_folders_Click()
{
    // The returned path replaces the TO box, and a run takes its target from that box.
    datapad_regs->setText(make_weekday_folders(datapad_regs->text(), today()));
}

void backup_mnu::zip_folder_Click()
{
    // The proposal ends in one backslash, so the new name can be typed straight after it:
    // D:\BACKUP is offered as D:\BACKUP\.
    QString proposal = datapad_regs->text().trimmed();
    if (!proposal.endsWith(u'\\'))
        proposal += u'\\';
    // A prompt that gives no value counts as empty text, which ends the method with the box
    // unchanged.
    const QString answer =
        to_upper_text(input_box(in_language(QStringLiteral("Nuwe GIDSNAAM op NA-aandrywer"),
                                            QStringLiteral("New FOLDER NAME on TO-drive")),
                                QString(), proposal)
                          .value_or(QString())
                          .trimmed())
            .trimmed();
    if (answer.isEmpty() || answer == proposal)
        return;
    // A folder that already exists is simply taken over. The box changes only once the folder is
    // there, so a failed creation keeps the old target.
    if (!folder_exists(answer) && !create_folder(answer)) {
        message_box(with_folder_failure_reason(in_language(QStringLiteral("DIE GIDS ") + answer +
                                                               QStringLiteral(" KON NIE GESKEP WORD NIE!"),
                                                           QStringLiteral("THE FOLDER ") + answer +
                                                               QStringLiteral(" COULD NOT BE CREATED!")),
                                               answer),
                    dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    datapad_regs->setText(answer);
}

void backup_mnu::zip_files_Click()
{
    if (run_mode == 1)
        return;
    // The height is fitted first because the centring uses it: a list 300 high in a window of 800
    // starts at 250. Its ticked rows are read when Continue is pressed.
    fit_height_to_rows(herwin_lys, herwin_lys->count(), height());
    herwin_lys->move((width() - herwin_lys->width()) / 2, (height() - herwin_lys->height()) / 2);
    herwin_lys->show();
    herwin_lys->raise();
}

void backup_mnu::help_pdf_Click()
{
    // The name is set before the viewer is loaded, since load is given only the window.
    help_file_name = in_language(QStringLiteral("backup_afr.pdf"), QStringLiteral("backup_eng.pdf"));
    acrobat_interface::load(this);
}

void backup_mnu::system_menu_Click()
{
    // Without a startup frame there is no launcher to show, and the button does nothing.
    if (startup* frame = startup::instance())
        frame->show_launcher();
}

void backup_mnu::nuusbrief_Click()
{
    // The document goes by the running program's version; if there is no such file, nothing opens.
    const QString document = changes_document(QCoreApplication::applicationVersion());
    if (file_exists(document))
        open_document(document);
}

} // namespace tavro::backup
