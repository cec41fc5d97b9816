#pragma once

#include "common/printing/report_grid.h"
#include "ruvavo/learner_printouts/print_run_files.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <array>
#include <cstdint>

namespace tavro {

// Program-wide values of the learner documents.
// True while a learner document prints in Afrikaans; a learner without a language keeps the
// language of the document printed before it.
extern bool document_language_afrikaans;

void reset_learner_printout_state();

// An entry of a hidden list with its item data.
struct data_entry {
    QString text;
    int data = 0;
};

// One learner's marks: subject row (0 to 23), cycle (0 to 5) and layer (0 to 4).
using marks_table_t = std::array<std::array<std::array<QString, 5>, 6>, 24>;

// The hidden lists, grids and text boxes of the learner print form in which the document
// drivers and their blocks meet: look-up lists filled once by the form's load, one learner's
// data refilled by the loaders, and the controls pages compose in.
struct print_form_store {
    // Look-up lists.
    QStringList vak_afk, vak_name, sbj_name, vak_tot;
    QStringList ag_opsies;
    QStringList kode_lys;
    QList<data_entry> bmi_aktiwiteit, bmi_activity, bmi_span, bmi_team;
    QStringList beroep_kodes, beroep_lys;
    QStringList kerk_lys, taal_lys, lvo_lys, woongebied_lys, bus_lys;
    std::array<QStringList, 2> status_afr, status_eng;
    std::array<QStringList, 2> skool_lys;

    // One learner's data.
    QStringList ppl_vakke, ppl_vak_aa, ppl_vak_as, ppl_vak_an, ppl_vak_ea, ppl_vak_es, ppl_vak_en,
        ppl_vak_name, ppl_vak_snme;
    marks_table_t marks_table;
    QStringList afwesig_dae, afwesig_tipes, afwesig_redes;
    report_grid h_w_grid;
    report_grid b_m_grid;

    // Where pages compose.
    std::array<report_grid, 5> druk_grid;
    QStringList sl_lyne;
    QTextDocument teks_area, teks_lyn, tmp_opmerkings, opmerkings_taal1, opmerkings_taal2;

    // The grade's files of the print run under way.
    print_run_files files;

    // Emptied by the load and set nowhere else.
    QString previous_school_filter;
};

} // namespace tavro
