#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tavro {

// A repair made while a file is read or opened that cuts stored data loose from its owner: a
// record freed, records cut off, a file replaced by its defaults, the part record a file ends
// in written over. Before its first change the file is copied aside under a numbered name
// (<name>.1.<ext>, then .2, ...), so a later repair never overwrites an earlier one's copy; each
// change that was written gets one audit-trail line; the user is told once. When no copy can be
// made the caller leaves the file as it is, and the user is told that instead; no writer of the
// data layer writes it for the rest of the run (left_as_it_is).
class repair_on_reading {
public:
    // Copies go to keep_folder, by default the "save" folder of the file's own folder.
    explicit repair_on_reading(const QString& path, const QString& keep_folder = QString());
    ~repair_on_reading();
    repair_on_reading(const repair_on_reading&) = delete;
    repair_on_reading& operator=(const repair_on_reading&) = delete;

    // A further file copied under the same number (a table's memo file), when it exists.
    void keep_with(const QString& path);

    // The copy is kept before a store the user asked for, not a repair: a refused copy is said
    // as that store not made (the texts say what, as "THE ... ARE NOT STORED"), at every try, and
    // the file is not left as it is for the run: its state is what the store found, and the
    // run's other writes of it need no copy.
    void before_store(const QString& afrikaans, const QString& english);

    // Makes the copy at the first call and gives whether it exists. Without it the caller
    // changes nothing; the user has been told, or a change under way refuses its writes and
    // says so itself.
    bool copy_aside();
    // After each write of the repair: one audit-trail line of the text when the write
    // succeeded, else the failure reported (once a file). Gives ok. Inside a change under way
    // the line, like finish's message, waits for the change to be kept: one put back takes the
    // repair and its copy with it, and nothing may claim them.
    bool written(bool ok, const QString& afrikaans, const QString& english);

    int changes() const { return m_changes; }
    // The reason the first audit line written so far failed with, -1 while every line was
    // written: a caller telling in words of its own says it (audit_not_written_text), and the
    // repair says no more of it. Else a failed line is said by the trail's own message.
    int audit_line_error_to_tell()
    {
        m_audit->told = true;
        return m_audit->error;
    }
    // The copy of the repaired file; empty before copy_aside made it.
    QString copy_path() const { return m_copies.value(0); }

    // Tells the user once what was done (the texts) and where the copy is, when a change was
    // written. A copy with no change written after it is taken away again: the file still
    // holds the same bytes. A caller that tells the user in words of its own skips this.
    void finish(const QString& afrikaans, const QString& english);

private:
    QStringList m_files;
    QString m_keep_folder;
    QStringList m_copies;
    QStringList m_learners; // whose marks the repair takes (repaired_marks)
    QString m_store_afrikaans; // what a refused copy leaves not stored; empty for a repair
    QString m_store_english;
    bool m_tried = false;
    bool m_reused = false; // the copies are an earlier repair's of this run
    int m_changes = 0;
    // Shared with the lines and the messages that wait for a change to be kept: the first
    // failed line's reason, -1 while none failed.
    struct audit_outcome {
        int error = -1;
        bool told = false; // by a message of the repair's caller or of finish
    };
    std::shared_ptr<audit_outcome> m_audit = std::make_shared<audit_outcome>();
};

// A file is copied once a run: a later repair of a file that still holds what an earlier repair
// of the run left uses that repair's copy, the file as the run found it (a second copy would
// hold the first repair's change). Forgotten at a program start (clear_key_states).
void forget_repair_copies();

// The first free numbered names for the files in the folder, one number for all of them:
// "ppl_dta.dbf" and "ppl_dta.dbt" become "ppl_dta.3.dbf" and "ppl_dta.3.dbt" when 1 and 2 are
// taken. Empty when every number up to the limit is taken.
QStringList numbered_copy_names(const QString& folder, const QStringList& names);

} // namespace tavro
