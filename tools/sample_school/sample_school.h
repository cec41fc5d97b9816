#pragma once

#include <QString>

namespace tavro {

struct sample_school_options {
    QString root;    // host folder that becomes drive C:
    int year = 2026; // the working year
    QString school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    QString school_number = QStringLiteral("500123456");
    QString province_code = QStringLiteral("GP");
    // The settings a workstation keeps: the network file with the default data paths of the
    // year, and setup.txt (English).
    bool settings_files = false;
};

// Builds a suite root in a host folder: drive C: with the program folder, the local settings
// folder, the learner data folder, the staff folder of the year and the general year folder
// holding the school file (name, number, province, address, principal and grades 8 to 12).
// Returns False when a folder or file could not be written.
bool make_sample_school(const sample_school_options& options);

} // namespace tavro
