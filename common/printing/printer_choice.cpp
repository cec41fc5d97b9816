/*
 * Carries out the answers of the printer choice and turns them into a job. The actions leave their
 * outcome in print_go_flag and export_to_excel, and finish_printer_choice reads the two
 * afterwards: the first begins a paper job, the second drops the printer's document for an export,
 * and neither means that nothing was chosen. The colour choice is read when the dialog becomes
 * active and stored on PRINT. A snapshot of the job's values, taken before the job changes them,
 * lets them be put back after it.
 */
#include "common/printing/printer_choice.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/rotated_headings.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dialogs.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"

namespace tavro {

namespace {

std::shared_ptr<print_device> system_printer_named(const QString& printer_name)
{
    return std::make_shared<system_printer_device>(printer_name);
}

bool host_printer_installed()
{
    return system_printer_device::printer_installed();
}

// Neither pointer is ever null, since the setters put the host's routine back when they are given
// null; the calls below therefore need no check.
printer_device_maker device_maker = &system_printer_named;
printer_presence printer_present = &host_printer_installed;

} // namespace

std::optional<bool> stored_colour_printing()
{
    if (general_data_path.isEmpty() || !file_exists(colour_printer_file()))
        return std::nullopt;
    const auto bytes = read_file(colour_printer_file());
    if (!bytes)
        return std::nullopt;
    settings_reader reader(*bytes);
    if (reader.at_end())
        return std::nullopt;
    // A number reads as a flag too; any other text is a damaged file.
    const value stored = reader.next();
    if (stored.is_flag())
        return stored.flag();
    // A stored 1 or -1 reads as colour and 0 as none, but a "1" stored as text is no choice.
    if (const auto number = stored.number(); number && !stored.is_text())
        return *number != 0;
    return std::nullopt;
}

bool store_colour_printing()
{
    settings_writer writer;
    writer.write_record({value(colour_printing)});
    const QString path = colour_printer_file();
    // A file that holds no readable choice may be another program's: it is kept aside before
    // the choice takes its place, as a repair on reading.
    if (file_length(path) > 0 && !stored_colour_printing()) {
        // Judged again under the hold: two workstations printing at once over one damaged file
        // keep it aside once, the second storing over the choice it then finds.
        const conversion_hold hold(path, hold_for::repair);
        // With the hold busy the file is left as it is and the choice stays unstored.
        if (hold.busy())
            return false;
        if (file_length(path) <= 0 || stored_colour_printing())
            return write_file(path, writer.bytes());
        repair_on_reading repair(path);
        repair.before_store(QStringLiteral("DIE KLEURDRUK-KEUSE IS NIE GESTOOR NIE"),
                            QStringLiteral("THE COLOUR PRINTING CHOICE IS NOT STORED"));
        // The write below replaces the old contents, so without a copy of them nothing is written.
        if (!repair.copy_aside())
            return false;
        const bool stored = repair.written(write_file(path, writer.bytes()),
                                           QStringLiteral("KLEURDRUK-KEUSE GESTOOR"),
                                           QStringLiteral("COLOUR PRINTING CHOICE STORED"));
        repair.finish(QStringLiteral("DIT HET GEEN LEESBARE KEUSE GEHOU NIE, EN HOU NOU DIE KEUSE VAN HIERDIE DRUKTAAK"),
                      QStringLiteral("IT HELD NO READABLE CHOICE, AND NOW HOLDS THE CHOICE OF THIS PRINT JOB"));
        return stored;
    }
    return write_file(path, writer.bytes());
}

void printer_choice_activate()
{
    export_to_excel = false;
    set_print_progress_page(QStringLiteral("0"));
    set_print_progress_heading(QString());
    // With no readable choice colour_printing keeps the value it already had.
    if (const auto stored = stored_colour_printing())
        colour_printing = *stored;
}

void printer_choice_print()
{
    // Set before the folder is looked at: without a general data folder this routine stops early,
    // yet finish_printer_choice still finds a paper print chosen and begins the job.
    print_go_flag = true;
    if (general_data_path.isEmpty() || !folder_exists(general_data_path))
        return;
    // The outcome is not looked at, so a choice that could not be stored does not hold up the
    // printing.
    store_colour_printing();
    // This document is begun and ended with nothing drawn on it; finish_printer_choice begins the
    // one for the report.
    begin_print_job();
    printer& p = current_printer();
    p.move_to(0, 0);
    p.end_doc();
}

void printer_choice_cancel()
{
    print_go_flag = false;
    current_printer().kill_doc();
}

bool printer_choice_select()
{
    printer& p = current_printer();
    // Without a printer there is none to choose: the job goes on as PRINT, which offers a PDF
    // file in its place.
    if (!printer_present()) {
        printer_choice_print();
        return true;
    }
    const auto chosen = printer_dialog(
        in_language(QStringLiteral("Kies 'n ander drukker"), QStringLiteral("Select a different printer")),
        {p.device_name(), p.copies()});
    // A blank printer name counts as a cancelled dialog, so the device in use stays in place.
    if (!chosen || chosen->printer_name.trimmed().isEmpty()) {
        printer_choice_cancel();
        return false;
    }
    // The open document belongs to the old device and has to be dropped before the device is
    // changed. The copies are set afterwards, so that they go to the new one.
    p.kill_doc();
    p.set_device(device_maker(chosen->printer_name));
    p.set_copies(chosen->copies);
    printer_choice_print();
    return true;
}

bool printer_choice_excel()
{
    // finish_printer_choice tests this flag first, so one left over from an earlier print would
    // start a paper job in place of the export.
    print_go_flag = false;
    current_printer().end_doc();
    export_to_excel = true;
    // The export flag is already set while the folder and name are asked for; a cancel takes it
    // back, and with both flags False no output counts as chosen.
    if (!start_excel_export()) {
        export_to_excel = false;
        return false;
    }
    return true;
}

void printer_choice_html()
{
    print_go_flag = true;
}

bool finish_printer_choice()
{
    if (print_go_flag) {
        begin_print_job();
        set_print_progress_page(QStringLiteral("0"));
        free_heading_pictures();
        print_job_state[0] = -1;
        return true;
    }
    if (export_to_excel) {
        current_printer().kill_doc();
        return true;
    }
    return false;
}

const QStringList& print_job_value_names()
{
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList names = {
        QStringLiteral("print_job_state"),
        QStringLiteral("print_go_flag"),
        QStringLiteral("print_frame_page"),
        QStringLiteral("print_font_size"),
        QStringLiteral("print_page_width"),
        QStringLiteral("print_page_columns"),
        QStringLiteral("print_bottom_line"),
        QStringLiteral("print_header_bottom"),
        QStringLiteral("text_y"),
        QStringLiteral("letterhead_loaded"),
        QStringLiteral("letter_kind"),
        QStringLiteral("letter_name_line"),
        QStringLiteral("letter_address_block"),
        QStringLiteral("letter_crests"),
        QStringLiteral("letter_crest_position"),
        QStringLiteral("letter_crest_size"),
        QStringLiteral("letter_top"),
        QStringLiteral("letter_bottom"),
        QStringLiteral("letter_left"),
        QStringLiteral("letter_right"),
        QStringLiteral("letter_name_font"),
        QStringLiteral("letter_address_font"),
    };
    return names;
}

namespace {

// Kept until the next printer choice: a report that ends one document a class puts them back
// at each end.
std::unique_ptr<program_values_snapshot> job_values;

} // namespace

void keep_print_job_values()
{
    // Replaces an earlier snapshot, so a call in the middle of a job would keep the job's own
    // values as the ones to return to.
    job_values = std::make_unique<program_values_snapshot>(print_job_value_names());
}

void put_back_print_job_values()
{
    // The snapshot stays after use: a report that ends three documents puts the same values back
    // three times. With nothing kept the call changes nothing.
    if (job_values)
        job_values->put_back();
}

void forget_print_job_values()
{
    job_values.reset();
}

void set_printer_device_maker(printer_device_maker maker)
{
    device_maker = maker ? maker : &system_printer_named;
}

void set_printer_presence(printer_presence presence)
{
    printer_present = presence ? presence : &host_printer_installed;
}

QString printer_shown(bool afrikaans)
{
    const QString device = current_printer().device_name();
    if (!device.trimmed().isEmpty())
        return device;
    return afrikaans ? QStringLiteral("GEEN DRUKKER NIE: PDF-LÊER") : QStringLiteral("NO PRINTER: PDF FILE");
}

QString print_to_tip(bool afrikaans)
{
    const QString device = current_printer().device_name();
    if (device.trimmed().isEmpty())
        return afrikaans ? QStringLiteral(" Druk na 'n PDF-lêer ") : QStringLiteral(" Print to a PDF file ");
    return (afrikaans ? QStringLiteral(" Druk na ") : QStringLiteral(" Print to ")) + device;
}

} // namespace tavro
