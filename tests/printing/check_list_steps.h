#pragma once

#include "common/windows/check_list_box.h"

#include <QList>
#include <QTest>

namespace tavro::test {

// A user's click on the item in the row.
inline void click_item(check_list_box* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

inline QList<bool> ticks(const check_list_box* list)
{
    QList<bool> t;
    for (int row = 0; row < list->count(); ++row)
        t << list->ticked(row);
    return t;
}

} // namespace tavro::test
