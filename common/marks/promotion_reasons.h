#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

// The hidden list the promotion decisions fill with the reasons for not promoting.
QStringList& drp_redes();

// Fills the list with the reasons for not promoting that apply to the working grade and year,
// in Afrikaans for the language "A" and in English otherwise; a blank language becomes the
// interface's letter, written back. Only TAVRO-SCHOOL and TAVRO-NIMBA fill it; a working grade
// the school does not have empties it.
void fill_promotion_reason_list(QStringList& list, QString& language);

} // namespace tavro
