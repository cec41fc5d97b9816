#pragma once

#include "platform/printer/print_device.h"

#include <QString>

#include <memory>

class QPrinter;

namespace tavro {

// The host's printer through CUPS: the default printer, or one chosen by name.
class system_printer_device : public print_device {
public:
    system_printer_device();
    explicit system_printer_device(const QString& printer_name);
    ~system_printer_device() override;

    QString name() const override;
    page_geometry geometry(page_orientation orientation) const override;
    std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) override;
    bool available() const override;

    // Whether the host has any printer installed.
    static bool printer_installed();

private:
    std::unique_ptr<QPrinter> m_printer;
};

// A PDF file on A4, with the printable area a sixth of an inch inside the edges as on most
// printers. The file is written when the document ends, whole or not at all (output_file);
// failure() tells why a document did not get there.
class pdf_file_device : public print_device {
public:
    // `host_file` is a host path; the title is the one PDF viewers show.
    explicit pdf_file_device(QString host_file, QString title = QString());

    QString name() const override { return QStringLiteral("PDF"); }
    page_geometry geometry(page_orientation orientation) const override;
    std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) override;
    QString file() const override { return m_file; }
    std::optional<write_failure> failure() const override { return *m_failure; }

private:
    QString m_file;
    QString m_title;
    // Shared with the open document, which sets it when its file cannot be completed.
    std::shared_ptr<std::optional<write_failure>> m_failure;
};

} // namespace tavro
