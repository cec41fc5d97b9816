#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavro {

// The working lists of rebuild_subject_file; they keep the last record's values afterwards.
struct subject_rebuild_lists {
    // The subject settings' codes in file order and each one's record number there.
    QStringList vak_afk;
    std::vector<int> vak_afk_records;
    // Per block (0 = A, 1 = S, 2 = N) the subjects placed, parallel.
    std::array<QStringList, 3> vak_info;
    std::array<QStringList, 3> pos_info;
    std::array<QStringList, 3> kmb_info;
    std::array<QStringList, 3> smt_info;
    // Per block, each placed subject's settings record number and its position (from 1) in
    // vak_info, in settings order.
    std::array<std::vector<std::pair<int, int>>, 3> vak_sort;
    // The learner numbers written by the last rebuild, as text.
    QStringList ppl_tnr_lys;
};
subject_rebuild_lists& rebuild_lists();

// Rewrites the grade's subject file: one record per learner, each subject in the block its
// settings give it, each block in settings order, unknown subjects dropped. The old files
// stay in the grade folder's "temp" folder. Does nothing in TAVRO-RUVAVO.
void rebuild_subject_file();
// Places one subject of the record being rebuilt into the working lists.
void place_subject_in_block(const QString& code, const QString& pos, const QString& kmb);

} // namespace tavro
