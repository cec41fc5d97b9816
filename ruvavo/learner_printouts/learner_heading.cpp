#include "ruvavo/learner_printouts/learner_heading.h"

#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_photos.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"

#include <QImage>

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

    const QString photo = learner_photo_file();
    if (!photo.isEmpty()) {
        // A photo that cannot be read leaves the place empty; the document goes on.
        const QImage picture = QImage::fromData(read_file(photo).value_or(QByteArray()));
        if (!picture.isNull())
            p.paint_picture(picture, letter_x2(print_page_width - 6), p.current_y() - 3.5, 5, 3);
    }
    print_job_state[0] = 0;
}

} // namespace tavro
