#pragma once

#include <QString>

#include <functional>

namespace tavro::test {

// One repair made on reading, for the checks every such repair must pass.
struct repair_case {
    const char* label;
    QString file;                 // the repaired file (suite path)
    std::function<void()> damage; // writes the smallest file that needs the repair
    std::function<void()> repair; // the routine that reads the file and repairs it
    const char* audit;            // the audit line of its first change (in English)
    // A repair that replaces the whole file: its work file beside the file, which a folder of
    // that name keeps from being written while writes are refused.
    const char* work_file = nullptr;
    // The repaired file's record length: another workstation may write it during the repair.
    int record_length = 0;
    // The fault its tries with another workstation show, not mended yet.
    const char* fails_with_another_workstation = nullptr;
    // The record another workstation appends or stores meanwhile; filler bytes when none.
    std::function<QByteArray()> other_record = {};
};

// Runs the case six ways: with no copy possible (the file stays byte for byte, nothing in the
// audit trail, the user told), with its write refused (the same, and no copy left behind),
// repaired twice (each time one message naming a new numbered copy in the save folder that
// holds the file as it was, the first copy kept, the audit line written), and inside a change
// that is put back, or that refuses its writes already (the file as it was, no copy, no audit
// line, no word of a repair or a copy), and with its audit line refused (the repair stands, and
// its message says the trail could not be written), in both languages.
void check_repair_case(const repair_case& c);

} // namespace tavro::test
