#pragma once

#include "platform/printer/print_device.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

namespace tavro {

class held_surface;

// Units of the printer's positions. In the character scale a column is 120 twips and a line
// 240 twips; the user scale is the character scale with a stretched height.
enum class scale_mode { user = 0, twips = 1, characters = 4 };

// The program's printer: positions in the current scale from the top left of the printable
// area, a current position that printed text moves, fonts, lines, boxes and pictures, pages
// and the end of the document. A document starts at the first output and goes to the device
// at end_doc. A page that receives no output is never sent: a new page followed by the end
// of the document prints no blank sheet.
class printer {
public:
    printer();
    ~printer();
    printer(const printer&) = delete;
    printer& operator=(const printer&) = delete;

    // Where the next document goes; an open document stays with its device.
    void set_device(std::shared_ptr<print_device> device);
    // The device of the document: the one the failure handler gave it, else the printer's.
    print_device& device() const;
    QString device_name() const;

    // Asked when a document cannot be opened on the device (no printer installed): it may give
    // another device (a PDF file) for this document only, or nothing to drop its output. The
    // next document starts on the printer's own device again.
    using open_failure_handler = std::function<std::shared_ptr<print_device>(const QString& device_name)>;
    void set_open_failure_handler(open_failure_handler handler);

    // The name of the document being drawn (a report's title), which a PDF file is named and
    // titled after; it lasts until the document ends.
    const QString& document_name() const { return m_document_name; }
    void set_document_name(const QString& name) { m_document_name = name; }

    page_orientation orientation() const { return m_orientation; }
    // Takes effect for the page set-up at once and on the next page started.
    void set_orientation(page_orientation orientation) { m_orientation = orientation; }
    int copies() const { return m_copies; }
    void set_copies(int copies) { m_copies = copies < 1 ? 1 : copies; }

    scale_mode scale() const { return m_scale; }
    // Also undoes a stretched height.
    void set_scale(scale_mode mode);
    // The printable width and height in the current scale.
    double scale_width() const;
    double scale_height() const;
    // Gives the printable height this many units (the user scale); the width keeps its unit.
    void set_scale_height(double height);
    // The scale with its units, to be put back after work in another scale.
    struct scale_setting {
        scale_mode mode;
        double unit_x;
        double unit_y;
    };
    scale_setting saved_scale() const { return {m_scale, m_unit_x, m_unit_y}; }
    void restore_scale(const scale_setting& s);
    // The geometry of the page in the current orientation, in twips.
    page_geometry geometry() const;
    double twips_per_unit_x() const { return m_unit_x; }
    double twips_per_unit_y() const { return m_unit_y; }
    // Conversions between the current scale and twips.
    double to_twips_x(double x) const { return x * m_unit_x; }
    double to_twips_y(double y) const { return y * m_unit_y; }
    double from_twips_x(double x) const { return x / m_unit_x; }
    double from_twips_y(double y) const { return y / m_unit_y; }

    double current_x() const { return from_twips_x(m_x); }
    double current_y() const { return from_twips_y(m_y); }
    void set_current_x(double x) { m_x = to_twips_x(x); }
    void set_current_y(double y) { m_y = to_twips_y(y); }
    void move_to(double x, double y);

    const print_font& font() const { return m_font; }
    void set_font(const print_font& font) { m_font = font; }
    void set_font_name(const QString& name) { m_font.name = name; }
    void set_font_size(double points) { m_font.size = points; }
    void set_bold(bool on) { m_font.bold = on; }
    void set_italic(bool on) { m_font.italic = on; }
    void set_underline(bool on) { m_font.underline = on; }
    void set_strikethrough(bool on) { m_font.strikethrough = on; }
    // Text drawn without filling its background (True) or on white.
    bool font_transparent() const { return m_transparent; }
    void set_font_transparent(bool on) { m_transparent = on; }
    QRgb fore_colour() const { return m_colour; }
    void set_fore_colour(QRgb colour) { m_colour = colour; }
    // Line width in device dots.
    int draw_width() const { return m_draw_width; }
    void set_draw_width(int dots) { m_draw_width = dots < 1 ? 1 : dots; }

    // Measures in the current scale and font.
    double text_width(const QString& text) const;
    double text_height(const QString& text = QString()) const;

    // Prints at the current position. A text that ends its line moves the position down by
    // its height and back to column 0; one that continues the line moves it to the text's
    // end. Each line break in the text starts a line at column 0.
    void print(const QString& text, bool end_line = true);
    // Prints a text that continues the line, whose width in the current scale and font the
    // caller has just measured: the position moves to its end without measuring it again.
    void print_measured(const QString& text, double width);
    // Ends the current line without text.
    void new_line() { print(QString(), true); }
    // Moves the position to the n-th column of the current font: n - 1 average character
    // widths from the left edge.
    void tab(int column);

    // A line, leaving the position at its end.
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, QRgb colour);
    // A rectangle's outline, or the filled rectangle; the position is left at (x2, y2).
    void box(double x1, double y1, double x2, double y2, QRgb colour, bool filled);
    void paint_picture(const QImage& picture, double x, double y, double width, double height);
    // The text turned counter-clockwise by the angle, starting at (x, y) in the current scale;
    // the position does not move.
    void print_rotated(const QString& text, double x, double y, double angle);

    // Keeps the drawing calls from here on and draws them on the document in order, in one
    // stretch, at draw_held(), whenever `limit` calls are kept, and before the document ends.
    // Work that lays a print-out out between its calls then no longer pushes the device's
    // drawing code out of the processor's caches. What reaches the device is the same, and a
    // document still opens at its first output.
    static constexpr std::size_t default_held_calls = std::size_t{1} << 16;
    void hold_drawing(std::size_t limit = default_held_calls);
    // Draws what is held and stops holding.
    void draw_held();
    bool holding_drawing() const { return m_held != nullptr; }

    int page() const { return m_page; }
    // Whether anything was drawn on the current page.
    bool page_has_output() const { return m_page_output; }
    bool document_started() const { return m_surface != nullptr; }
    void new_page();
    // Sends the document to the device: the number of pages it had, 0 when nothing was printed
    // or the device did not take it. The page counter starts again at 1.
    int end_doc();
    // Drops the document: nothing of it is printed.
    void kill_doc();

    // What became of the last document that ended.
    struct document_result {
        int pages = 0;                        // pages that reached the device
        QString file;                         // the host file a file device wrote or meant to write
        std::optional<write_failure> failure; // why that file was not written
    };
    const document_result& last_document() const { return m_last; }
    int last_document_pages() const { return m_last.pages; }
    // Drops any document and takes back the settings a new printer has; the device stays.
    void reset();

private:
    print_surface* surface_for_output();
    // A text in a symbol face: its bars and caption at the current position.
    void print_line(const QString& part, bool end_line);
    // A line's text drawn at the current position, which stays where it is.
    void draw_line_text(const QString& part);
    void draw_symbol(print_surface& surface, const symbol_shape& shape);
    void reset_document();
    double average_character_width() const;

    mutable std::shared_ptr<print_device> m_device;
    std::shared_ptr<print_device> m_document_device; // the handler's, for this document only
    open_failure_handler m_failure_handler;
    std::unique_ptr<print_surface> m_surface;
    std::unique_ptr<held_surface> m_held;
    QString m_document_name;
    bool m_open_failed = false;
    int m_surface_pages = 0;
    int m_page = 1;
    bool m_page_output = false;
    document_result m_last;

    page_orientation m_orientation = page_orientation::portrait;
    int m_copies = 1;
    scale_mode m_scale = scale_mode::twips;
    double m_unit_x = 1;
    double m_unit_y = 1;
    double m_x = 0; // twips
    double m_y = 0;
    print_font m_font;
    bool m_transparent = true;
    QRgb m_colour = qRgb(0, 0, 0);
    int m_draw_width = 1;
};

// The program-wide printer.
printer& current_printer();

// Holds the printer's drawing for a scope, drawn at its end; inside a hold it changes nothing.
class held_drawing {
public:
    explicit held_drawing(printer& p = current_printer()) : m_printer(p), m_holds(!p.holding_drawing())
    {
        if (m_holds)
            m_printer.hold_drawing();
    }
    ~held_drawing()
    {
        if (m_holds)
            m_printer.draw_held();
    }
    held_drawing(const held_drawing&) = delete;
    held_drawing& operator=(const held_drawing&) = delete;

private:
    printer& m_printer;
    bool m_holds;
};

} // namespace tavro
