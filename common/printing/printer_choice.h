#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavro {

class print_device;

// The actions of the printer choice kies_drukker, apart from its window: the window calls
// them and choose_printer acts on what they leave in print_go_flag and export_to_excel.

// The colour choice stored in the general data folder; nothing when there is no such file or
// it cannot be read.
std::optional<bool> stored_colour_printing();
// Stores colour_printing; False when it could not be written.
bool store_colour_printing();

// The dialog becoming active: no export, the progress window's page and heading emptied, and
// the stored colour choice taken when there is one.
void printer_choice_activate();
// PRINT: a paper print; the colour choice is stored when the general data folder exists.
void printer_choice_print();
// CANCEL, Escape, or the dialog closed by other means: nothing is printed.
void printer_choice_cancel();
// SELECT: the printer set-up dialog; a choice becomes the program's printer and goes on as
// PRINT. False (and CANCEL) when the set-up was cancelled. With no printer installed it goes on
// as PRINT at once, so the job offers a PDF file.
bool printer_choice_select();
// EXCEL: asks for the workbook's folder and name with the job's heading (else the report's
// title), made fit for a file name, as the name; False (no export) when the user cancelled.
bool printer_choice_excel();
// HTML: prints on paper as PRINT does, without storing the colour choice.
void printer_choice_html();
// What choose_printer does once the dialog has closed: begins the paper job, or drops the
// printer's document for an export. True when an output was chosen.
bool finish_printer_choice();

// The values a print or export job sets as it pages: the page measures and the job's state (the
// printer choice's answer and the page framed last among them), the letter layout a letter
// loads (while it is in force a page header draws no page frame), the grid printer's line. Each
// job sets them afresh; they are taken as the printer choice opens and put back when the choice
// is cancelled and at each end of the job's report, so that the next report or window finds them
// as they were before the job.
const QStringList& print_job_value_names();
void keep_print_job_values();
void put_back_print_job_values();
// Nothing kept (tests, between runs).
void forget_print_job_values();

// The printer a job goes to, as the printer choice and the progress window name it: its device
// name, or, with no printer installed (the device has no name), a PDF file, which the job then
// offers. The tip of the choice's print buttons names it too.
QString printer_shown(bool afrikaans);
QString print_to_tip(bool afrikaans);

// Makes the device of a printer chosen by name; tests put a recording device in its place.
using printer_device_maker = std::shared_ptr<print_device> (*)(const QString& printer_name);
void set_printer_device_maker(printer_device_maker maker);
// Whether the host has a printer installed; tests say so themselves.
using printer_presence = bool (*)();
void set_printer_presence(printer_presence presence);

} // namespace tavro
