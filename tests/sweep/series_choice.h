#pragma once

#include "tests/sweep/window_sweep.h"

#include "ruvavo/mark_lists/kies_siklusse_data.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {

// The first series of the chooser taken and named (its information panel on the way), or the
// chooser left with Esc when it offers none.
inline void choose_first_series(kies_siklusse_data& chooser)
{
    if (chooser.siklus_grid->rowCount() < 2) {
        close_by_escape(chooser);
        return;
    }
    // The chooser keeps a choice made before: a second click would take it back.
    if (const QTableWidgetItem* column = chooser.siklus_grid->item(1, 0);
        !column || column->text().trimmed().isEmpty())
        click_item(chooser.siklus_grid, 1, 1);
    if (chooser.siklus_info->isVisible()) {
        chooser.si_data[2]->clear();
        QTest::keyClicks(chooser.si_data[2], QStringLiteral("T1"));
        click(chooser.si_ok);
    }
    click(chooser.siklus_ok);
}

} // namespace tavro::test
