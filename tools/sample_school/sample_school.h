#pragma once

#include <QString>

namespace tavro {

struct sample_school_options {
    QString root;    // host folder that becomes drive C:
    int year = 2026; // the working year
    QString school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    QString school_number = QStringLiteral("500123456");
    QString province_code = QStringLiteral("GP");
    // The year's family folder (ADMIN\F<yy>) with a few families in the current layout, their
    // occupation and general code files.
    bool families = true;
    // The staff folder KORVANDIS\STAFF\P<year> with a few staff members.
    bool staff = false;
};

// Builds a suite root in a host folder: drive C: with the program folder, the local settings
// folder, the learner data folder, the general year folder holding the school file, the
// year's family folder and on request the staff folder.
// Returns False when a folder or file could not be written.
bool make_sample_school(const sample_school_options& options);

} // namespace tavro
