#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace tavro::test {

// What a school's backup and sync tools see of a file besides its bytes (its size is theirs).
struct file_stamp {
    qint64 modified_ns = 0; // the time of its last write
    unsigned mode = 0;      // permission bits
    friend bool operator==(const file_stamp&, const file_stamp&) = default;
};

// Every name below a host folder, as "/"-separated names relative to it (a folder's name ends
// with "/"), with each file's bytes and stamp.
class data_root_snapshot {
public:
    static data_root_snapshot take(const QString& host_folder);

    // Nothing when the name is not in the snapshot (or names a folder).
    const QByteArray* bytes(const QString& name) const;
    const file_stamp* stamp(const QString& name) const;
    const std::map<QString, QByteArray>& files() const { return m_files; }
    const QStringList& folders() const { return m_folders; }

private:
    std::map<QString, QByteArray> m_files;
    std::map<QString, file_stamp> m_stamps;
    QStringList m_folders;
};

// Every file below the host folder gets its time put back a little, so that a snapshot taken
// afterwards tells any later write by its time, however soon it follows.
void age_files(const QString& host_folder);

// A change that the programs may make to a file while a user only looks: the file's name
// (wildcards * and ? stand for any characters but "/"; letter case counts), what the change
// may be and why it is made.
struct allowed_change {
    enum kind {
        created,  // the file was not there; any bytes
        appended, // the file keeps its bytes and grows, or is created
        becomes,  // the file holds exactly what `expected` makes of its old bytes
        any,      // any bytes, created or changed (a file rewritten whole on purpose)
    };
    QString name;
    kind what;
    QString reason;
    // For `becomes`: the bytes the file must hold, from the bytes it held.
    std::function<QByteArray(const QByteArray&)> expected = {};
    // For the other kinds, when set: what the bytes the file holds must satisfy as well.
    std::function<bool(const QByteArray&)> holds = {};
    // The same bytes with a new time is no fault: one step writes the file and a later step
    // puts its bytes back (a lock taken and released).
    bool written_back = false;
};

// Every difference between two snapshots that the allowed changes do not explain, one line
// each: the name and what happened (created, removed, or the first byte offset at which the
// bytes differ, with the two lengths). A file written again with the bytes it held, or whose
// permissions changed, is a difference no allowed change explains.
QStringList unexplained_changes(const data_root_snapshot& before, const data_root_snapshot& after,
                                const std::vector<allowed_change>& allowed = {});

// The names whose bytes, stamp or presence differ between the snapshots.
QStringList changed_names(const data_root_snapshot& before, const data_root_snapshot& after);

// Where two byte strings first differ; -1 when they are equal.
qsizetype first_difference(const QByteArray& a, const QByteArray& b);

// The runs of bytes in which two byte strings differ, each as [from, to); bytes that only one
// of them has form the last run.
std::vector<std::pair<qsizetype, qsizetype>> differing_runs(const QByteArray& a, const QByteArray& b);

} // namespace tavro::test
