#pragma once

#include <QStringList>

#include <functional>

namespace tavro {

// Ends the job that the printer choice began. On paper: the footer of the last page (the
// report heading with the brand when `report_footer`, else the small brand line when
// `brand_line` and there is room), the end of the document, the progress window emptied and
// hidden, and the page count with the file a PDF went into, the reason that file could not be
// written, or a warning when nothing reached the printer. Exporting: the workbook is saved and
// the file named, or the reason it was not. On paper and in a workbook alike, documents named
// in `not_printed` failed: the closing message names them instead of reporting the run
// complete; `notes` (a learner and what the document lacks, a line each) follow in the closing
// message under their own caption.
// The job's heading (report_heading) is emptied: the next job names its own.
void end_report(bool report_footer = true, bool brand_line = true, const QStringList& not_printed = {},
                const QStringList& notes = {});

// Drops the job that the printer choice began, for a run that stops before its end: no page
// reaches the printer and no workbook is saved, the progress window goes, and the values of the
// job and of its export are put back as end_report puts them back.
void abandon_report();

// The run's notes under their caption, to follow a closing message; empty for none.
QString run_notes_text(const QStringList& notes);

// The note of the end-of-run list for a learner's photo file that could not be read: the
// document printed without it.
QString dropped_photo_note(const QString& photo_file);

// The small brand line at the foot of a page a report is about to leave (`footer_line` 0:
// the page's last line), when it lies more than two lines below the position and `print` is
// set; then a new page when `new_page` is set. Paper only.
void print_page_footer(double footer_line, bool new_page, bool print = true);

// Called by end_report on paper so the printer choice can clear the report name it shows.
void set_report_end_listener(std::function<void()> listener);

} // namespace tavro
