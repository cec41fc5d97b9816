/*
 * Turns printing calls made at a current position into drawing on a document that is opened when
 * the first output needs it. Drawing calls convert the caller's units to twips and go through
 * surface_for_output, which opens the document, catches up on pages and returns either its surface
 * or a held_surface that collects calls and replays them later in order. The position is kept in
 * twips and moves even when no document could be opened. end_doc and kill_doc close the document,
 * and both finish in reset_document, which makes ready for the next one.
 */
#include "platform/printer/printer.h"

#include "platform/printer/painter_device.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavro {

namespace {

// Looked for in place: a grid's texts are short and many, and the library's search costs
// more to call than to run on them.
bool has_line_feed(const QString& text)
{
    const QChar* const end = text.constData() + text.size();
    return std::find(text.constData(), end, QChar(u'\n')) != end;
}

} // namespace

// The calls of a held stretch of drawing, kept compactly: a grid's thousands of texts share a
// few fonts, so a call keeps its font's place in a short list rather than a copy.
class held_surface : public print_surface {
public:
    // A limit of 0 becomes 1, which draws each call as soon as it is made.
    explicit held_surface(std::size_t limit) : m_limit(limit == 0 ? 1 : limit) {}

    // Where the calls are drawn: the document's surface, set as each call is made.
    void aim_at(print_surface* target) { m_target = target; }

    void start_page(page_orientation orientation) override
    {
        // Page starts are held among the drawing calls, so a replay puts the drawing on the same
        // pages.
        held_call& c = add(kind::page);
        c.colour = static_cast<QRgb>(orientation);
        kept();
    }
    void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour, bool opaque,
                   double angle) override
    {
        held_call& c = add(kind::text);
        c.opaque = opaque;
        // font_place may grow the font list but leaves m_calls alone, so the reference c stays
        // good.
        c.index = font_place(font);
        c.colour = colour;
        c.a = at;
        c.number = angle;
        c.text = text;
        // Comes after the last field is set: it may replay and clear the list, and c must not be
        // used after that.
        kept();
    }
    void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) override
    {
        held_call& c = add(kind::line);
        c.colour = colour;
        c.a = from;
        c.b = to;
        c.number = width;
        kept();
    }
    void fill_rect(const QRectF& rect, QRgb colour) override
    {
        held_call& c = add(kind::fill);
        c.colour = colour;
        c.a = rect.topLeft();
        c.b = {rect.width(), rect.height()};
        kept();
    }
    void draw_picture(const QRectF& rect, const QImage& picture) override
    {
        // The picture goes in first, so that its index is the last place in the list.
        m_pictures.push_back(picture);
        held_call& c = add(kind::picture);
        c.index = static_cast<std::uint32_t>(m_pictures.size() - 1);
        c.a = rect.topLeft();
        c.b = {rect.width(), rect.height()};
        kept();
    }
    bool finish() override
    {
        // Replays what is held but does not finish the target; whether the document got to its
        // device is told by the target's own finish.
        draw();
        return true;
    }
    void discard() override
    {
        // The fonts are kept, so later stretches find the same fonts at the same places.
        m_calls.clear();
        m_pictures.clear();
    }

    // Draws the calls kept, in order, on the target.
    void draw()
    {
        // Without a target the held calls are dropped, since the list is cleared either way.
        if (m_target) {
            print_surface& s = *m_target;
            for (const held_call& c : m_calls) {
                switch (c.what) {
                case kind::page:
                    s.start_page(static_cast<page_orientation>(c.colour));
                    break;
                case kind::text:
                    s.draw_text(c.a, c.text, m_fonts[c.index], c.colour, c.opaque, c.number);
                    break;
                case kind::line:
                    s.draw_line(c.a, c.b, c.number, c.colour);
                    break;
                case kind::fill:
                    s.fill_rect(QRectF(c.a, QSizeF(c.b.x(), c.b.y())), c.colour);
                    break;
                case kind::picture:
                    s.draw_picture(QRectF(c.a, QSizeF(c.b.x(), c.b.y())), m_pictures[c.index]);
                    break;
                }
            }
        }
        discard();
    }

private:
    enum class kind : std::uint8_t { page, text, line, fill, picture };
    struct held_call {
        kind what = kind::page;
        bool opaque = false;
        std::uint32_t index = 0; // the font of a text, the picture of a picture
        QRgb colour = 0;         // the orientation of a page
        QPointF a;               // a text's place, a line's start, a rectangle's corner
        QPointF b;               // a line's end, a rectangle's width and height
        double number = 0;       // a text's angle, a line's width
        QString text;
    };

    // The reference holds until the next add or draw, as both may change the list.
    held_call& add(kind what)
    {
        held_call& c = m_calls.emplace_back();
        c.what = what;
        return c;
    }
    // A full stretch is drawn at once: what is held stays bounded.
    void kept()
    {
        // With a limit of 3 the third call replays all three, and the next one starts an empty
        // list.
        if (m_calls.size() >= m_limit)
            draw();
    }

    std::uint32_t font_place(const print_font& font)
    {
        // The last font is tried before the search, as calls in a row tend to share one. The
        // bounds check covers the first call, when the list is empty and m_last_font is 0.
        if (m_last_font < m_fonts.size() && m_fonts[m_last_font] == font)
            return static_cast<std::uint32_t>(m_last_font);
        for (std::size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i] == font)
                return static_cast<std::uint32_t>(m_last_font = i);
        m_fonts.push_back(font);
        return static_cast<std::uint32_t>(m_last_font = m_fonts.size() - 1);
    }

    std::size_t m_limit;
    print_surface* m_target = nullptr;
    std::vector<held_call> m_calls;
    std::vector<print_font> m_fonts;
    std::size_t m_last_font = 0;
    std::vector<QImage> m_pictures;
};

page_geometry page_geometry::turned() const
{
    // Offsets swap along with the sides: 240 from the left and 300 from the top become 300 and
    // 240. The resolution is carried over.
    page_geometry g = *this;
    g.paper_width = paper_height;
    g.paper_height = paper_width;
    g.left_offset = top_offset;
    g.top_offset = left_offset;
    g.printable_width = printable_height;
    g.printable_height = printable_width;
    return g;
}

page_geometry a4_geometry(double margin, int resolution)
{
    page_geometry g;
    // Millimetres to twips at 1440 an inch: 210 mm is about 11905.5 and 297 mm about 16837.8. A
    // margin of 240 then leaves about 11425.5 by 16357.8 to print on.
    g.paper_width = 210 * 1440 / 25.4;
    g.paper_height = 297 * 1440 / 25.4;
    g.left_offset = margin;
    g.top_offset = margin;
    g.printable_width = g.paper_width - 2 * margin;
    g.printable_height = g.paper_height - 2 * margin;
    g.resolution = resolution;
    return g;
}

printer::printer() = default;
// Defined here, where held_surface is a complete type, as deleting m_held needs.
printer::~printer() = default;

void printer::set_device(std::shared_ptr<print_device> device)
{
    // A null device brings back the system printer at the next use. An open document keeps its
    // surface while geometry is asked of the new device, so change it between documents.
    m_device = std::move(device);
}

print_device& printer::device() const
{
    // A replacement taken for the current document goes before the chosen device; the system
    // printer is created when neither is there.
    if (m_document_device)
        return *m_document_device;
    if (!m_device)
        m_device = std::make_shared<system_printer_device>();
    return *m_device;
}

QString printer::device_name() const
{
    return device().name();
}

void printer::set_open_failure_handler(open_failure_handler handler)
{
    m_failure_handler = std::move(handler);
}

void printer::set_scale(scale_mode mode)
{
    // Units are twips per caller's unit, so 10 across in characters is 1200 twips. Another mode,
    // such as user, keeps the units already set.
    if (mode == scale_mode::characters) {
        m_unit_x = 120;
        m_unit_y = 240;
    } else if (mode == scale_mode::twips) {
        m_unit_x = 1;
        m_unit_y = 1;
    }
    m_scale = mode;
}

void printer::restore_scale(const scale_setting& s)
{
    // The units are put back directly, because set_scale would not bring back those of a user
    // scale.
    m_scale = s.mode;
    m_unit_x = s.unit_x;
    m_unit_y = s.unit_y;
}

page_geometry printer::geometry() const
{
    return device().geometry(m_orientation);
}

double printer::scale_width() const
{
    return from_twips_x(geometry().printable_width);
}

double printer::scale_height() const
{
    return from_twips_y(geometry().printable_height);
}

void printer::set_scale_height(double height)
{
    if (height <= 0)
        return;
    // A printable height of 16000 twips and a height of 100 give 160 twips a unit. The horizontal
    // unit stays as it was.
    m_unit_y = geometry().printable_height / height;
    m_scale = scale_mode::user;
}

void printer::move_to(double x, double y)
{
    set_current_x(x);
    set_current_y(y);
}

double printer::text_width(const QString& text) const
{
    // The widest of its lines, as a printed text with line breaks is measured.
    if (!has_line_feed(text))
        return from_twips_x(text_width_twips(m_font, text));
    double widest = 0;
    for (const auto& part : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n'))
        widest = std::max(widest, text_width_twips(m_font, part));
    return from_twips_x(widest);
}

double printer::text_height(const QString& text) const
{
    // Breaks plus one: "a\nb" counts 2 lines, and a trailing break adds an empty line to the
    // height.
    const auto lines =
        text.isEmpty() ? 1
                       : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).count(u'\n') + 1;
    return from_twips_y(lines * text_height_twips(m_font));
}

double printer::average_character_width() const
{
    // The mean width of the letters, as a tab column counts them.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return text_width_twips(m_font, letters) / letters.size();
}

void printer::tab(int column)
{
    // Columns count from 1: column 5 with a mean width of 100 twips is at 400, and column 1 or
    // less is the left edge. The position is set outright, so a tab can also move back.
    m_x = std::max(0, column - 1) * average_character_width();
}

print_surface* printer::surface_for_output()
{
    // A failed opening is remembered until the document ends, so the handler is asked once a
    // document and not at each drawing call.
    if (!m_surface && !m_open_failed) {
        m_surface = device().open_document(m_orientation, m_copies);
        if (!m_surface && m_failure_handler) {
            if (auto other = m_failure_handler(device().name())) {
                // Stored before it opens, so that device() answers with the replacement for the
                // rest of this document, including the file and failure end_doc reports.
                m_document_device = std::move(other);
                m_surface = m_document_device->open_document(m_orientation, m_copies);
            }
        }
        if (!m_surface) {
            m_open_failed = true;
            return nullptr;
        }
        // open_document has already begun the first page.
        m_surface_pages = 1;
    }
    if (!m_surface)
        return nullptr;
    print_surface* out = m_surface.get();
    if (m_held) {
        // Aimed anew at each call, because holding may have begun before the document was open.
        m_held->aim_at(out);
        out = m_held.get();
    }
    // Pages that were started without output come out blank before this one.
    while (m_surface_pages < m_page) {
        out->start_page(m_orientation);
        ++m_surface_pages;
    }
    m_page_output = true;
    return out;
}

void printer::hold_drawing(std::size_t limit)
{
    // An earlier stretch is drawn first, so starting another loses nothing and keeps the order.
    draw_held();
    m_held = std::make_unique<held_surface>(limit);
}

void printer::draw_held()
{
    if (m_held)
        m_held->draw();
    // From here on drawing goes straight to the document's surface.
    m_held.reset();
}

void printer::print(const QString& text, bool end_line)
{
    if (!text.contains(u'\n')) {
        print_line(text, end_line);
        return;
    }
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    // Lines before the last always end, which takes the position back to the left edge; the last
    // one ends just when asked. Printing "a\nb" without end_line leaves the position after the b.
    for (qsizetype i = 0; i < lines.size(); ++i)
        print_line(lines[i], end_line || i + 1 < lines.size());
}

void printer::print_measured(const QString& text, double width)
{
    if (has_line_feed(text)) {
        print(text, false);
        return;
    }
    // The caller has measured the text already, in its own units, so it is not measured again
    // here.
    draw_line_text(text);
    m_x += to_twips_x(width);
}

void printer::draw_line_text(const QString& part)
{
    // An empty text does not open a document or bring a waiting page into being.
    if (part.isEmpty())
        return;
    auto* s = surface_for_output();
    // Text that could not be drawn still marks the page as having output, as surface_for_output
    // does when it succeeds.
    if (!s)
        m_page_output = true;
    else if (const symbol_shaper* shaper = symbol_face(m_font.name))
        draw_symbol(*s, (*shaper)(part));
    else
        s->draw_text({m_x, m_y}, part, m_font, m_colour, !m_transparent, 0);
}

// One line of a text; a grid prints thousands of these.
void printer::print_line(const QString& part, bool end_line)
{
    draw_line_text(part);
    if (!end_line) {
        m_x += text_width_twips(m_font, part);
    } else {
        m_x = 0;
        m_y += text_height_twips(m_font);
    }
}

void printer::draw_symbol(print_surface& surface, const symbol_shape& shape)
{
    // The shape is relative to where the text stands, so bars and caption are moved by the current
    // position. The position itself is advanced by the caller.
    for (const QRectF& bar : shape.bars)
        surface.fill_rect(bar.translated(m_x, m_y), m_colour);
    if (!shape.caption.isEmpty())
        surface.draw_text(shape.caption_at + QPointF(m_x, m_y), shape.caption, shape.caption_font, m_colour, false, 0);
}

void printer::line(double x1, double y1, double x2, double y2)
{
    line(x1, y1, x2, y2, m_colour);
}

void printer::line(double x1, double y1, double x2, double y2, QRgb colour)
{
    const QPointF from(to_twips_x(x1), to_twips_y(y1));
    const QPointF to(to_twips_x(x2), to_twips_y(y2));
    // Dots to twips: a width of 1 at 600 dots an inch is 2.4 twips. The floor of 1 avoids dividing
    // by zero.
    const double width = m_draw_width * 1440.0 / std::max(1, device().geometry(m_orientation).resolution);
    if (auto* s = surface_for_output())
        s->draw_line(from, to, width, colour);
    m_x = to.x();
    m_y = to.y();
}

void printer::box(double x1, double y1, double x2, double y2, QRgb colour, bool filled)
{
    if (filled) {
        // The corners may come in any order; normalized turns a negative width or height round
        // before filling.
        const QRectF rect(QPointF(to_twips_x(x1), to_twips_y(y1)), QPointF(to_twips_x(x2), to_twips_y(y2)));
        if (auto* s = surface_for_output())
            s->fill_rect(rect.normalized(), colour);
    } else {
        line(x1, y1, x2, y1, colour);
        line(x2, y1, x2, y2, colour);
        line(x2, y2, x1, y2, colour);
        line(x1, y2, x1, y1, colour);
    }
    // The last side of an outline leaves the position at the first corner, so it is set to the
    // second one, as for a filled box.
    m_x = to_twips_x(x2);
    m_y = to_twips_y(y2);
}

void printer::paint_picture(const QImage& picture, double x, double y, double width, double height)
{
    // A null picture returns before surface_for_output and so does not open a document.
    if (picture.isNull())
        return;
    const QRectF rect(to_twips_x(x), to_twips_y(y), to_twips_x(width), to_twips_y(height));
    if (auto* s = surface_for_output())
        s->draw_picture(rect, picture);
}

void printer::print_rotated(const QString& text, double x, double y, double angle)
{
    if (text.isEmpty())
        return;
    // The text goes out in one call, without splitting at line breaks, and the current position
    // stays put.
    if (auto* s = surface_for_output())
        s->draw_text({to_twips_x(x), to_twips_y(y)}, text, m_font, m_colour, !m_transparent, angle);
}

void printer::new_page()
{
    // Nothing reaches the surface yet: the page is started by the next output, so pages begun at
    // the end and left empty are not printed.
    ++m_page;
    m_page_output = false;
    m_x = 0;
    m_y = 0;
}

int printer::end_doc()
{
    int pages = 0;
    // Without this, a document that printed nothing would report the failure of an earlier one on
    // the same device.
    const bool tried = m_surface || m_open_failed;
    // Held calls must reach the surface before it finishes, or they would be missing from the
    // document.
    if (m_held)
        m_held->draw();
    if (m_surface && m_surface->finish())
        pages = m_surface_pages;
    // Read before reset_document, which drops the replacement device that may hold the file and
    // failure.
    m_last = {pages, device().file(), tried ? device().failure() : std::nullopt};
    reset_document();
    return pages;
}

void printer::kill_doc()
{
    // Dropped before the surface, so that nothing held is replayed into a later document.
    if (m_held)
        m_held->discard();
    if (m_surface)
        m_surface->discard();
    m_last = {};
    reset_document();
}

void printer::reset_document()
{
    // The held surface outlives the document, so its target is cleared before the surface it
    // points to is destroyed.
    if (m_held)
        m_held->aim_at(nullptr);
    // The surface goes before the replacement device that opened it.
    m_surface.reset();
    m_document_device.reset();
    m_document_name.clear();
    m_open_failed = false;
    m_surface_pages = 0;
    m_page = 1;
    m_page_output = false;
    m_x = 0;
    m_y = 0;
}

void printer::reset()
{
    // Drops an open document unprinted before the settings return to their defaults. The chosen
    // device is kept.
    kill_doc();
    m_held.reset();
    m_failure_handler = nullptr;
    m_orientation = page_orientation::portrait;
    m_copies = 1;
    set_scale(scale_mode::twips);
    m_font = print_font{};
    m_transparent = true;
    m_colour = qRgb(0, 0, 0);
    m_draw_width = 1;
}

printer& current_printer()
{
    // One printer shared by all callers, made on the first call.
    static printer p;
    return p;
}

} // namespace tavro
