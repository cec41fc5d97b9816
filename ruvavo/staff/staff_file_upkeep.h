#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavro {

// The staff browser's index of the additional file: post number (trimmed) -> the number of
// its additional record. The first record of a post number counts.
using staff_additional_index = QHash<QString, int>;

// Opens the general, additional and subjects files and the name index of staff_data_path and
// gives every post number of the general file an additional record, with a post level from
// the years of experience and a call name from the names. Gives the index; an empty one,
// with nothing further opened, when the general file holds no record.
staff_additional_index open_staff_browser_files();

// The exit rewrite: the general records worth keeping, renumbered from 1, and a fresh name
// index replace prs_alg_random.txt and prs_nme_random.txt; prs_lys becomes the post numbers
// kept. Skipped while another user holds a staff record lock, as that user's record numbers
// would point at other people afterwards. The old files are first copied to the staff
// folder's "save" folder; a failure leaves both files as they were and says which file
// failed. The general file and the name index are closed afterwards. A file holding records
// that cannot be read is left as it is; it is reported unless those records are among
// named_unreadable, the ones the user was already told of (ascending).
void compact_staff_files(QStringList& prs_lys, const std::vector<int>& named_unreadable = {});

struct staff_general_record;

// The post numbers in use in the staff files keyed on them (additional, subjects, absence and
// name-index records, remark files) other than the general file's: a member's post number may
// change to a number none of them holds.
QSet<QString> posts_in_member_files();
// Gives a member the new post number of the general record (record n as it is to be written)
// in every staff file keyed on the old one, and writes the general record, as one change: all,
// or none and the reason said. True when made.
bool renumber_staff_member(int n, const staff_general_record& renumbered, const QString& old_post);

class random_file;
class repair_on_reading;

// Appends to a file keyed on post numbers (additional, subjects) for members who have no record.
// While the file holds records and none of them under a post number of the general file (keys
// damaged into readable but wrong values: all nines, negative), or records without one (freed by
// a repair of unreadable ones), a member's own record may be among them: the appends are then a
// repair on reading, the file kept aside before the first, one audit line each, the user told
// once with the post numbers no member has. An append for a post number the run's repair of the
// general file gave (a second holder's "D", a number for a record without one) is part of that
// repair in the same way. Without a copy nothing is appended. Made where the general file's
// record buffer may be read.
class member_record_appends {
public:
    member_record_appends(random_file& file, const char* key, const QString& file_name);
    ~member_record_appends();
    member_record_appends(const member_record_appends&) = delete;
    member_record_appends& operator=(const member_record_appends&) = delete;

    // Before an append (given: for a number the repair gave): False when it must not be made.
    bool may_append(bool given = false);
    // After an append for the post number (record number, 0 when it failed).
    void appended(int n, const QString& post, bool given = false);
    // Says what was appended, once; the destructor does it too.
    void finish();

private:
    QString m_key;
    QString m_file_name;
    QString m_path;
    QString m_general_path;
    QStringList m_strangers; // post numbers of the file that no general record has
    int m_freed = 0;         // records without a post number (freed by a repair)
    std::unique_ptr<repair_on_reading> m_repair;
    QStringList m_appended;
    QStringList m_appended_given;
    bool m_finished = false;
};

// Appends the additional record of the general record's post number (blank but for the post
// level and call name it gives); its number, or 0 when the append failed (reported).
int append_staff_additional_record(const staff_general_record& general, const QString& post);

// Tells the user that a staff file could not be written and is as it was.
void report_staff_file_not_written(const QString& file_name);

} // namespace tavro
