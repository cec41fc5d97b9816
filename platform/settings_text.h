#pragma once

#include "platform/value.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace tavro {

// Settings text files: one record a line, fields separated by commas, texts in double
// quotes, flags #TRUE#/#FALSE#, dates #yyyy-mm-dd#, numbers plain, CR LF line ends.
// Bytes are Windows-1252.

// A settings file's lines are short: a school name, a data path, a flag.
constexpr int longest_settings_line = 1024;

// The whole readable lines a settings file begins with: single-byte text without NUL or other
// control bytes but tab, CR and LF, no line longer than longest_settings_line, each line with
// its line end. The file's last line counts without one too, unless it was cut inside a quoted
// text (it holds an odd number of quotes). An old editor's end byte 0x1A at the very end is left
// out. Whatever follows the first line that is not readable (the padding or random bytes a
// crash leaves, a line cut short) is no part of it.
QByteArray readable_settings_lines(const QByteArray& bytes);
// Whether the whole file is readable lines, as above (an end byte 0x1A at the very end allowed).
// A file saved as UTF-16, random bytes or a line of thousands of characters is not.
bool is_settings_text(const QByteArray& bytes);
// The lines before the first that holds an item left open: a quoted text not closed on its line,
// or an item that begins with "#" and does not end with one (a byte off at a line's start turns
// "12" into #12"). For files of items; a reader takes these lines, a writer keeps a copy of a
// file that is more.
QByteArray lines_with_whole_items(const QByteArray& lines);

// How a double quote inside a quoted text is kept. Plain: it is not, and the text ends at the
// first quote, as the suite's settings files have always been written. Doubled: it is written
// twice, and two quotes inside a quoted text read back as one (a file written plain without a
// quote in its texts reads the same either way).
enum class quote_rule { plain, doubled };

// Reads items one by one, as sequential input does: a quoted item ends at its closing
// quote, a bare one at a comma or the line end; leading blanks are skipped.
class settings_reader {
public:
    explicit settings_reader(QByteArray bytes, quote_rule quotes = quote_rule::plain);

    bool at_end() const;
    // The next item: quoted and bare items as text, #TRUE#/#FALSE# as flags,
    // #yyyy-mm-dd# (with an optional time) as dates, #NULL# as null. At the end: empty.
    value next();
    QString next_text();
    // The rest of the current line, without its line end.
    QString line();
    // Where the next item begins, as an offset into the bytes.
    qsizetype position() const { return m_pos; }

private:
    void skip_blanks();
    void skip_to_delimiter();
    void skip_line_end();
    void skip_delimiter();
    QString text_from(qsizetype start) const;

    QByteArray m_bytes;
    qsizetype m_pos = 0;
    quote_rule m_quotes;
};

class settings_writer {
public:
    explicit settings_writer(quote_rule quotes = quote_rule::plain) : m_quotes(quotes) {}
    // One record: the values separated by commas, then CR LF.
    void write_record(std::initializer_list<value> values);
    // One raw line, then CR LF.
    void write_line(const QString& text);
    // Bytes as another file held them, line ends included.
    void write_bytes(const QByteArray& bytes) { m_bytes += bytes; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    quote_rule m_quotes;
};

// The bytes of a settings file about to be rewritten as `rewritten`, with every line whose
// items read the same as the old file's line at that place kept as the old file held it (its
// quoting, letter bytes, blanks and line end), and the old file's lines beyond the rewritten
// ones kept after them: a program that saves a few items leaves every other item as it was,
// whatever it has loaded. A line that differs in any item is written as `rewritten` has it.
// Only the old file's readable lines are kept: a damaged end (padding, random bytes, a line
// cut short) is never written back. For files whose items do not run over a line end.
QByteArray keep_unchanged_lines(const QByteArray& old_bytes, const QByteArray& rewritten,
                                quote_rule quotes = quote_rule::plain);

} // namespace tavro
