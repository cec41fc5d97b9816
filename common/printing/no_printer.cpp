#include "common/printing/no_printer.h"

#include "common/printing/output_files.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

// The report's own title: the document's (its first page header's), else the report heading,
// else the title of the report chosen.
QString job_title(const printer& p)
{
    for (const QString& title : {p.document_name(), report_heading, report_title}) {
        if (!title.trimmed().isEmpty())
            return title.trimmed();
    }
    return QString();
}

QString proposed_file_name(const QString& title)
{
    const QString name = file_name_of_title(title);
    return (name.isEmpty() ? QStringLiteral("TAVRO") : name) + QStringLiteral(".pdf");
}

std::shared_ptr<print_device> ask_for_pdf_file(const printer& p, const QString& device_name)
{
    const QString problem =
        device_name.trimmed().isEmpty()
            ? in_language(QStringLiteral("GEEN DRUKKER IS OP HIERDIE REKENAAR GEÏNSTALLEER NIE."),
                          QStringLiteral("NO PRINTER IS INSTALLED ON THIS COMPUTER."))
            : in_language(
                  QStringLiteral("DIE DRUKKER ") + device_name + QStringLiteral(" IS NIE BESKIKBAAR NIE."),
                  QStringLiteral("THE PRINTER ") + device_name + QStringLiteral(" IS NOT AVAILABLE."));
    const QString question = in_language(QStringLiteral("STOOR DIE DRUKWERK EERDER AS 'N PDF-LÊER?"),
                                         QStringLiteral("SAVE THE PRINT-OUT AS A PDF FILE INSTEAD?"));
    if (!ask_yes_no(problem + QStringLiteral("\n\n") + question))
        return nullptr;
    const QString title = job_title(p);
    QString file = save_file_dialog(
        in_language(QStringLiteral("STOOR DIE DRUKWERK AS"), QStringLiteral("SAVE THE PRINT-OUT AS")),
        join_suite_path(output_start_folder(), proposed_file_name(title)), QStringLiteral("PDF|*.pdf"));
    if (file.trimmed().isEmpty())
        return nullptr;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    if (!may_replace_output_file(file))
        return nullptr;
    remember_output_folder(parent_suite_folder(file));
    const auto host = host_path(file);
    if (!host) {
        tell_write_failure(file, {write_problem::folder_missing, {}});
        return nullptr;
    }
    return std::make_shared<pdf_file_device>(*host, title);
}

} // namespace

void use_pdf_when_no_printer(printer& p)
{
    p.set_open_failure_handler([&p](const QString& device_name) { return ask_for_pdf_file(p, device_name); });
}

} // namespace tavro
