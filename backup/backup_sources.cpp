/*
 * Supplies what a backup or restore needs to know beforehand: the captions of the categories and
 * learner file groups, the years on offer, the source folders, the archives present in a folder
 * and a few remembered settings. The category number, counted from 1, ties the parts together: it
 * picks the row in category_table, and the lists of captions and folders hold category k at index
 * k - 1. Source folders come from path variables shared with the rest of the program, which
 * load_backup_source_folders refreshes and then strips of their year folders in place. The
 * remembered values sit in small settings files, with the reading and writing functions sharing
 * one function for the file's path.
 */
#include "backup/backup_sources.h"

#include "backup/backup_start.h"
#include "backup/zip/zip_wrapper.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/services/settings_files.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

#include <array>

namespace tavro::backup {

namespace {

// Plain UTF-8 text, turned into a QString only when category_caption is asked for it.
struct category_names {
    const char* afrikaans;
    const char* english;
};

// The row order is the category numbering, so moving a row gives every category after it another
// number. A row beyond category_count does not compile, while a missing one would leave null
// captions.
const std::array<category_names, category_count> category_table = {{
    {"LEERDERS", "LEARNERS"},
    {"GESINNE", "FAMILIES"},
    {"FINANSIES", "FINANCIAL"},
    {"VOORRAAD", "STOCK"},
    {"PERSONEEL", "STAFF"},
    {"HANDBOEKE", "TEXT BOOKS"},
    {"ROOSTER", "TIME TABLE"},
    {"MEDIASENTRUM", "MEDIA CENTRE"},
    {"LTSM-BEGROTING", "LTSM-BUDGET"},
    {"ALGEMEEN", "GENERAL"},
    {"LEERDER FOTOS", "LEARNER PHOTOS"},
    {"NIE TAVRO-NIMBA", "NON TAVRO-NIMBA"},
}};

// `patterns` may hold several file masks, parted by commas without spaces.
struct file_group {
    const char* afrikaans;
    const char* english;
    const char* patterns;
};

// Captions and patterns are both read from this table in row order, so entry n of
// learner_file_group_captions always belongs to entry n of learner_file_group_patterns.
const std::array<file_group, learner_file_group_count> file_group_table = {{
    {"SIKLUSNAME, -FAKTORE", "CYCLE NAMES, FACTORS", "PI1*.*"},
    {"SIMBOOLWAARDES", "SYMBOL VALUES", "PI2*.*"},
    {"VAKNAME, -INLIGTING", "SUBJECT NAMES, INFORMATION", "PI3*.*"},
    {"UGO-INLIGTING", "OBE INFORMATION", "PI4*.*"},
    {"VAKSIKLUSFAKTORE", "SUBJECT CYCLE FACTORS", "PI5*.*"},
    {"LEERDERS - ALGEMEEN", "LEARNERS - GENERAL", "PPL*.*"},
    {"LEERDERS - VAKKE", "LEARNERS - SUBJECTS", "VAK*.*"},
    {"LEERDERS - PUNTE", "LEARNERS - MARKS", "PNT*.*,OBE*.*"},
    {"GEMIDDELDES", "AVERAGES", "G*.*"},
    {"LEERDERS - SKOOLBYWONING", "LEARNERS - ATTENDANCE", "S_B*.*,SB2*.*,SB*.*"},
    {"LEERDERS - GEDRAG", "LEARNERS - MERITS/DEMERITS", "H_W*.*,HW2*.*,HW*.*"},
    {"LEERDERS - BUITEMUURS", "LEARNERS - EXTRA-MURAL", "B_M*.*,BM*.*"},
}};

// A year folder is taken off a product path wherever it stands, letter case as given.
// A data path and the letter its year folders begin with ("" for the bare year).
struct year_removal {
    // Points at the shared path variable itself, so the stripped path is written back for every
    // user of it.
    QString* path;
    const char* prefix;
};

// The path without its folders named `name`, in any case; other names keep their text.
QString without_folder_named(const QString& path, const QString& name)
{
    // The drive is set aside and the rest split at backslashes: "C:\DATA\P2026\X" without "P2026"
    // becomes "C:\DATA\X". The empty part before the first backslash is kept, and joining it again
    // restores the leading backslash.
    const QString drive = drive_part(path);
    QStringList kept;
    for (const QString& part : path.mid(drive.size()).split(u'\\')) {
        if (part.compare(name, Qt::CaseInsensitive) != 0)
            kept.append(part);
    }
    return drive + kept.join(u'\\');
}

// Gives the first field of a settings file. An unreadable file and one without fields both give an
// empty text.
QString quoted_file_item(const QString& path)
{
    const auto bytes = read_settings_file(path);
    if (!bytes)
        return QString();
    settings_reader reader(*bytes);
    return reader.at_end() ? QString() : reader.next_text();
}

} // namespace

QString category_caption(int category, bool afrikaans)
{
    // Category numbers start at 1, so 0 and numbers past the table give an empty caption instead
    // of an index outside the array.
    if (category < 1 || category > category_count)
        return QString();
    const category_names& names = category_table[static_cast<std::size_t>(category - 1)];
    return QString::fromUtf8(afrikaans ? names.afrikaans : names.english);
}

QStringList category_captions(bool afrikaans)
{
    QStringList captions;
    for (int k = 1; k <= category_count; ++k)
        captions.append(category_caption(k, afrikaans));
    return captions;
}

QStringList learner_file_group_captions(bool afrikaans)
{
    QStringList captions;
    for (const file_group& group : file_group_table)
        captions.append(QString::fromUtf8(afrikaans ? group.afrikaans : group.english));
    return captions;
}

QStringList learner_file_group_patterns()
{
    QStringList patterns;
    for (const file_group& group : file_group_table)
        patterns.append(QLatin1String(group.patterns));
    return patterns;
}

QStringList backup_years(const QDate& day)
{
    QStringList years;
    // Newest first, from next year back to 13 years ago: a day in 2026 gives 2027 down to 2013, 15
    // years.
    for (int year = day.year() + 1; year >= day.year() - 13; --year)
        years.append(QString::number(year));
    return years;
}

// Returns eleven folders, category k at index k - 1; learners and families share the admin folder.
// Calling it changes the shared path variables, which afterwards stand without their year folders.
QStringList load_backup_source_folders(const QDate& day)
{
    // This must come before read_network_file, whose values replace the found ones; the other way
    // round, the search would have the last word.
    find_backup_data_folders();

    // Read again as QUORIN-LINK left the file; a short or damaged file keeps what was found above
    // for the lines it does not give whole.
    read_network_file();

    const std::array<year_removal, 6> removals = {{
        {&funds_data_path, ""},
        {&stock_data_path, "V"},
        {&staff_data_path, "P"},
        {&hbooks_data_path, "B"},
        {&timetable_data_path, "R"},
        {&media_data_path, "B"},
    }};
    // Whole folder names only, in any case: "MEDIA\B2026X" is no year folder.
    for (int year = day.year() - 1; year <= day.year() + 1; ++year) {
        // Last year, this year and next year are all removed, since a path may still name a
        // neighbouring year. For a day in 2026 the staff path loses "P2025", "P2026" and "P2027",
        // and the funds path the bare years.
        for (const year_removal& r : removals)
            *r.path = without_folder_named(*r.path, QLatin1String(r.prefix) + QString::number(year));
    }

    // Here the path is cut at the year folder, and whatever follows goes too: with working year
    // 2026, "C:\DATA\G2026" becomes "C:\DATA". A path without that folder is used whole.
    const qsizetype general_at =
        general_data_path.indexOf(QStringLiteral("\\G") + working_year, 0, Qt::CaseInsensitive);
    const QString general_root = general_at < 0 ? general_data_path : general_data_path.left(general_at);
    // The suite keeps the photos in the learner folder's FOTOS folder, whatever its case.
    return {admin_data_path,
            admin_data_path,
            funds_data_path,
            stock_data_path,
            staff_data_path,
            hbooks_data_path,
            timetable_data_path,
            media_data_path,
            budget_data_path,
            general_root,
            admin_data_path + QStringLiteral("\\FOTOS")};
}

QString backup_folder_list_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("path_names.dta"));
}

bool write_backup_folder_list(const QStringList& folders)
{
    settings_writer writer;
    // One line is written for each category, even when the list is shorter, because value() gives
    // an empty text past its end. The line number therefore stays the category number.
    for (int line = 0; line < category_count; ++line)
        writer.write_record({folders.value(line)});
    return write_stored_file(backup_folder_list_file(), writer.bytes());
}

bool is_unfinished_archive(const QString& folder, const QString& name)
{
    static const QRegularExpression work_name(QStringLiteral("\\.zip\\.[A-Za-z0-9]{6}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The name is tested first, so only files named like "F26.zip.aB3xY9" are opened. An ordinary
    // "F26.zip" is never called unfinished, even if it does not open.
    if (!work_name.match(name).hasMatch())
        return false;
    const auto host = host_path(join_suite_path(folder, name));
    // A file with a work name that does open counts as a finished archive and stays in the
    // listing.
    return host && !opens_as_archive(*host);
}

std::vector<archive_entry> folder_archives(const QString& folder)
{
    std::vector<archive_entry> archives;
    if (folder.trimmed().isEmpty())
        return archives;
    for (const QString& name : list_files(folder.trimmed())) {
        // ".ZIP" may stand anywhere in the name, in any case, so a complete archive that still
        // carries a work name is listed too.
        if (!to_upper_text(name).contains(QStringLiteral(".ZIP")) || is_unfinished_archive(folder.trimmed(), name))
            continue;
        const QString path = join_suite_path(folder.trimmed(), name);
        archives.push_back({name, file_date(path), file_length(path)});
    }
    return archives;
}

// Returns the folder for the given day, converting Qt's numbering: Wednesday is 3 % 7 + 1 = 4, and
// Sunday is 7 % 7 + 1 = 1.
QString make_weekday_folders(const QString& to_folder, const QDate& day)
{
    QString to = to_folder.trimmed();
    // A backslash is added again below, so "D:\" is first shortened to "D:" to avoid a doubled
    // one.
    if (to.endsWith(u'\\'))
        to.chop(1);
    // With its drive, the one it is made on: a box without a drive names no place Continue takes.
    const QString set = absolute_suite_path(
        to + u'\\' + (ui_language_afrikaans ? QStringLiteral("RUGSTEUN") : QStringLiteral("BACKUP")));
    if (!folder_exists(set))
        create_folder(set);
    // Weekdays 2 to 6 are Monday to Friday.
    for (int weekday = 2; weekday <= 6; ++weekday) {
        const QString folder = set + u'\\' + weekday_name(weekday).trimmed();
        if (!folder_exists(folder))
            create_folder(folder);
    }
    // Qt counts Monday 1 to Sunday 7; the weekday names count Sunday 1 to Saturday 7.
    return set + u'\\' + weekday_name(day.dayOfWeek() % 7 + 1).trimmed();
}

QStringList school_grade_codes(const QString& folder)
{
    QStringList codes;
    open_data_files(QStringLiteral("SKL"), folder);
    if (keys::SKL.record_count < 1)
        return codes;
    // The slots count from 1. Blank ones are skipped, so a code's place in the list need not be
    // its slot number.
    for (std::size_t slot = 1; slot <= 20; ++slot) {
        const QString code = trimmed_field_text(keys::SKL.record.SD_ST[slot]);
        if (!code.isEmpty())
            codes.append(code);
    }
    close_data_file(keys::SKL.file_number);
    return codes;
}

QString last_backup_date_file()
{
    return join_suite_path(backup_program_folder, QStringLiteral("backup.date"));
}

// Gives a null QDate both when the file cannot be read and when its first field is not a date, so
// callers need to test isValid().
QDate read_last_backup_date()
{
    const auto bytes = read_file(last_backup_date_file());
    if (!bytes)
        return QDate();
    settings_reader reader(*bytes);
    const value item = reader.next();
    if (!item.is_date())
        return QDate();
    return date_of_serial(item.number().value_or(0));
}

bool write_last_backup_date(const QDate& day)
{
    settings_writer writer;
    // Written as a date and not as a plain number, because read_last_backup_date accepts only a
    // field that is_date() recognises.
    writer.write_record({date_value{serial_of_date(day)}});
    return write_stored_file(last_backup_date_file(), writer.bytes());
}

QString selected_mail_address(const QString& folder)
{
    open_data_files(QStringLiteral("SKLEPOS"), folder);
    const school_mail_record& record = keys::SKLEPOS.record;
    QString address;
    if (keys::SKLEPOS.record_count > 0) {
        // A stored 0 means that no choice was made and falls back to entry 1; 3 stays 3, while 6
        // fails the range test below and leaves the address empty.
        const int entry = record.SE_EMAIL_SELECTED == 0 ? 1 : record.SE_EMAIL_SELECTED;
        // Only entries 1 to 5 are the school's; any other number shows none.
        if (entry >= 1 && entry <= 5)
            address = trimmed_field_text(record.SE_EMAIL_ADDRESS[static_cast<std::size_t>(entry)]);
    }
    close_data_file(keys::SKLEPOS.file_number);
    return address;
}

QString removable_path_file()
{
    return join_suite_path(backup_program_folder, QStringLiteral("removable.disk"));
}

QString read_removable_path()
{
    return quoted_file_item(removable_path_file());
}

bool write_removable_path(const QString& folder)
{
    settings_writer writer;
    // Trimmed before storing, so read_removable_path gets the folder without stray spaces at its
    // ends.
    writer.write_record({folder.trimmed()});
    return store_settings_file(removable_path_file(), writer.bytes());
}

} // namespace tavro::backup
