#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// A folder made whole or not at all: each maker puts together what the folder must hold in a
// work folder of its own beside it ("<folder>.new-<tag>"), which becomes the folder by one rename
// that never replaces it. Of two workstations making it at once the first rename makes it, and
// the other's work folder goes: a reader never finds the folder half made, nor two makers'
// copies mixed in it. While it works a maker holds an advisory lock of a file beside its work
// folder ("<work folder>.lock"), so that the work folder of a maker that is gone (a crash, a
// power cut) is known as such and cleared by the next maker. Failures give the write layer's
// last_write_error.
class folder_in_making {
public:
    explicit folder_in_making(const QString& folder);
    // Not made: this maker's work folder goes, with what was put into it.
    ~folder_in_making();
    folder_in_making(const folder_in_making&) = delete;
    folder_in_making& operator=(const folder_in_making&) = delete;

    // Clears the work folders of makers that are gone, then makes this maker's own.
    bool begin();
    const QString& work_folder() const { return m_work; }
    // The work folder renamed into place. When another maker's rename came first, the folder it
    // made stands and this maker's work folder goes: made_elsewhere() says so.
    bool make();
    bool made_elsewhere() const { return m_elsewhere; }

private:
    void release_lock();

    QString m_folder;
    QString m_work;
    int m_lock = -1;
    bool m_created = false;
    bool m_made = false;
    bool m_elsewhere = false;
};

// Clears the work folders beside the folder whose makers are gone: a work folder without its
// lock file, or whose lock nobody holds (also the plain "<folder>.new" of earlier versions).
void clear_dead_work_folders(const QString& folder);

// Copies into an existing folder what it lacks of another: each file it does not hold or holds
// empty (by name, in any letter case), each through a work file of its own renamed into place,
// and each sub-folder it lacks, made whole as above. Files of the source named in `left_out` stay
// behind; those named in `last` go in after every other, so that a reader who judges the folder
// by them finds the rest in place. Links are not followed. False at the first entry that could not
// be copied, whose source path then goes to `failed`.
bool complete_folder(const QString& from, const QString& folder, QString* failed = nullptr,
                     const QStringList& left_out = {}, const QStringList& last = {});

} // namespace tavro
