#include "common/printing/no_printer.h"

#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

// A file name from the report's heading: its letters, digits and blanks.
QString proposed_file_name()
{
    QString name;
    for (const QChar c : (report_title.trimmed().isEmpty() ? report_heading : report_title).trimmed()) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            name += c;
    }
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("TAVRO") : name) + QStringLiteral(".pdf");
}

std::shared_ptr<print_device> ask_for_pdf_file(const QString& device_name)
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
    QString file = save_file_dialog(
        in_language(QStringLiteral("STOOR DIE DRUKWERK AS"), QStringLiteral("SAVE THE PRINT-OUT AS")),
        proposed_file_name(), QStringLiteral("PDF|*.pdf"));
    if (file.trimmed().isEmpty())
        return nullptr;
    if (!suite_file_name(file).contains(u'.'))
        file += QStringLiteral(".pdf");
    const auto host = host_path(file);
    if (!host) {
        message_box(in_language(QStringLiteral("DIE GIDS VAN ") + file + QStringLiteral(" BESTAAN NIE."),
                                QStringLiteral("THE FOLDER OF ") + file + QStringLiteral(" DOES NOT EXIST.")),
                    dialog_buttons::ok, dialog_icon::exclamation);
        return nullptr;
    }
    return std::make_shared<pdf_file_device>(*host, report_heading.trimmed());
}

} // namespace

void use_pdf_when_no_printer(printer& p)
{
    p.set_open_failure_handler(&ask_for_pdf_file);
}

} // namespace tavro
