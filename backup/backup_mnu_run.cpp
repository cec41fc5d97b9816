// Continue: the checks of the choices and the start of the backup or restore run.
#include "backup/backup_mnu.h"

#include "backup/backup_run.h"
#include "backup/backup_sources.h"
#include "backup/folder_checks.h"
#include "backup/startup.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace tavro::backup {

// Checks the choices made in the window, gathers them in run_choices, hands them to run_backup or
// run_restore and acts on the run_end that comes back. Drive, years, mode and a backup's target
// are checked before the folder list is written, and a failed check returns with the window open
// for correction. During the run the controls are locked, and the callbacks of run_view bring
// progress and finished work back to the window. The result then decides whether the program ends,
// the archives are listed or the window is loaded again.
bool backup_mnu::check_year_not_in_data_path()
{
    const QString& folder = run_mode == 1 ? from_folder : to_folder;
    if (run_mode == 0 || !folder.contains(run_year))
        return true;
    const bool backup = run_mode == 1;
    const QString second =
        backup ? in_language(QStringLiteral("DIE JAAR VAN DIE RUGSTEUN IS REEDS HIERBO GEKIES -"),
                             QStringLiteral("THE YEAR OF THE BACKUP HAS ALREADY BEEN SELECTED ABOVE -"))
               : in_language(QStringLiteral("DIE JAAR VIR DIE HERWIN IS REEDS HIERBO GEKIES -"),
                             QStringLiteral("THE YEAR FOR THE RESTORE HAS ALREADY BEEN SELECTED ABOVE -"));
    message_box(in_language(QStringLiteral("U IS WAARSKYNLIK EEN GIDSVLAK TE DIEP!\r\n") + second +
                                QStringLiteral("\r\nDUBBELKLIK ASB OP DIE HOOFGIDS VAN DIE ") +
                                chosen_category_caption + QStringLiteral(" STELSEL .."),
                            QStringLiteral("YOU ARE PROBABLY ONE FOLDER LEVEL TOO DEEP!\r\n") + second +
                                QStringLiteral("\r\nPLEASE DOUBLE CLICK ON THE MAIN FOLDER OF THE ") +
                                chosen_category_caption + QStringLiteral(" SYSTEM ..")),
                dialog_buttons::ok, dialog_icon::critical);
    return false;
}

void backup_mnu::lock_controls(bool locked)
{
    for (QWidget* w : {static_cast<QWidget*>(data_ok), static_cast<QWidget*>(zip_exit),
                       static_cast<QWidget*>(opsie_lys[0]), static_cast<QWidget*>(opsie_lys[1]),
                       static_cast<QWidget*>(data_lys[0]), static_cast<QWidget*>(graad_lys),
                       static_cast<QWidget*>(jaar_lys), static_cast<QWidget*>(dir_lys),
                       static_cast<QWidget*>(volledig), static_cast<QWidget*>(datapad_links),
                       static_cast<QWidget*>(datapad_regs), static_cast<QWidget*>(system_menu)})
        w->setEnabled(!locked);
    // Qt keeps override cursors on a stack, so each lock needs exactly one unlock, or the wait
    // cursor stays.
    if (locked)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void backup_mnu::data_ok_MouseDown(Qt::MouseButton button)
{
    // Set anew at each press and passed on as ask_before_delete, so a right click counts for that
    // run only.
    confirm_restore_clear = button != Qt::RightButton;
    herwin_lys->hide();
    // Both members are filled before the year check, which reads them and not the boxes.
    from_folder = datapad_links->text().trimmed();
    to_folder = datapad_regs->text().trimmed();

    // A TO box without a drive (empty, or a relative name) names no place to write to.
    const QString drive = drive_part(to_folder);
    if (drive.isEmpty() || !drive_exists(drive)) {
        QString text =
            in_language(QStringLiteral("AANDRYWER  ") + drive + QStringLiteral("  NIE BESKIKBAAR NIE!"),
                        QStringLiteral("DISK DRIVE  ") + drive + QStringLiteral("  NOT AVAILABLE!"));
        // A relative name such as BACKUP gets this extra line, an empty box the next one. A path
        // on an absent drive gets only the first line of the message.
        if (drive.isEmpty() && !to_folder.isEmpty())
            text += QStringLiteral("\r\n") +
                    in_language(QStringLiteral("DIE NA-GIDS ") + to_folder +
                                    QStringLiteral(" NOEM GEEN AANDRYWER (SOOS C:) NIE."),
                                QStringLiteral("THE TO FOLDER ") + to_folder +
                                    QStringLiteral(" NAMES NO DRIVE (SUCH AS C:)."));
        else if (to_folder.isEmpty())
            text += QStringLiteral("\r\n") +
                    in_language(QStringLiteral("DIE NA-GIDS IS LEEG: TIK OF KIES DIE GIDS (SOOS C:\\RUGSTEUN)."),
                                QStringLiteral("THE TO FOLDER IS EMPTY: TYPE OR CHOOSE THE FOLDER (SUCH AS C:\\BACKUP)."));
        message_box(text, dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    // The check reads run_year, so it is set for each ticked year in turn; the first year found in
    // the path stops the run.
    for (const QString& year : jaar_lys->ticked_texts()) {
        run_year = year;
        if (!check_year_not_in_data_path())
            return;
    }
    // The year check lets mode 0 through, so a missing choice is reported here.
    if (run_mode == 0) {
        message_box(in_language(QStringLiteral("KIES EERS 'RUGSTEUN/HERWIN' ..."),
                                QStringLiteral("SELECT 'BACKUP/RESTORE' FIRST ...")));
        opsie_lys[0]->setFocus();
        return;
    }
    const bool backup = run_mode == 1;
    // A restore is exempt, as its TO folder is the data folder itself.
    if (backup && !check_to_outside_data_folders(to_folder))
        return;
    // The tick counts only while the box is shown: one left from a backup does not make a restore
    // COMPLETE.
    const bool complete = volledig->isChecked() && volledig->isVisibleTo(this);
    grade_kies.clear();
    grd_lys->clear();
    // COMPLETE takes every grade in the list, ticked or not.
    for (int row = 0; row < graad_lys->count(); ++row) {
        if (complete || graad_lys->ticked(row))
            grade_kies.append(graad_lys->item(row)->text());
    }
    const int category = data_lys[0]->currentRow() + 1;
    // In Qt a current item need not be selected, so both are tested. With no current row category
    // is 0, which must not reach the index below.
    const bool chosen =
        category >= 1 && data_lys[0]->currentItem() && data_lys[0]->currentItem()->isSelected();
    // A COMPLETE run skips this block, because its source folders come from dir_lys and not from
    // the boxes.
    if (!complete) {
        if (chosen)
            category_folders[std::size_t(category - 1)] = backup ? from_folder : to_folder;
        QStringList folders;
        for (int k = 0; k < category_count; ++k)
            folders.append(category_folders[std::size_t(k)]);
        write_backup_folder_list(folders);

        // The box checked is the one naming the data: FROM in a backup, TO in a restore.
        QLineEdit* box = backup ? datapad_links : datapad_regs;
        QString text = box->text();
        bool passed = true;
        // Learners, families and photos need the admin folder. Of the rest, a backup checks all
        // but non_suite, a restore only non_suite. With no category chosen, passed stays true.
        if (chosen && (category == learners || category == families || category == learner_photos))
            passed = check_admin_folder(text);
        else if (chosen && (backup ? category != non_suite : category == non_suite))
            passed = check_product_folder(text, category, !backup);
        // Put back before the result is looked at, so that a path changed by a check is seen even
        // when it is refused.
        box->setText(text);
        if (!passed)
            return;
        if (chosen && !check_category_folders(text, category, jaar_lys->ticked_texts(), grade_kies, !backup))
            return;
    }
    // Remembers the archive side for opsie_lys_Click to offer again. It comes after the checks, so
    // a refused path does not replace the old one.
    write_removable_path(backup ? to_folder : from_folder);

    run_choices choices;
    // The boxes are read again, since the checks above may have changed their text.
    choices.from_box = datapad_links->text().trimmed();
    choices.to_box = datapad_regs->text().trimmed();
    choices.years = jaar_lys->ticked_texts();
    if (chosen)
        choices.categories = {category};
    choices.grades = grade_kies;
    choices.complete = complete;
    // The order of the rows matters: a COMPLETE backup takes the folder of category k from entry k
    // - 1.
    for (int row = 0; row < dir_lys->count(); ++row)
        choices.source_folders.append(dir_lys->item(row)->text());
    choices.ask_before_delete = confirm_restore_clear;
    // herwin_files runs row for row with herwin_lys; value gives an empty string for a row it does
    // not have.
    for (int row = 0; row < herwin_lys->count(); ++row) {
        if (herwin_lys->ticked(row))
            choices.group_patterns.append(herwin_files.value(row));
    }
    choices.behaviour_codes = hwi_kodes->isChecked();

    // The cast holds only as long as data_lys[1] is created as a check_list_box.
    auto* done_list = static_cast<check_list_box*>(data_lys[1]);
    if (complete) {
        for (int row = 0; row < done_list->count(); ++row)
            done_list->set_ticked(row, false);
        done_list->show();
        done_list->raise();
    }
    run_view view;
    // The grades done are kept in the hidden working list; the progress bar shows the run.
    view.grade_done = [this](const QString& line) { grd_lys->addItem(line); };
    // A maximum of 0 hides the bar, which is how a backup closes each category. The range still
    // ends at 1 or more, because Qt shows a range of 0 to 0 as a busy bar.
    view.progress = [this](int value, int maximum) {
        ProgressBar1->setVisible(maximum > 0);
        ProgressBar1->setRange(0, std::max(maximum, 1));
        ProgressBar1->setValue(value);
    };
    // Categories count from 1: category 5 ticks row 4.
    view.category_done = [done_list](int k) { done_list->set_ticked(k - 1, true); };
    view.from_changed = [this](const QString& folder) { datapad_links->setText(folder); };

    // Locked only after the last early return, and no return stands between here and the unlock.
    lock_controls(true);
    bool general_restored = false;
    // run_backup takes run_general_folder by reference and, once the chosen years are done, points
    // it at the year after the last: with 2023 and 2024 ticked it ends in G2025.
    const run_end end =
        backup ? run_backup(choices, run_general_folder, view) : run_restore(choices, view, general_restored);
    lock_controls(false);
    ProgressBar1->hide();
    done_list->hide();
    grd_lys->hide();
    if (end == run_end::end_program) {
        end_backup_program();
        return;
    }
    if (backup && (end == run_end::completed || end == run_end::with_errors)) {
        // A backup with errors still lists its archives, but does not count as done and leaves the
        // date label alone.
        backup_done = end == run_end::completed;
        if (backup_done)
            backup_date->setText(
                in_language(QStringLiteral("LAASTE RUGSTEUN "), QStringLiteral("LAST BACKUP ")) +
                read_last_backup_date().toString(QStringLiteral("yyyy/MM/dd")));
        list_folder_archives(datapad_regs);
    } else if (!backup) {
        backup_display->hide();
    }
    mark_option(run_mode - 1);
    // A COMPLETE run ends the program as the exit button does, so a backup that went through
    // still offers its archives for mail.
    if (complete && end != run_end::stopped) {
        leave_program();
        return;
    }
    // The general folder holds the school record: the window loads itself again.
    if (general_restored) {
        if (startup* frame = startup::instance()) {
            // The frame pointer is fetched beforehand and no member is used after unload_self, as
            // this window may be gone by then.
            remove_tray_icon();
            unload_self(this);
            frame->show_main_window();
        }
    }
}

} // namespace tavro::backup
