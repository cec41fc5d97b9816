#pragma once

#include <QString>

namespace tavro {

// The promotion requirements of the working grade that the marks sheet's box shows: chosen by
// the grade, the school's province, the interface language and, for grade 10, the year; lines
// joined by CR LF. Empty for the grades it has no text for.
QString pass_requirements_text();

} // namespace tavro
