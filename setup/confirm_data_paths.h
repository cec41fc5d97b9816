#pragma once

#include <QString>

namespace tavro::setup {

// What the OK button of the data-path window checks and stores.

// The paths the window's labels show, trimmed: the values OK checks and stores.
struct shown_data_paths {
    QString learners;
    QString fees;
    QString staff;
    QString timetable;
    QString media;
    QString stock;
};

// The first path that breaks its rule, in this order: learners (no "ADMIN"), fees (not empty
// and no "FUNDS"), staff (no "STAFF", or no "P" before the last four characters), media and
// stock (not blank and no "MEDIA" / "STOCK"). Words are compared case-sensitively.
enum class bad_data_path { none, learners, fees, staff, media, stock };
bad_data_path first_bad_data_path(const shown_data_paths& paths);

// True when the learner path, in capitals, names no KORVANDIS folder: the network is mapped
// one level too deep.
bool mapping_too_deep(const QString& learner_path);
// The message of a mapping one level too deep (English in both languages).
QString mapping_too_deep_text();

// Creates the staff, time-table, media and stock folders that are missing (blank paths are
// skipped); the first folder that cannot be created is reported and gives False.
bool make_data_folders(const shown_data_paths& paths);

// Takes the shown paths as the six data paths; the text-book and budget paths stay.
void take_shown_paths(const shown_data_paths& paths);

} // namespace tavro::setup
