/*
 * Prints the remarks part of a learner document on the current printer, from the print position it
 * finds there. Each learner remarks file that exists is loaded as rich text into the store's
 * teks_area and printed under its heading, and the family's text then takes the same route.
 * teks_area is shared working space, so it is emptied after each section. The family is found
 * through current_family_record_number, which must already belong to the learner being printed.
 */
#include "ruvavo/learner_printouts/remarks_block.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_rich_text.h"
#include "common/printing/print_state.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/printer/printer.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/print_form_store.h"

#include <algorithm>
#include <optional>

namespace tavro {

namespace {

struct remarks_kind {
    const char* name_part;
    const char* afrikaans;
    const char* english;
};

// Array order is print order. Each name part keeps its closing dot because the digits are appended
// straight after it.
constexpr remarks_kind learner_kinds[] = {
    {"Leerder Algemeen.", "LEERDER OPMERKINGS", "LEARNER REMARKS"},
    {"Leerder Ouerbetrokkenheid.", "OUER BETROKKENHEID", "FAMILY INVOLVEMENT"},
    {"Leerder Ondersteuning.", "ONDERSTEUNING", "SUPPORT"},
    {"Leerder Medies.", "MEDIESE OPMERKINGS", "MEDICAL REMARKS"},
};

// The first item of a remarks file: between the opening double quote and the next one, or an
// unquoted item up to the first comma or line end. Nothing when the file holds no item.
std::optional<QByteArray> first_item(const QString& path)
{
    const auto bytes = read_file(path);
    if (!bytes)
        return std::nullopt;
    qsizetype start = 0;
    while (start < bytes->size() && (bytes->at(start) == ' ' || bytes->at(start) == '\t'))
        ++start;
    if (start >= bytes->size())
        return std::nullopt;
    if (bytes->at(start) == '"') {
        // Without a closing quote the length becomes -1, which makes mid take the rest of the
        // file. For "abc",1 the quotes stand at 0 and 4, so three bytes from position 1 are taken.
        const qsizetype end = bytes->indexOf('"', start + 1);
        return bytes->mid(start + 1, end < 0 ? -1 : end - start - 1);
    }
    qsizetype end = start;
    while (end < bytes->size() && bytes->at(end) != ',' && bytes->at(end) != '\r' && bytes->at(end) != '\n')
        ++end;
    return bytes->mid(start, end - start);
}

void load_item(QTextDocument& box, const QString& path)
{
    // Cleared first, so a file that is missing or holds no item leaves the box empty instead of
    // showing the text before it.
    box.clear();
    if (const auto item = first_item(path))
        read_rtf(*item, box);
}

QString remarks_folder(const QString& folder)
{
    const QString path = join_suite_path(folder, QStringLiteral("opmerkings"));
    if (!folder_exists(path))
        create_folder_path(path);
    return path;
}

} // namespace

void print_remarks_section(print_form_store& store, const QString& heading)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    const double left = std::max(letter_left, 2.0);
    const double right = p.scale_width() - std::max(letter_right, 2.0);
    const double top = p.current_y() + 2;
    const double bottom = p.scale_height() - 2;
    p.set_current_x(left);
    p.print(heading, true);
    // A character cell is 120 by 240 twips, so a left margin of 2 characters becomes 240 twips.
    if (!store.teks_area.toPlainText().trimmed().isEmpty())
        print_rich_text_block(store.teks_area, left * 120, top * 240, right * 120, bottom * 240);
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 2);
}

void print_remarks_files(print_form_store& store, bool afrikaans, const QString& admission_digits)
{
    printer& p = current_printer();
    p.set_font_size(10);
    // The grid before ends where the remarks would begin: a line between them.
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 1);
    const QString learner_folder = remarks_folder(grade_year_path);
    for (const remarks_kind& kind : learner_kinds) {
        const QString path = join_suite_path(learner_folder, QLatin1String(kind.name_part) + admission_digits);
        if (!file_exists(path))
            continue;
        load_item(store.teks_area, path);
        print_remarks_section(store, QString::fromUtf8(afrikaans ? kind.afrikaans : kind.english));
        store.teks_area.clear();
    }

    // Called only to create the folder if it does not exist; the path it returns is not needed.
    remarks_folder(family_data_path);
    store.teks_area.clear();
    auto& gsn = keys::GSN;
    // A number below 1 means no family record, and the file is then not read. The heading is still
    // printed below.
    if (current_family_record_number >= 1 && gsn.read(current_family_record_number)) {
        // Only a stored plain name that begins with a letter names the family's file: a name
        // made up here could be another family's and print its remarks.
        const QString notes_name = gsn.record.notes_name.get().replace(QChar(u'\0'), QChar(u' ')).trimmed();
        if (!notes_name.isEmpty() && notes_name.at(0).toUpper() >= u'A' && notes_name.at(0).toUpper() <= u'Z') {
            const QString path = family_notes_path(notes_name);
            if (!path.isEmpty() && file_exists(path))
                load_item(store.teks_area, path);
        }
    }
    print_remarks_section(store, afrikaans ? QStringLiteral("GESINSOPMERKINGS") : QStringLiteral("FAMILY REMARKS"));
    store.teks_area.clear();
}

} // namespace tavro
