#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace tavro::test {

// Two workstations doing one bit of upkeep (a conversion, a rewrite through a work file, a
// tidy-up) on one data root at the same moment, round after round. Each round starts from
// prepare(); then this process and another workstation run act() together. What one act()
// leaves alone in the folder is the measure: every round must leave exactly that, and each
// workstation must be told either what the lone run was told or nothing (the other did it).
struct upkeep_figures {
    int garbled = 0;        // rounds that left the folder otherwise than one run alone does
    int told_falsely = 0;   // rounds this workstation failed or was told what the lone run was not
    bool other_told_truth = false;
    QString first_garble;   // what differed in the first garbled round
    QString first_told;     // what this workstation was told in the first such round
};

struct upkeep_case {
    QString host_folder; // what is compared, every file below it
    std::function<void()> prepare;
    std::function<bool()> act; // false: it failed
    // When set, every other round steps the two: arm(pause), in the other workstation before its
    // act, sets pause to run at a point between the read its work decides on and its write
    // (a seam of the write layer). There the other stops while this workstation's act begins,
    // and goes on a moment later: the very overlap that two workstations meet by chance.
    std::function<void(const std::function<void()>& pause)> arm = {};
    // When set, run once in the other workstation before its rounds (another language, say), so
    // that the two sides' work differs and a double fill shows. A round may then leave what the
    // other's act leaves alone (other_alone) as well as what this one's does.
    std::function<void()> as_other = {};
    std::map<QString, QByteArray> other_alone = {};
};

// The files below a host folder, by "/"-separated relative name.
std::map<QString, QByteArray> files_below(const QString& host_folder);

// The host folder made to hold exactly the files (as files_below gives them).
void restore_files(const QString& host_folder, const std::map<QString, QByteArray>& files);

upkeep_figures upkeep_at_once(const upkeep_case& c, int rounds);

} // namespace tavro::test
