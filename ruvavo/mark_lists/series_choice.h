#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tavro {

// What the series chooser hands the mark lists at its OK, by chooser row (1 to the last row;
// entry 0 and the entries past the last row stay cleared).
extern std::array<std::int16_t, 24> series_print_columns; // the row's print column, 0: not printed
extern std::array<QString, 24> series_print_names;        // the heading, up to its first ":"
extern std::array<std::int16_t, 24> series_percentages;   // the column total in percent
// The heading of the highest print column among the cycles, the year mark and the promotion
// mark; kept from the last OK that chose one of those.
extern QString last_cycle_column_name;
// Set by the mark lists while the chooser shows.
extern bool series_only_flag;

// One row of the chooser's grid below its heading: the cycles 1 to c - 1, the year mark, the
// last cycle, the promotion mark, then the tests.
struct series_row {
    QString column;      // print column number as text, empty when not printed
    QString label;       // the series, built at load
    QString name;        // the print name as typed, colons included
    QString total;       // the column total in percent
    QString marked;      // "*" when the adjustment settings mark the series (from 2014)
    bool hidden = false; // height 0: the year and promotion marks and unnamed test slots
};

// The rows for the working year from the grade's cycle file, and from 2014 its adjustment
// settings. A cycle file without a record gives blank labels.
std::vector<series_row> load_series_rows(bool afrikaans);

// grade_year_path\ks_opsies.<working_grade>; empty text when the grade is no plain name.
QString series_options_file();
// Restores the choice stored in the file into the rows (column numbers limited to
// `slot_limit`); gives the highest column number restored, 0 without a file. Rows past the
// file's last line keep what they hold.
int restore_series_choice(std::vector<series_row>& rows, const QString& path, int slot_limit);
// The file's bytes for the rows: one line a row, print column and name quoted, the total's
// number, CR LF.
QByteArray series_file_bytes(const std::vector<series_row>& rows);
// Writes the rows that differ from those the window showed (`shown`, in the same order) into
// the file as it is now, through a work file renamed over it: a row the user left keeps the
// file's line, and nothing is written when no row changed. A failure is said and gives False,
// and the last good file stays.
bool store_series_choice(const std::vector<series_row>& rows, const std::vector<series_row>& shown,
                         const QString& path);

// The renumbering of OK: the print names gathered by column number (the last row of a number
// wins), the names compacted over every number 1 to 20, and each row whose name won a place
// moved to that place. True when a row's number changed.
bool renumber_series_columns(std::vector<series_row>& rows);

void clear_series_results();
// Fills the shared results from every row with both a print column and a print name; only
// rows 1 to `cycles` + 2 name last_cycle_column_name.
void fill_series_results(const std::vector<series_row>& rows, int cycles);
// The rows given a print name in the results (1 to 23).
int series_heading_count();

} // namespace tavro
