#pragma once

#include "common/printing/report_grid.h"

#include <QString>

#include <vector>

namespace tavro {

// The year mark's share of the promotion mark and the promotion mark's own (100 once loaded).
struct averages_shares {
    float year_mark_share = 0;
    float promotion_mark_share = 0;
};

// Reads the cycle labels and weights of the working year's cycle definition (key "PI11" from
// 2014, else "PI1") into cycle_names and cycle_weights, turns the weights into shares and
// closes the file again.
averages_shares load_cycle_shares();

// One entry of the subject list: code, Afrikaans name and maximum mark, as the window lists them.
struct averages_subject {
    QString code;
    QString name;
    QString total; // a plain number, for example "300"
};
// The subjects of the grade's subject file (key "PI3", opened here) in record order, each named
// in the interface's language; a record with a blank code is left out.
std::vector<averages_subject> load_averages_subjects();

// A number with one decimal, rounded half away from zero: "###.0" drops the zero before the
// point (".5"), "##0.0" keeps it ("0.5").
QString one_decimal_text(double x, bool leading_zero);

// The three group grids of the averages window for one subject: per post number and
// combination ("P"), per class ("K") and for the whole grade ("T").
struct averages_group_grids {
    report_grid gem_pos_grid;
    report_grid gem_klas_grid;
    report_grid gem_tot_grid;
};

// Lays the grids out for cycle_count cycles (two heading rows) and fills them from the
// averages grid's rows of the subject, naming the groups through the open averages pairs
// file. A subject without a pairs record keeps only the heading rows; a maximum mark of 0
// leaves the percentage cells empty.
void fill_group_grids(averages_group_grids& grids, const report_grid& averages, const QString& subject_code,
                      double subject_total, bool afrikaans);

} // namespace tavro
