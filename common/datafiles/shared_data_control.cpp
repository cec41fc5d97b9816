/*
 * Hands out one data control, built on first use, to every caller.
 */
#include "common/datafiles/shared_data_control.h"

#include "platform/dbase/data_control.h"

namespace tavro {

data_control& data1()
{
    static data_control control(QStringLiteral("data1"));
    return control;
}

} // namespace tavro
