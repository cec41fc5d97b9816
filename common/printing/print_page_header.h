#pragma once

#include <QString>

#include <optional>

namespace tavro {

// The texts of a page's header block.
struct page_header_texts {
    QString program;
    QString date;
    QString time;
    QString page;
    QString school;
    QString windows;
    QString version; // empty when not due
};

struct page_header_options {
    // Any text but "A4_portrait" is landscape; applied only while print_job_state element 0
    // is -1.
    QString orientation = QStringLiteral("A4_portrait");
    // Title in 12-point bold, subtitle in bold.
    bool big_title = false;
    // Start the page (a new one when due) without frame, header block or titles.
    bool page_only = false;
    // Vertical stretch of the character scale: the page holds `scale` times as many lines.
    double scale = 1;
};

// Starts a report page where one may be due: a new page when the current one is full (5 lines
// or fewer left), when element 0 of print_job_state is -1, or when the position is at line 0;
// then the frame, the three-line header block and the titles. Returns the line on which the
// body starts (6 after a full header, the current line after a page-only call), or nothing
// when no header was due and always while exporting; in export mode the header goes into the
// next worksheet instead.
//
// A subtitle is joined to the title as "title [subtitle]" on a landscape page or in an
// export; the joined title is written back to `title` and `subtitle` is emptied.
//
// A page with nothing printed on it is not ended: the header goes on it, so no blank sheet
// comes out and the page number stays right.
std::optional<double> print_page_header(QString& title, QString& subtitle,
                                        const page_header_options& options = {});
std::optional<double> print_page_header(QString& title, const page_header_options& options = {});

} // namespace tavro
