#include "ruvavo/marks_sheet/sk127_prg_punte.h"

#include "ruvavo/marks_sheet/marks_grid_print.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_akademies.h"

#include <QTableWidget>

#include <vector>

namespace tavro {

// The grid in view first, then the combined and the non-academic grids when the learner has
// such subjects, as one document.
void sk127_prg_punte::druk_grid_Click()
{
    const bool percentages = marks_view_mode != u"R";
    std::vector<const report_grid*> grids{percentages ? &m_grids.vak_prs_grid : &m_grids.vak_pnt_grid};
    if (!m_grids.ppl_s_vakke.isEmpty())
        grids.push_back(&m_grids.smt_pnt_grid);
    if (!m_grids.ppl_n_vakke.isEmpty())
        grids.push_back(&m_grids.n_a_pnt_grid);
    print_marks_grids(grids, windowTitle());
    QTableWidget* in_view = percentages ? vak_prs_grid : vak_pnt_grid;
    in_view->show();
    in_view->raise();
}

// The sheet is not refreshed afterwards: it shows the details it opened with.
void sk127_prg_punte::akademiese_info_Click()
{
    sk127_prg_akademies dialog(m_list.ppl_dta, windowTitle(), this);
    dialog.Form_Load();
    dialog.exec();
}

} // namespace tavro
