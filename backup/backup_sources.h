#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavro::backup {

// The data categories, numbered 1 to 12 in list order.
inline constexpr int category_count = 12;
// 1 learners, 2 families, 10 general and 11 learner photos are the categories by number that
// the runs treat apart; 12 is a folder outside the suite.
enum backup_category : int {
    learners = 1,
    families = 2,
    finance = 3,
    stock = 4,
    staff = 5,
    text_books = 6,
    time_table = 7,
    media_centre = 8,
    ltsm_budget = 9,
    general = 10,
    learner_photos = 11,
    non_suite = 12,
};
QString category_caption(int category, bool afrikaans);
QStringList category_captions(bool afrikaans);

// The learner file groups a restore of learner data may be limited to, 1 to 12.
inline constexpr int learner_file_group_count = 12;
QStringList learner_file_group_captions(bool afrikaans);
// The file patterns of each group, comma-separated as the list keeps them ("PNT*.*,OBE*.*").
QStringList learner_file_group_patterns();

// The fifteen years of the year list, next year first.
QStringList backup_years(const QDate& day);

// The data folder of categories 1 to 11 (category 12 has none), built from the data paths read
// again from the network file. The year folders of last, this and next year are taken off the
// product paths, and the shortened paths stay in the data path globals.
QStringList load_backup_source_folders(const QDate& day);

// path_names.dta in the local settings folder: twelve quoted lines, one a category, the
// twelfth empty when there are fewer folders. False, after a message naming the file and the
// reason, when it could not be written.
QString backup_folder_list_file();
bool write_backup_folder_list(const QStringList& folders);

// A file of a folder that is the work file of an archive never finished (a backup ended while it
// wrote, by an older version or another program on libzip: "<archive>.zip.XXXXXX"), judged by
// what it holds: such a name that does not open as an archive. Never listed, mailed or counted.
bool is_unfinished_archive(const QString& folder, const QString& name);

// One ZIP archive of a folder: a file whose upper-case name holds ".ZIP" anywhere, an unfinished
// one's work file aside.
struct archive_entry {
    QString name;
    QDateTime modified;
    qint64 size = 0;
};
std::vector<archive_entry> folder_archives(const QString& folder);

// The weekday folder set on the TO folder: <to>\BACKUP (or RUGSTEUN) with MONDAY to FRIDAY
// (MAANDAG to VRYDAG), each made when missing. Gives today's weekday folder with its drive (a TO
// folder without one is on the current drive), on a weekend one that the set does not hold.
QString make_weekday_folders(const QString& to_folder, const QDate& day);

// The grade codes of the school record (record order, blank places left out), from the school
// file of the folder.
QStringList school_grade_codes(const QString& folder);

// backup.date in the backup program's folder; an invalid date when there is none.
QString last_backup_date_file();
QDate read_last_backup_date();
bool write_last_backup_date(const QDate& day);

// The address of the school's mail entry in use (entry 1 for 0), from skl_epos_random.txt of
// the folder; empty text when it holds none.
QString selected_mail_address(const QString& folder);

// removable.disk in the backup program's folder: the folder of the last run, quoted.
QString removable_path_file();
QString read_removable_path();
bool write_removable_path(const QString& folder);

} // namespace tavro::backup
