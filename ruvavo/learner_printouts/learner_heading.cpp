/*
 * Prints the line that names the learner, with the photo at the right, and offers the loading and
 * scaling of photos as functions of their own. The line's fields come from the recordset but the
 * photo is found by current_learner_number, so both must stand on the same learner. A photo_error
 * is noted and gives a null image, and the heading then prints without a photo.
 */
#include "ruvavo/learner_printouts/learner_heading.h"

#include "common/printing/end_report.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_photos.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"
#include "common/records/learner_state.h"
#include "common/services/language.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include <QImage>

#include <algorithm>

namespace tavro {

namespace {

QString learner_field(const data_control& learners, const char* name)
{
    return field_text(learners.recordset().field(QLatin1String(name))).trimmed();
}

int column_of(double column)
{
    return static_cast<int>(round_half_even(column));
}

} // namespace

void print_learner_heading(const data_control& learners)
{
    printer& p = current_printer();
    p.set_current_y(p.current_y() + 1);
    const QString id_number = learner_id_number(learners);
    p.set_font_size(12);
    p.tab(column_of(letter_x(4)));
    p.print(learner_field(learners, "pd_t_nr") + QStringLiteral("  ") + learner_field(learners, "pd_van") +
                QStringLiteral(", ") + learner_field(learners, "pd_name"),
            false);
    p.set_font_size(10);
    p.tab(column_of(letter_x2(65)));
    p.print(id_number, false);
    p.tab(column_of(letter_x2(83)));
    p.print(working_grade + u'/' + learner_field(learners, "PD_KLAS"), true);
    p.set_current_y(p.current_y() + 1.5);

    const QImage photo = document_photo();
    // Going back 3.5 roughly undoes the 1 before the line, the line itself and the 1.5 after it,
    // so the photo stands beside the heading and not below it.
    if (!photo.isNull())
        paint_photo(p, photo, letter_x2(print_page_width - 6), p.current_y() - 3.5, 5, 3);
    print_job_state[0] = 0;
}

QImage document_photo(const std::function<QImage()>& load)
{
    try {
        return load();
    } catch (const photo_error& e) {
        sk125_d1_prg::note_walked_learner(dropped_photo_note(e.path()));
        return QImage();
    }
}

QImage document_photo()
{
    return document_photo([] { return learner_photo(single_text(current_learner_number).trimmed()); });
}

void paint_photo(printer& p, const QImage& photo, double x, double y, double width, double height)
{
    const double box_w = p.to_twips_x(width);
    const double box_h = p.to_twips_y(height);
    // The smaller ratio keeps the whole photo inside the box and in proportion: 300 by 400 in a
    // box of 600 by 720 twips has ratios 2 and 1.8 and becomes 540 by 720. The photo must not be
    // null, as its width and height are divisors.
    const double scale = std::min(box_w / photo.width(), box_h / photo.height());
    const double w = p.from_twips_x(photo.width() * scale);
    const double h = p.from_twips_y(photo.height() * scale);
    p.paint_picture(photo, x + (width - w) / 2, y, w, h);
}

} // namespace tavro
