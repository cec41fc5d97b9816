#pragma once

#include "platform/printer/print_font.h"

#include <QLineF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QTemporaryDir;

namespace tavro::test {

// The words of a PDF as pdftotext -bbox finds them, for tests that measure what fits on
// paper: each word's box in points from the page's top left corner.
struct pdf_word {
    QString text;
    int page = 0; // from 0
    QRectF box;
};

struct pdf_text {
    std::vector<QRectF> pages; // each page's sheet, in points
    std::vector<pdf_word> words;

    // The words in reading order joined by blanks, a page a line.
    QString text() const;
    // The words of a page whose text is `text`.
    std::vector<pdf_word> find(const QString& text, int page = -1) const;
    // The words of a page that stand on the line of the word given (their boxes overlap it
    // vertically), from left to right.
    std::vector<pdf_word> line_of(const pdf_word& word) const;
};

// Reads the PDF with pdftotext; the test fails when it cannot.
pdf_text read_pdf_text(const QString& host_file);

// Whether pdftotext and pdftoppm are installed (tests that read PDFs skip without them).
bool pdf_tools_installed();
// A field of what pdfinfo says of a PDF ("Title", "Pages"); empty when it says none.
QString pdf_info(const QString& host_file, const QString& key);

// Where a test's print-out of the name goes: into the folder TAVRO_KEEP_PDF names, to be looked
// at, else into the scratch folder.
QString paper_file(const QTemporaryDir& scratch, const QString& name);

// What the recording printer drew, read back from its calls: texts with their font and the
// width they take, lines and pictures, each on its page (from 0), in twips.
struct drawn_text {
    int page = 0;
    QPointF at;
    print_font font;
    QString text;
    double width = 0;
    bool turned = false; // a quarter turn: the text runs up the page from `at`
    QRectF box() const
    {
        return turned ? QRectF(at.x(), at.y() - width, font.size * 20, width) : QRectF(at, QSizeF(width, font.size * 20));
    }
};
struct drawn_line {
    int page = 0;
    QLineF line;
};
struct drawn_picture {
    int page = 0;
    QRectF rect;
    QSize pixels;
};
struct drawn_fill {
    int page = 0;
    QRectF rect;
};
struct drawing {
    std::vector<drawn_text> texts;
    std::vector<drawn_line> lines;
    std::vector<drawn_picture> pictures;
    std::vector<drawn_fill> fills; // shaded areas

    std::vector<drawn_text> find(const QString& text) const;
    // The vertical lines that cross the height `y` of the page, by their x.
    std::vector<double> columns_at(int page, double y) const;
    // The texts that a rule runs through, across or down.
    std::vector<drawn_text> texts_struck_by_rules() const;
};
drawing read_drawing(const QStringList& calls);

} // namespace tavro::test
