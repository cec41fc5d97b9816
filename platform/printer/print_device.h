#pragma once

#include "platform/output_file.h"
#include "platform/printer/print_font.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace tavro {

enum class page_orientation { portrait = 1, landscape = 2 };

// A sheet and its printable area, in twips.
struct page_geometry {
    double paper_width = 0;
    double paper_height = 0;
    double left_offset = 0; // from the paper's left edge to the printable area
    double top_offset = 0;
    double printable_width = 0;
    double printable_height = 0;
    int resolution = 600; // device dots per inch: line widths are given in dots

    // The same sheet turned a quarter, as a landscape page.
    page_geometry turned() const;
};

// A sheet of A4 with a printable area `margin` twips inside each edge.
page_geometry a4_geometry(double margin, int resolution);

// One open document on a device. Positions are twips from the top left of the printable area
// of the page being drawn; a text is placed by the top left of its line.
class print_surface {
public:
    virtual ~print_surface() = default;
    // Ends the page being drawn and starts the next one.
    virtual void start_page(page_orientation orientation) = 0;
    // `angle` turns the text counter-clockwise about its starting point, in degrees.
    virtual void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour,
                           bool opaque, double angle) = 0;
    virtual void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) = 0;
    virtual void fill_rect(const QRectF& rect, QRgb colour) = 0;
    virtual void draw_picture(const QRectF& rect, const QImage& picture) = 0;
    // Sends the document to its device; False when it did not get there.
    virtual bool finish() = 0;
    // Drops the document: nothing of it reaches the device.
    virtual void discard() = 0;
};

// Where documents go: a printer, a PDF file or a recording.
class print_device {
public:
    virtual ~print_device() = default;
    virtual QString name() const = 0;
    virtual page_geometry geometry(page_orientation orientation) const = 0;
    // Starts a document whose first page has the orientation; nothing when the device cannot
    // take one (no printer installed, a file that cannot be written).
    virtual std::unique_ptr<print_surface> open_document(page_orientation orientation, int copies) = 0;
    // Whether the device can take a document at all (a printer that is installed).
    virtual bool available() const { return true; }
    // The host file the device writes; empty for a printer.
    virtual QString file() const { return QString(); }
    // Why its last document did not get into the file; nothing when it did or for a printer.
    virtual std::optional<write_failure> failure() const { return std::nullopt; }
};

} // namespace tavro
