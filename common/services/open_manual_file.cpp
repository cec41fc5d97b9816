/*
 * Finds the suite's PDF manuals and opens them. A manual number picks a row of one fixed table,
 * the language in use picks the caption and file name from that row, and the path is built below
 * install_root. open_manual_file opens a document and leaves a dated marker beside it;
 * open_help_file_name goes through it too, with the name waiting in help_file_name. The folders
 * are shared globals, so they must be set before a path is asked for.
 */
#include "common/services/open_manual_file.h"

#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"


namespace tavro {

namespace {

using namespace Qt::StringLiterals;

const std::array<manual_entry, manual_count>& manual_table()
{
    // A row's place is its manual number less one, so a row put in the middle renumbers those
    // after it. manual_count must follow the rows: too many rows will not compile, too few leave
    // entries with empty texts at the end.
    static const std::array<manual_entry, manual_count> table = {{
        {u"SKOOLBESONDERHEDE"_s, u"SCHOOL DETAILS"_s, u"skool_besonderhede"_s, u"school_details"_s},
        {u"GESINSTELSEL (TAVRO-FAMILIES)"_s, u"FAMILY SYSTEM (TAVRO-FAMILIES)"_s, u"gesinne"_s,
         u"families"_s},
        {u"ASSESSERINGSTANDAARDE"_s, u"ASSESSMENT STANDARDS"_s, u"assessering"_s, u"assessment"_s},
        {u"SKOOLBYWONING"_s, u"ATTENDANCE"_s, u"bywoning"_s, u"attendance"_s},
        {u"GEDRAGSTELSEL"_s, u"MERITS/DEMERITS"_s, u"gedrag"_s, u"code_conduct"_s},
        {u"BUITEMUURSE INLIGTING"_s, u"EXTRA-MURAL INFORMATION"_s, u"buitemuurs"_s, u"extra_mural"_s},
        {u"VOORRAADSTELSEL (TAVRO-STOCK)"_s, u"STOCK SYSTEM (TAVRO-STOCK)"_s, u"voorraad"_s, u"stock"_s},
        {u"PERSONEELSTELSEL (TAVRO-STAFF)"_s, u"STAFF SYSTEM (TAVRO-STAFF)"_s, u"personeel"_s, u"staff"_s},
        {u"MEDIASTELSEL (TAVRO-MEDIA)"_s, u"MEDIA SYSTEM (TAVRO-MEDIA)"_s, u"media_afr"_s, u"media_eng"_s},
        {u"KYKSTELSEL (TAVRO-RUVAVO)"_s, u"RUVAVO SYSTEM (TAVRO-RUVAVO)"_s, u"ruvavo_afr"_s, u"ruvavo_eng"_s},
        {u"RUGSTEUNSTELSEL (TAVRO-BACKUP)"_s, u"BACKUP SYSTEM (TAVRO-BACKUP)"_s, u"backup_afr"_s,
         u"backup_eng"_s},
        {u"PUNTE/PUNTEBOEKE (TAVRO-MARKS)"_s, u"MARKS/MARK BOOKS (TAVRO-MARKS)"_s, u"tv_marks_afr"_s,
         u"tv_marks_eng"_s},
        {u"LEERDERS - ADMINISTRATIEF"_s, u"LEARNERS - ADMINISTRATIVE"_s, u"leerder_adm"_s, u"learner_adm"_s},
        {u"LEERDERS - AKADEMIES"_s, u"LEARNERS - ACADEMIC"_s, u"leerder_akd"_s, u"learner_acd"_s},
        {u"ANA REGISTRASIES EN PUNTE"_s, u"ANA REGISTRATIONS AND MARKS"_s, u"ana inskrywings"_s,
         u"ana registrations"_s},
    }};
    return table;
}

const QString pdf_ending = QStringLiteral(".pdf");

} // namespace

// Manual 1 is row 0 and manual 15 is row 14. The caller keeps the number in range: Q_ASSERT checks
// it only in debug builds.
const manual_entry& manual(int number)
{
    Q_ASSERT(number >= 1 && number <= manual_count);
    return manual_table()[static_cast<std::size_t>(number - 1)];
}

QString manual_caption(int number)
{
    return in_language(manual(number).afrikaans_caption, manual(number).english_caption);
}

QString manual_file(int number)
{
    return in_language(manual(number).afrikaans_file, manual(number).english_file);
}

QString manuals_folder()
{
    // Ends in a backslash because manual_path puts the file name straight after it.
    return join_suite_path(install_root, QStringLiteral("tavro-manuals")) + u'\\';
}

QString manual_path(int number)
{
    return manuals_folder() + manual_file(number) + pdf_ending;
}

bool is_pdf_path(const QString& path)
{
    // The size test turns away a bare ".pdf", which has no name before its ending.
    return path.endsWith(pdf_ending, Qt::CaseInsensitive) && path.size() > pdf_ending.size();
}

QString read_marker_path(const QString& document)
{
    // Only the ending changes, so the marker always lies beside its document and never
    // replaces it.
    if (!is_pdf_path(document))
        return QString();
    // "stock.PDF" loses its last four characters and becomes "stock.dte".
    return document.chopped(pdf_ending.size()) + QStringLiteral(".dte");
}

bool write_read_marker(const QString& document)
{
    const QString marker = read_marker_path(document);
    if (marker.isEmpty() || !folder_exists(parent_suite_folder(marker)))
        return false;
    settings_writer writer;
    writer.write_record({date_value{serial_of_date(today())}});
    return write_file(marker, writer.bytes());
}

bool open_manual_file(const QString& path)
{
    bool opened = false;
    if (is_pdf_path(path) && file_exists(path))
        opened = open_document(path);
    // The marker's own outcome is not passed on: the result tells only whether the document
    // opened.
    write_read_marker(path);
    return opened;
}

// A name that holds program_folder anywhere is taken as a full path; any other is joined to that
// folder.
bool open_help_file_name()
{
    QString name = help_file_name.trimmed();
    // Compared without regard to case: the folder's own spelling is mixed case.
    if (!name.contains(program_folder, Qt::CaseInsensitive))
        name = join_suite_path(program_folder, name);
    const bool opened = open_manual_file(name);
    // Emptied after a failed opening too, so each name is tried once.
    help_file_name.clear();
    return opened;
}

} // namespace tavro
