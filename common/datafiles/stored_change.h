#pragma once

#include "platform/file_io.h"

#include <QString>

#include <functional>

namespace tavro {

// A change of stored data that writes several records or files (a posting, a member's records,
// an upgrade): made whole or not at all, through the write layer's change_set. While it is under
// way the failures its steps report are gathered instead of shown. When a write failed, every
// file is put back, the open keys' record counts follow their files, and one message says which
// change was not made, what failed (the first report's words, or the file that failed) and the
// reason. Changes made while one is under way join it; the outermost says what became of it.
class stored_change {
public:
    // The change not made, in both languages: "THE POSTING WAS NOT MADE."
    stored_change(const QString& afrikaans_not_made, const QString& english_not_made);
    // A change whose caller says in its own words what was not made (not_made_text without them).
    stored_change() : stored_change(QString(), QString()) {}
    // A change left unfinished (a step threw) is put back, without a word.
    ~stored_change();
    stored_change(const stored_change&) = delete;
    stored_change& operator=(const stored_change&) = delete;

    bool failed() const { return m_set.failed(); }
    // Why the change failed: the error of its first failing write, 0 when none.
    int error() const { return m_set.error(); }
    // A step failed without a failing write (a record it could not find): the change is put back.
    void cancel() { m_set.cancel(); }
    // Keeps the change when every write succeeded, else puts it back and says so (unless a step
    // gave up without a failing write and said why itself, and the put-back is whole); a kept
    // change shows what its steps reported (a failure that wrote nothing). True when kept.
    bool finish();
    // The same without a message, for a caller that says it in words of its own (not_made_text).
    bool finish_quietly();
    // False when a file could not be put back whole after a failure.
    bool put_back_whole() const { return m_set.put_back_whole(); }
    // What became of the files, read back after the put-back: "EVERY FILE IS LEFT AS IT WAS.", or
    // that not every file could be put back, naming each file that keeps another workstation's
    // change.
    QString put_back_text() const;
    // The same, empty when the put-back is whole: for a caller's own words.
    QString put_back_note() const;
    // The lines naming each file that keeps another workstation's change; empty when none.
    QString changed_by_others_text() const;
    // The message finish shows for a change put back.
    QString not_made_text() const;

private:
    bool end();

    QString m_afrikaans;
    QString m_english;
    change_set m_set;
    bool m_outermost;
    bool m_finished = false;
};

// A conversion or upgrade of the file at the path: its new file, kept copies and markers are one
// change, and a step that answers false is put back too. Says which file and why when it was
// not made. True when kept. The step runs under the file's conversion_hold, and reads again
// under it what decides the conversion (another workstation may have made it meanwhile).
bool convert_as_one_change(const QString& path, const std::function<bool()>& step);

// A failure a step reports while a change is under way (a file not written, in the words of the
// step's own message, or none): gathered for the change's one message, and true; false when no
// change is under way, and the step says it itself.
bool gathered_by_change(const QString& path, const QString& words = QString());

} // namespace tavro
