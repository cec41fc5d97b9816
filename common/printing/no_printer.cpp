/*
 * Offers a PDF file as the way out when a printer cannot open its document. A handler set on the
 * printer asks the user, settles the file and hands back a print device, or null when the user
 * backs out or the path cannot be used. That device wraps the PDF device, and the surface it opens
 * wraps the PDF surface, so drawing passes straight through. The wrappers exist for one side
 * effect: a successful finish records the folder for later save dialogs.
 */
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
    // The list is in order of preference, and a title of blanks counts as none: a document name of
    // "  " with a report heading of "STOCK " gives "STOCK".
    for (const QString& title : {p.document_name(), report_heading, report_title}) {
        if (!title.trimmed().isEmpty())
            return title.trimmed();
    }
    return QString();
}

// The document's surface on the PDF file; the file's folder is offered to the next save
// dialog only once the file is written there.
class remembering_surface : public print_surface {
public:
    remembering_surface(std::unique_ptr<print_surface> surface, QString folder)
        : m_surface(std::move(surface)), m_folder(std::move(folder))
    {
    }

    void start_page(page_orientation orientation) override { m_surface->start_page(orientation); }
    void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour, bool opaque,
                   double angle) override
    {
        m_surface->draw_text(at, text, font, colour, opaque, angle);
    }
    void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) override
    {
        m_surface->draw_line(from, to, width, colour);
    }
    void fill_rect(const QRectF& rect, QRgb colour) override { m_surface->fill_rect(rect, colour); }
    void draw_picture(const QRectF& rect, const QImage& picture) override
    {
        m_surface->draw_picture(rect, picture);
    }
    bool finish() override
    {
        // The file is complete only after the inner finish, so its result decides. A failed finish
        // leaves the earlier folder in force, as does a discard.
        const bool written = m_surface->finish();
        if (written)
            remember_output_folder(m_folder);
        return written;
    }
    void discard() override { m_surface->discard(); }

private:
    std::unique_ptr<print_surface> m_surface;
    QString m_folder;
};

// The PDF file the user chose (`file` a suite path).
class chosen_pdf_device : public print_device {
public:
    // Two forms of one path: the PDF device writes to the host path, while the folder to remember
    // is cut from the suite path, the form that output_start_folder works with.
    chosen_pdf_device(const QString& host_file, const QString& file, const QString& title)
        : m_pdf(host_file, title), m_folder(parent_suite_folder(file))
    {
    }

    QString name() const override { return m_pdf.name(); }
    page_geometry geometry(page_orientation orientation) const override
    {
        return m_pdf.geometry(orientation);
    }
    std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) override
    {
        std::unique_ptr<print_surface> surface = m_pdf.open_document(orientation, copies);
        // A null surface goes back unwrapped, as the wrapper calls its inner surface without a
        // check; failure() then passes on what the PDF device reports.
        if (!surface)
            return nullptr;
        return std::make_unique<remembering_surface>(std::move(surface), m_folder);
    }
    QString file() const override { return m_pdf.file(); }
    std::optional<write_failure> failure() const override { return m_pdf.failure(); }

private:
    pdf_file_device m_pdf;
    QString m_folder;
};

QString proposed_file_name(const QString& title)
{
    // "Sales 12/12" gives "Sales 12 12.pdf"; an empty title, or one of signs alone such as "***",
    // gives "TAVRO.pdf".
    const QString name = file_name_of_title(title);
    return (name.isEmpty() ? QStringLiteral("TAVRO") : name) + QStringLiteral(".pdf");
}

// Runs inside the printer's failed open, one question at a time; each way out before the end
// returns null, and nothing has been written by then.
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
    // The ending is added before the question about replacing, so that question is about the file
    // really written: "report" is checked as "report.pdf", while "REPORT.PDF" stays as typed.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    if (!may_replace_output_file(file))
        return nullptr;
    // A suite path without a host path cannot be opened; the user hears of it as a missing folder
    // before the job goes without a device.
    const auto host = host_path(file);
    if (!host) {
        tell_write_failure(file, {write_problem::folder_missing, {}});
        return nullptr;
    }
    return std::make_shared<chosen_pdf_device>(*host, file, title);
}

} // namespace

void use_pdf_when_no_printer(printer& p)
{
    // The handler holds p by reference, so p must outlive it. The title is read when the open
    // fails, not when the handler is set, and so belongs to the job in hand.
    p.set_open_failure_handler([&p](const QString& device_name) { return ask_for_pdf_file(p, device_name); });
}

} // namespace tavro
