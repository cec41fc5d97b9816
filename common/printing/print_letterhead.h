#pragma once

#include <QImage>
#include <QString>

namespace tavro {

// Begins a letter: starts or continues the job, loads the chosen letterhead, moves to a new
// page when the current one holds text beyond row 5, prints the heading inside the
// letterhead's margins (crests, the centred school-name line, the address block and the frame)
// and shortens the page by the bottom margin. Returns the row on which the letter's text
// starts. While exporting, the crests go into row 1 of a new worksheet and nothing is drawn.
float print_letterhead(const QString& orientation = QStringLiteral("A4_portrait"), double scale = 1,
                       const QImage& first_crest = QImage(), const QImage& second_crest = QImage());

} // namespace tavro
