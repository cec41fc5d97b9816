#include "platform/printer/painter_device.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavro {

namespace {

constexpr double pdf_margin = 240; // twips
constexpr int pdf_resolution = 1200;
constexpr int line_resolution = 600; // dots of a line width on a PDF page

// Qt's PDF engine takes two buffers of 10 MB for every page it compresses. By default the C
// library hands that memory back to the system after each page and faults it in again for the
// next, which costs more than drawing the page; keep it for reuse instead.
void keep_page_buffers()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}

// What has been drawn on the page so far, as rectangles in twips filed by where they lie. An
// opaque text needs its white box only where the box would cover something: on bare paper it
// changes nothing to the eye, and a grid's boxes would double its page streams.
class page_marks {
public:
    void clear()
    {
        for (const int i : m_used)
            m_cells[static_cast<std::size_t>(i)].clear();
        m_used.clear();
    }

    void add(const QRectF& r, double spread)
    {
        const double out = spread + slack;
        const QRectF mark = r.normalized().adjusted(-out, -out, out, out);
        for_cells(mark, [&](int i) {
            auto& cell = m_cells[static_cast<std::size_t>(i)];
            if (cell.empty())
                m_used.push_back(i);
            cell.push_back(mark);
        });
    }

    bool under(const QRectF& r) const
    {
        const QRectF box = r.normalized();
        bool found = false;
        for_cells(box, [&](int i) {
            const auto& cell = m_cells[static_cast<std::size_t>(i)];
            found = found ||
                    std::any_of(cell.begin(), cell.end(), [&](const QRectF& m) { return m.intersects(box); });
        });
        return found;
    }

private:
    static constexpr double cell_size = 512; // twips
    static constexpr int side = 64;          // cells a row and a column; beyond, the edge cells
    // Anti-aliasing and rounding to device dots reach a little past a shape's measures.
    static constexpr double slack = 3;

    static int index(double v)
    {
        return std::clamp(static_cast<int>(std::floor(v / cell_size)), 0, side - 1);
    }

    template <typename F>
    static void for_cells(const QRectF& r, F&& f)
    {
        for (int y = index(r.top()); y <= index(r.bottom()); ++y)
            for (int x = index(r.left()); x <= index(r.right()); ++x)
                f(y * side + x);
    }

    std::array<std::vector<QRectF>, side * side> m_cells;
    std::vector<int> m_used;
};

// Grids and cards print thousands of Latin-1 texts in faces that set them letter by letter:
// shaping each of them again gives the same glyphs, so they go to the painter as glyph runs. A
// decorated font, another face and a letter left to shaping take the painter's own text drawing.
class letter_runs {
public:
    bool run_of(const print_font& font, const QString& text, QGlyphRun& run)
    {
        if (font.underline || font.strikethrough)
            return false;
        const letter_glyphs* face = letter_glyphs_of(font);
        if (!face || !glyphs_of_text(*face, text, m_indexes, m_positions))
            return false;
        run.setRawFont(face->raw);
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        return true;
    }

private:
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

QPageLayout::Orientation qt_orientation(page_orientation o)
{
    return o == page_orientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Draws on a paged Qt device with the painter mapped to twips from the top left of the
// printable area.
class painter_surface : public print_surface {
public:
    explicit painter_surface(QPagedPaintDevice* device) : m_device(device) {}

    bool begin()
    {
        keep_page_buffers();
        if (!m_painter.begin(m_device))
            return false;
        map_to_twips();
        m_marks.clear();
        return true;
    }

    void start_page(page_orientation orientation) override
    {
        m_device->setPageOrientation(qt_orientation(orientation));
        m_device->newPage();
        map_to_twips();
        // A new page starts with the painter's own state again.
        m_font.reset();
        m_pen.reset();
        m_marks.clear();
    }

    void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour, bool opaque,
                   double angle) override
    {
        use_font(font);
        const double ascent = text_ascent_twips(font);
        const QRectF box(0, 0, text_width_twips(font, text), text_height_twips(font));
        if (angle != 0) {
            QTransform turn;
            turn.translate(at.x(), at.y());
            turn.rotate(-angle);
            const QRectF bounds = turn.mapRect(box);
            m_painter.save();
            m_painter.setTransform(turn, true);
            if (opaque && m_marks.under(bounds))
                m_painter.fillRect(box, Qt::white);
            use_colour(colour);
            m_painter.drawText(QPointF(0, ascent), text);
            m_painter.restore();
            m_pen.reset();
            m_marks.add(bounds, 0);
            return;
        }
        // Grids draw thousands of texts: the painter's state changes only when the font or the
        // colour does, which keeps the page streams small.
        const QRectF placed = box.translated(at);
        if (opaque && m_marks.under(placed))
            m_painter.fillRect(placed, Qt::white);
        use_colour(colour);
        QGlyphRun run;
        if (m_glyphs.run_of(font, text, run))
            m_painter.drawGlyphRun(QPointF(at.x(), at.y() + ascent), run);
        else
            m_painter.drawText(QPointF(at.x(), at.y() + ascent), text);
        m_marks.add(placed, 0);
    }

    void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) override
    {
        QPen pen{QColor(colour)};
        pen.setWidthF(width);
        pen.setCapStyle(Qt::SquareCap);
        use_pen(pen);
        m_painter.drawLine(from, to);
        // A square cap reaches half the width past each end.
        m_marks.add(QRectF(from, to), width / 2);
    }

    void fill_rect(const QRectF& rect, QRgb colour) override
    {
        m_painter.fillRect(rect, QColor(colour));
        m_marks.add(rect, 0);
    }

    void draw_picture(const QRectF& rect, const QImage& picture) override
    {
        m_painter.drawImage(rect, picture);
        m_marks.add(rect, 0);
    }

    bool finish() override
    {
        if (!m_painter.end()) {
            drop();
            return false;
        }
        return commit();
    }

    void discard() override
    {
        abort();
        if (m_painter.isActive())
            m_painter.end();
        drop();
    }

protected:
    // What the device does once the painter has ended well, and when the document is dropped
    // (before and after the painter ends).
    virtual bool commit() { return true; }
    virtual void abort() {}
    virtual void drop() {}

private:
    void use_font(const print_font& font)
    {
        if (m_font && *m_font == font)
            return;
        m_font = font;
        m_painter.setFont(twips_font(font));
    }

    void use_pen(const QPen& pen)
    {
        if (m_pen && *m_pen == pen)
            return;
        m_pen = pen;
        m_painter.setPen(pen);
    }

    // A text is filled with its pen's colour only: a rule's pen of the same colour serves.
    void use_colour(QRgb colour)
    {
        if (m_pen && m_pen->color().rgba() == QColor(colour).rgba())
            return;
        use_pen(QPen(QColor(colour)));
    }

    void map_to_twips()
    {
        // Device pixels per twip; the origin is already the printable area's corner.
        const double s = m_device->logicalDpiX() / 1440.0;
        m_painter.resetTransform();
        m_painter.scale(s, m_device->logicalDpiY() / 1440.0);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    QPagedPaintDevice* m_device;
    QPainter m_painter;
    std::optional<print_font> m_font;
    std::optional<QPen> m_pen;
    page_marks m_marks;
    letter_runs m_glyphs;
};

page_geometry geometry_of(const QPageLayout& layout, int resolution)
{
    page_geometry g;
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    // A point is 20 twips.
    g.paper_width = full.width() * 20;
    g.paper_height = full.height() * 20;
    g.left_offset = paint.left() * 20;
    g.top_offset = paint.top() * 20;
    g.printable_width = paint.width() * 20;
    g.printable_height = paint.height() * 20;
    g.resolution = resolution;
    return g;
}

class printer_surface : public painter_surface {
public:
    explicit printer_surface(QPrinter* p) : painter_surface(p), m_printer(p) {}

private:
    void abort() override { m_printer->abort(); }
    QPrinter* m_printer;
};

// A PDF document that writes its file only when it ends well.
class pdf_surface : public painter_surface {
public:
    pdf_surface(std::unique_ptr<output_file> file, std::unique_ptr<QPdfWriter> writer,
                std::shared_ptr<std::optional<write_failure>> failure)
        : painter_surface(writer.get()), m_file(std::move(file)), m_writer(std::move(writer)),
          m_failure(std::move(failure))
    {
    }

private:
    void drop() override
    {
        m_writer.reset();
        m_file->discard();
    }

    bool commit() override
    {
        m_writer.reset();
        if (m_file->commit())
            return true;
        *m_failure = m_file->failure();
        return false;
    }

    std::unique_ptr<output_file> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::shared_ptr<std::optional<write_failure>> m_failure;
};

} // namespace

system_printer_device::system_printer_device()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

system_printer_device::system_printer_device(const QString& printer_name)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPrinterName(printer_name);
}

system_printer_device::~system_printer_device() = default;

QString system_printer_device::name() const
{
    return m_printer->printerName();
}

page_geometry system_printer_device::geometry(page_orientation orientation) const
{
    QPageLayout layout = m_printer->pageLayout();
    layout.setOrientation(qt_orientation(orientation));
    return geometry_of(layout, m_printer->resolution());
}

bool system_printer_device::available() const
{
    return printer_installed() && !m_printer->printerName().isEmpty();
}

std::unique_ptr<print_surface> system_printer_device::open_document(page_orientation orientation, int copies)
{
    if (!available())
        return nullptr;
    m_printer->setPageOrientation(qt_orientation(orientation));
    m_printer->setCopyCount(copies);
    auto surface = std::make_unique<printer_surface>(m_printer.get());
    if (!surface->begin())
        return nullptr;
    return surface;
}

bool system_printer_device::printer_installed()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

pdf_file_device::pdf_file_device(QString host_file, QString title)
    : m_file(std::move(host_file)), m_title(std::move(title)),
      m_failure(std::make_shared<std::optional<write_failure>>())
{
}

page_geometry pdf_file_device::geometry(page_orientation orientation) const
{
    const page_geometry g = a4_geometry(pdf_margin, line_resolution);
    return orientation == page_orientation::landscape ? g.turned() : g;
}

std::unique_ptr<print_surface> pdf_file_device::open_document(page_orientation orientation, int)
{
    // Drawn into a work file beside the target and renamed over it at the end, so a failed
    // document never leaves half a file under the chosen name.
    m_failure->reset();
    auto file = std::make_unique<output_file>(m_file);
    if (!file->begin()) {
        *m_failure = file->failure();
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(pdf_resolution);
    writer->setTitle(m_title);
    writer->setCreator(QStringLiteral("TAVRO"));
    const double margin_mm = pdf_margin * 25.4 / 1440;
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), qt_orientation(orientation),
                                      QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm),
                                      QPageLayout::Millimeter));
    auto surface = std::make_unique<pdf_surface>(std::move(file), std::move(writer), m_failure);
    if (!surface->begin()) {
        surface->discard();
        *m_failure = write_failure{write_problem::other, QStringLiteral("PDF")};
        return nullptr;
    }
    return surface;
}

} // namespace tavro
