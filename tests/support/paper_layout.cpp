/*
 * Reads back what a print-out holds, so that a test can measure it. One path runs pdftotext on a
 * PDF and turns its tagged output into pages and word boxes; the other matches a recording
 * printer's call strings into texts, lines, pictures and fills. Both results are plain lists that
 * the query methods scan without changing them. A tool that fails gives an empty result, so a
 * query after it finds nothing.
 */
#include "tests/support/paper_layout.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavro::test {

namespace {

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and replacing "&amp;"
    // first would turn it into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString pdf_text::text() const
{
    QStringList lines;
    // A page without words still adds an empty line, so line n of the result is page n.
    for (std::size_t page = 0; page < pages.size(); ++page) {
        QStringList line;
        for (const pdf_word& w : words)
            if (w.page == static_cast<int>(page))
                line << w.text;
        lines << line.join(u' ');
    }
    return lines.join(u'\n');
}

std::vector<pdf_word> pdf_text::find(const QString& text, int page) const
{
    std::vector<pdf_word> found;
    // The text must equal a whole word, case included; a negative page searches them all.
    for (const pdf_word& w : words)
        if (w.text == text && (page < 0 || w.page == page))
            found.push_back(w);
    return found;
}

std::vector<pdf_word> pdf_text::line_of(const pdf_word& word) const
{
    std::vector<pdf_word> line;
    // The given word's middle decides: with a box from 100 to 112 it is 106, so a word from 104 to
    // 116 is on the line and one from 107 to 119 is not. The given word itself is in the result.
    const double middle = word.box.center().y();
    for (const pdf_word& w : words)
        if (w.page == word.page && w.box.top() <= middle && w.box.bottom() >= middle)
            line.push_back(w);
    std::sort(line.begin(), line.end(), [](const pdf_word& a, const pdf_word& b) { return a.box.left() < b.box.left(); });
    return line;
}

pdf_text read_pdf_text(const QString& host_file)
{
    pdf_text result;
    QProcess tool;
    tool.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-bbox"), host_file, QStringLiteral("-")});
    // The failure does not stop the test, so the caller goes on with no pages and no words.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << host_file.toStdString();
        return result;
    }
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // Both alternatives share one numbering: groups 1 and 2 are a page's size, 3 to 7 a word's box
    // and text. An empty group 1 therefore means a word.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            result.pages.emplace_back(0, 0, m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const double x0 = m.captured(3).toDouble();
        const double y0 = m.captured(4).toDouble();
        // A word belongs to the page tag last seen, so the matches must be taken in document
        // order.
        result.words.push_back({unescaped(m.captured(7)), static_cast<int>(result.pages.size()) - 1,
                                QRectF(QPointF(x0, y0), QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
    }
    return result;
}

std::vector<drawn_text> drawing::find(const QString& text) const
{
    std::vector<drawn_text> found;
    for (const drawn_text& t : texts)
        if (t.text == text)
            found.push_back(t);
    return found;
}

std::vector<double> drawing::columns_at(int page, double y) const
{
    std::vector<double> xs;
    // Both ends of a line count as crossing. Comparing x exactly works because the coordinates are
    // read from whole numbers, and lines drawn in pieces or twice at one x give one column.
    for (const drawn_line& l : lines) {
        if (l.page == page && l.line.x1() == l.line.x2() && std::min(l.line.y1(), l.line.y2()) <= y &&
            std::max(l.line.y1(), l.line.y2()) >= y)
            xs.push_back(l.line.x1());
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

std::vector<drawn_text> drawing::texts_struck_by_rules() const
{
    std::vector<drawn_text> struck;
    for (const drawn_text& t : texts) {
        // A 12 point text at y 200, not turned, has a box from 200 to 440: a level rule at 201 or
        // 439 only touches it, one from 202 to 438 strikes it.
        const QRectF box = t.box();
        for (const drawn_line& l : lines) {
            const QLineF& r = l.line;
            // A rule through the text's height or width, not one merely touching its edge.
            const bool across = r.y1() == r.y2() && r.y1() > box.top() + 1 && r.y1() < box.bottom() - 1 &&
                                std::max(r.x1(), r.x2()) > box.left() &&
                                std::min(r.x1(), r.x2()) < box.right();
            const bool down = r.x1() == r.x2() && r.x1() > box.left() + 1 && r.x1() < box.right() - 1 &&
                              std::max(r.y1(), r.y2()) > box.top() && std::min(r.y1(), r.y2()) < box.bottom();
            if (l.page == t.page && (across || down)) {
                struck.push_back(t);
                // One rule is enough, so a text struck by several is listed once.
                break;
            }
        }
    }
    return struck;
}

drawing read_drawing(const QStringList& calls)
{
    // The text group runs to the last quote of the call, so quotes inside the text stay part of
    // it.
    static const QRegularExpression text_call(QStringLiteral(
        R"re(^text (-?\d+) (-?\d+) "([^"]*)" ([\d.]+)((?: [a-z]+)*) (?:opaque|transparent) #[0-9a-f]{6}(?: angle ([-\d.]+))? "(.*)"$)re"));
    static const QRegularExpression line_call(QStringLiteral(R"(^line (-?\d+) (-?\d+) (-?\d+) (-?\d+) )"));
    static const QRegularExpression picture_call(
        QStringLiteral(R"(^picture (-?\d+) (-?\d+) (\d+) (\d+) image (\d+)x(\d+))"));
    static const QRegularExpression fill_call(QStringLiteral(R"(^fill (-?\d+) (-?\d+) (-?\d+) (-?\d+) )"));
    drawing d;
    int page = 0;
    for (const QString& call : calls) {
        // Page calls count from 1 and the drawing from 0. What comes before the first page call
        // falls on page 0.
        if (call.startsWith(QStringLiteral("page "))) {
            page = call.section(u' ', 1, 1).toInt() - 1;
        } else if (const auto m = text_call.match(call); m.hasMatch()) {
            drawn_text t;
            t.page = page;
            t.at = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
            t.font = print_font{m.captured(3), m.captured(4).toDouble()};
            const QString flags = m.captured(5);
            t.font.bold = flags.contains(QStringLiteral("bold"));
            t.font.italic = flags.contains(QStringLiteral("italic"));
            // Without an angle the group is empty and reads as 0; any angle but 90 leaves the text
            // unturned too.
            t.turned = m.captured(6).toDouble() == 90;
            t.text = m.captured(7);
            // The call carries no width, so it is measured from the font, which must be filled in
            // first.
            t.width = text_width_twips(t.font, t.text);
            d.texts.push_back(t);
        } else if (const auto l = line_call.match(call); l.hasMatch()) {
            // A line's four numbers are its two end points, while those of pictures and fills are
            // a corner and a size.
            d.lines.push_back({page, QLineF(l.captured(1).toDouble(), l.captured(2).toDouble(), l.captured(3).toDouble(),
                                            l.captured(4).toDouble())});
        } else if (const auto pic = picture_call.match(call); pic.hasMatch()) {
            d.pictures.push_back({page,
                                  QRectF(pic.captured(1).toDouble(), pic.captured(2).toDouble(), pic.captured(3).toDouble(),
                                         pic.captured(4).toDouble()),
                                  QSize(pic.captured(5).toInt(), pic.captured(6).toInt())});
        } else if (const auto f = fill_call.match(call); f.hasMatch()) {
            d.fills.push_back({page, QRectF(f.captured(1).toDouble(), f.captured(2).toDouble(),
                                            f.captured(3).toDouble(), f.captured(4).toDouble())});
        }
    }
    return d;
}

QString paper_file(const QTemporaryDir& scratch, const QString& name)
{
    const QString keep = qEnvironmentVariable("TAVRO_KEEP_PDF");
    return (keep.isEmpty() ? scratch.path() : keep) + u'/' + name;
}

bool pdf_tools_installed()
{
    return QFile::exists(QStringLiteral("/usr/bin/pdftotext")) && QFile::exists(QStringLiteral("/usr/bin/pdftoppm"));
}

QString pdf_info(const QString& host_file, const QString& key)
{
    QProcess info;
    info.start(QStringLiteral("/usr/bin/pdfinfo"), {host_file});
    // The outcome is not checked: without output the loop finds no field and the result is empty.
    info.waitForFinished(30000);
    // The colon keeps a key from matching a longer one: "Page" does not find "Pages:".
    const QString start = key + u':';
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(start))
            return line.mid(start.size()).trimmed();
    }
    return QString();
}

} // namespace tavro::test
