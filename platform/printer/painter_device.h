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

    // Whether the host has any printer installed.
    static bool printer_installed();

private:
    std::unique_ptr<QPrinter> m_printer;
};

// A PDF file on A4, with the printable area a sixth of an inch inside the edges as on most
// printers. The file is written when the document ends.
class pdf_file_device : public print_device {
public:
    // `host_file` is a host path.
    explicit pdf_file_device(QString host_file, QString title = QString());

    QString name() const override { return QStringLiteral("PDF"); }
    page_geometry geometry(page_orientation orientation) const override;
    std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) override;
    const QString& file() const { return m_file; }

private:
    QString m_file;
    QString m_title;
};

} // namespace tavro
