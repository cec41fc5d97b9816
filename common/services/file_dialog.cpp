/*
 * Runs the Open or Save dialog and the folder browser for callers that pass their wishes in global
 * variables. The start folder and filter live on in two file-level variables, so a later call can
 * leave them unset until a reset clears them. A cancelled dialog only raises the cancel flag:
 * folder and file name stay as they were.
 */
#include "common/services/file_dialog.h"

#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

QString m_start_folder;
QString m_filter;

QString without_trailing_backslash(QString path)
{
    if (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

} // namespace

void file_dialog()
{
    if (!file_dialog_folder.trimmed().isEmpty() && folder_exists(file_dialog_folder))
        m_start_folder = file_dialog_folder;
    if (!file_dialog_filter.trimmed().isEmpty())
        m_filter = file_dialog_filter.trimmed();
    file_dialog_cancelled = false;

    const QString start = m_start_folder.isEmpty() ? file_dialog_file_name
                                                   : join_suite_path(m_start_folder, file_dialog_file_name);
    const QString chosen = file_dialog_open ? open_file_dialog(file_dialog_title, start, m_filter)
                                            : save_file_dialog(file_dialog_title, start, m_filter);
    if (chosen.isEmpty()) {
        file_dialog_cancelled = true;
        return;
    }
    // Choosing C:\a\b.txt gives the folder C:\a and the name b.txt; the folder is set first
    // because the name is what remains after cutting it off.
    file_dialog_folder = without_trailing_backslash(parent_suite_folder(chosen));
    file_dialog_file_name = QString(chosen).remove(file_dialog_folder + u'\\');
}

void reset_file_dialog()
{
    m_start_folder.clear();
    m_filter.clear();
}

QString pick_folder(const QString& default_folder, const QString& title)
{
    return without_trailing_backslash(folder_dialog(title, default_folder.trimmed()));
}

} // namespace tavro
