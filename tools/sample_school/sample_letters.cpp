/*
 * Writes what the leaver documents and student cards need before they can be printed: a crest and
 * a signature drawn in code, two letterheads with their fonts, saved dialog options for each grade
 * and the card layout. write_leaver_settings runs these steps and joins their results into one.
 * The option forms name the letterheads OFFICIAL1 and STANDARD2, so a name changed in
 * write_letterheads has to change in write_leaver_options too.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/printing/form_options_file.h"
#include "common/printing/letterhead_settings.h"
#include "common/services/globals.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tavro {

namespace {

// The school's crest: a shield in the school's colours with a book on it.
QImage crest_picture()
{
    // A new QImage holds undefined pixels, so it is filled before drawing. The format has no
    // transparency, which JPG could not store.
    QImage crest(240, 280, QImage::Format_RGB32);
    crest.fill(Qt::white);
    QPainter painter(&crest);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(20, 20);
    shield.lineTo(220, 20);
    shield.lineTo(220, 150);
    shield.quadTo(220, 240, 120, 270);
    shield.quadTo(20, 240, 20, 150);
    shield.closeSubpath();
    painter.setPen(QPen(QColor(20, 40, 110), 8));
    painter.setBrush(QColor(30, 70, 160));
    painter.drawPath(shield);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 180, 40));
    // The shield's pen is 8 wide and centred on the edges at 20 and 220, so it covers up to 24 and
    // from 216 on. The band runs from 24 to 24 + 192 = 216 and just fits between.
    painter.drawRect(QRectF(24, 100, 192, 36));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(70, 165, 48, 60));
    // The two pages leave a gap from 118 to 122, centred on the shield's middle at 120.
    painter.drawRect(QRectF(122, 165, 48, 60));
    painter.setPen(QPen(QColor(230, 180, 40), 6));
    painter.drawLine(QPointF(120, 40), QPointF(120, 90));
    painter.drawLine(QPointF(95, 60), QPointF(145, 60));
    // The painter lets go of the image before it is returned, since an image should not be handed
    // on while it is still being painted.
    painter.end();
    return crest;
}

// The principal's signature: a pen stroke on white.
QImage signature_picture()
{
    QImage signature(360, 90, QImage::Format_RGB32);
    signature.fill(Qt::white);
    QPainter painter(&signature);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(10, 20, 90), 3));
    QPainterPath stroke;
    stroke.moveTo(15, 60);
    stroke.cubicTo(40, 5, 60, 85, 85, 40);
    stroke.cubicTo(105, 10, 120, 70, 150, 45);
    stroke.cubicTo(180, 20, 200, 75, 235, 35);
    stroke.cubicTo(260, 15, 290, 70, 340, 40);
    painter.drawPath(stroke);
    painter.drawLine(QPointF(40, 75), QPointF(300, 72));
    painter.end();
    return signature;
}

bool save_picture(const QImage& picture, const QString& path)
{
    const auto host = host_path(path);
    // A path without a host counterpart gives false and nothing is saved.
    return host && picture.save(*host, "JPG");
}

// Two letterheads: OFFICIAL1 framed with the crests left, STANDARD2 plain with a small crest
// on the right; each with the fonts of its name line and address block.
bool write_letterheads(const QString& general_folder)
{
    settings_writer letterheads;
    letterheads.write_record({QStringLiteral("OFFICIAL1"), 15.0, 15.0, 20.0, 15.0, true, true, true,
                              QStringLiteral("L"), QStringLiteral("M")});
    letterheads.write_record({QStringLiteral("STANDARD2"), 12.0, 12.0, 20.0, 20.0, true, true, true,
                              QStringLiteral("R"), QStringLiteral("S")});
    // Builds one letterhead's font file: first the name line in the given font, then the address
    // block, which is Arial 9 for both letterheads.
    const auto fonts = [](const QString& name_font, double name_size, double colour) {
        settings_writer writer;
        writer.write_record({name_font, name_size, colour, true, false, false});
        writer.write_record({QStringLiteral("Arial"), 9.0, 0.0, false, false, false});
        return writer.bytes();
    };
    const auto in = [&](const QString& name) { return join_suite_path(general_folder, name); };
    // Each font file carries the name of its letterhead record, and that name is what ties the two
    // together.
    return write_file(in(QLatin1String(letterhead_file_name)), letterheads.bytes()) &&
           write_file(in(QStringLiteral("OFFICIAL1.txt")),
                      fonts(QStringLiteral("Times New Roman"), 18, 0x6E2814)) &&
           write_file(in(QStringLiteral("STANDARD2.txt")), fonts(QStringLiteral("Arial"), 14, 0));
}

// The options the leaver documents' dialogs keep for a grade, as their OK button saves them in
// an Afrikaans session: every box in the dialog's order, the texts of both languages under
// their labels, and the language they were saved in last.
bool write_leaver_options(const QString& grade, int year, const QString& grade_folder)
{
    struct form {
        const char* name;
        std::vector<saved_control> lines;
    };
    const auto text = [](const QString& t) { return value(t); };
    const auto box = [&text](const char* array, int index, const char* t) {
        return saved_control{QString::fromLatin1(array), index, text(QString::fromUtf8(t))};
    };
    // Index -1 goes with the controls that are saved without a place in an array.
    const saved_control afrikaans_session{QStringLiteral("opsie_taal"), -1, text(QStringLiteral("A"))};
    const QString leaving_date = QStringLiteral("%1.11.30").arg(year);
    const std::vector<form> forms{
        {"sk125_d1_opsie5",
         {{QStringLiteral("ps_data"), 0, text(QString::number(year))},
          {QStringLiteral("ps_data"), 1, text(leaving_date)},
          {QStringLiteral("ps_data"), 2, text(grade)},
          box("ps_data", 3, "OFFICIAL1"),
          box("ps_data", 4, "Gesin verhuis na die Wes-Kaap."),
          box("ps_data", 5, "Geen."),
          box("ps_data", 6, "The family moves to the Western Cape."),
          box("ps_data", 7, "None."),
          box("ps_data", 8, "Skoolgeld vir die jaar is ten volle betaal."),
          box("ps_data", 9, "School fees for the year are paid in full."),
          {QStringLiteral("druk_punte"), -1, value(std::int16_t{1})},
          {QStringLiteral("druk_gesins"), -1, value(std::int16_t{1})},
          afrikaans_session}},
        {"sk125_d1_opsie6",
         {box("ea_data", 1, ""), box("ea_data", 2, "Biblioteekboek: Die Kleine Prins"), box("ea_data", 3, ""),
          box("ea_data", 4, "HOERSKOOL RANDVIEW"), box("ea_data", 5, "Mev A. Pretorius"),
          box("ea_data", 6, "012 555 0190"), box("ea_data", 8, "STANDARD2"),
          box("ea_data", 9, "AANVRAAG OM UITSTAANDE ITEMS"),
          box("ea_data", 10, "REQUEST FOR OUTSTANDING ITEMS"), afrikaans_session}},
        {"sk125_d1_opsie7",
         {{QStringLiteral("or_data"), 1, text(leaving_date)}, box("or_data", 2, "OFFICIAL1")}},
    };
    // The options writer keeps them in the working grade's folder.
    const QString kept = grade_year_path;
    // write_form_options finds its folder through this global, so it points at the grade's folder
    // for the length of the loop. Failures only clear ok and do not return early, so the old path
    // is put back after them too.
    grade_year_path = grade_folder;
    bool ok = create_folder_path(join_suite_path(grade_folder, QStringLiteral("opsies")));
    for (const form& f : forms)
        ok = ok && write_form_options(QLatin1String(f.name), f.lines);
    grade_year_path = kept;
    return ok;
}

// Two cards across and five down on A4, 85 by 54 mm, within what a printer prints of the sheet
// (5 + 5 x 54 + 4 x 2 = 283 mm down, 15 + 2 x 85 + 10 = 195 mm across); the name line larger,
// bold and dark blue.
bool write_card_layout(const QString& program_folder)
{
    // In the order of the sums above: cards across and down, top and left margin, gap across and
    // down, then card width and height. The numbers carry no labels, so their order is their
    // meaning.
    QByteArray layout;
    for (const char* v : {"2", "5", "5", "15", "10", "2", "85", "54"})
        layout += QByteArray(v) + "\r\n";
    settings_writer fonts;
    // Fourteen font rows: row 0 is the name line at size 10, row 8 has size 8 and the others 7.
    for (int row = 0; row <= 13; ++row) {
        const bool name = row == 0;
        fonts.write_record({QStringLiteral("ARIAL"), name ? 10.0 : (row == 8 ? 8.0 : 7.0), name, false, false,
                            name ? 9109504.0 : 0.0});
    }
    return write_file(join_suite_path(program_folder, QStringLiteral("studentcard.frm")), layout) &&
           write_file(join_suite_path(program_folder, QStringLiteral("studentcard.fnt")), fonts.bytes());
}

} // namespace

bool write_leaver_settings(const sample_school_options& o, const QString& program_folder)
{
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(o.year);
    // If the crest cannot be saved, the signature is not tried.
    bool ok =
        save_picture(crest_picture(), join_suite_path(general, QStringLiteral("SKOOLWAPEN.JPG"))) &&
        save_picture(signature_picture(), join_suite_path(general, QStringLiteral("hoof handtekening.jpg")));
    // The call stands before ok, so this step and those below still run after an earlier failure,
    // while the result stays false.
    ok = write_letterheads(general) && ok;
    ok = write_card_layout(program_folder) && ok;
    for (const QString& grade : o.grades)
        ok = write_leaver_options(grade, o.year, sample_grade_folder(grade, o.year)) && ok;
    return ok;
}

} // namespace tavro
