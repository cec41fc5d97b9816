#pragma once

#include <QImage>

#include <functional>

namespace tavro {

class data_control;
class printer;

// The learner line under the page header of a learner document: admission number, surname and
// names at 12 points from column 4, the identity number at column 65 and grade/class at column
// 83 at 10 points, and the photo at the line's right end. The learner table on the control
// stands on the learner; current_learner_number names the photo. A photo that cannot be read
// prints no photo and is noted for the run's end. Leaves the position 1.5 lines below the line.
void print_learner_heading(const data_control& learners);

// The current learner's photo for a document, as `load` reads it: null when there is none. A
// photo that cannot be read is noted for the run's end message and the document goes on
// without it.
QImage document_photo(const std::function<QImage()>& load);
// The current learner's photo from the photo folder, as document_photo gives it.
QImage document_photo();

// Paints a photo as large as it fits in the box (in the printer's current scale) keeping its
// shape, against the box's top and centred across it.
void paint_photo(printer& p, const QImage& photo, double x, double y, double width, double height);

} // namespace tavro
