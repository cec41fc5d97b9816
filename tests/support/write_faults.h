#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tavro::test {

// The fault table: each write path of the programs run once with no fault and then once with
// each fault a failing device or another workstation can bring, every try in a copy of the
// test process started from the same files and memory.

// One try of a write path, as its road meets it.
class write_try {
public:
    // The user's action that writes (a click, a key) or the call of the write routine, run
    // under the try's fault. Called once.
    void write(const std::function<void()>& action);
    // What the window shows of the data the path writes: once before the write, once after.
    void shown(const QString& text) { m_shown.append(text); }

    // The harness's side.
    std::function<void()> arm;
    std::function<void()> disarm;
    const QStringList& shown_texts() const { return m_shown; }
    bool wrote() const { return m_wrote; }

private:
    QStringList m_shown;
    bool m_wrote = false;
};

// A row of the table.
struct write_path {
    const char* name; // letters, digits and "_" (a test name)
    // Drives the road from the state the test's fixture left: opens what the user opens, then
    // t.write(...) for the write, with t.shown(...) before and after where a window shows it.
    std::function<void(write_try& t)> road;
    // A path that writes through a handle kept open between calls: the file it holds (a suite
    // path). It is also tried with that file replaced by a copy renamed over it, and deleted,
    // just before the write.
    std::function<QString()> kept_file = {};
    // Arranges the files before the tries (the old bytes), in the test itself.
    std::function<void()> prepare = {};
    // The files the write changes are one change: all old or all new after every try. False
    // only for a road whose writes are changes of their own.
    bool one_change = true;
    // A shared file of fixed-length records that another workstation writes too (a suite path),
    // and its record length (of the layout the write leaves). The path is also tried with
    // another process writing the file after the write's first write, and a later write
    // failing: once appending a record, once rewriting the first record the write rewrites.
    // The other workstation's bytes stay where it wrote them; around them the file holds its
    // old bytes or (only where the message says the file keeps another workstation's change)
    // records of its new ones; and a message that says every file is as it was is true.
    std::function<QString()> shared_file = {};
    int record_length = 0;
    // Names of files whose write stands apart from the change, as a log line does (a counter
    // written first, so that a number is never given twice): each holds its old bytes or its
    // new ones, whatever became of the change.
    QStringList apart = {};
    // A row that changes a file of shared records in a write of several steps without naming it
    // as its shared_file says here why no other workstation can write that file meanwhile (the
    // file is made by this write, or the write holds every other workstation out of it).
    const char* alone_because = nullptr;
    // A fault the row's tries with another workstation show and that is not mended yet: those
    // tries run and are expected to fail (the row fails once they all pass).
    const char* fails_with_another_workstation = nullptr;
    // The record another workstation appends or stores, as its program would write it (a record
    // the path judges, such as a learner's, must hold what that workstation's record holds); by
    // default filler bytes.
    std::function<QByteArray()> other_record = {};
    // The record another workstation stores over the record the write rewrites, made from what it
    // finds there (its program reads the record, changes a field of its own and stores it back);
    // none: other_record, or filler bytes.
    std::function<QByteArray(const QByteArray& found)> other_store = {};
    // A write that puts its own fields into the record as it finds it, so that a store another
    // workstation made before the write reached the record stays under it: the record the write
    // leaves over the other's (from the other's record, and the old and new record of the
    // faultless try). Such a record is judged the write's new one with the other's store kept.
    std::function<QByteArray(const QByteArray& others, const QByteArray& old_record,
                             const QByteArray& new_record)>
        merged = {};
};

// Runs the row's tries and checks after each: every file below the host folder holds its old
// bytes or the ones the faultless try wrote (a replaced file the copy's, a deleted one none),
// and the files the write changes hold all their old bytes or all their new ones;
// the window shows what the files hold; a message names a file that lacks its new bytes and
// the reason; nothing says stored, saved or complete that was not. Prints the tries made.
void run_write_faults(const write_path& path, const QString& host_root);

std::string write_path_name(const ::testing::TestParamInfo<write_path>& info);
void PrintTo(const write_path& path, std::ostream* out);

} // namespace tavro::test
