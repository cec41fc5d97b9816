/*
 * Prints the data paths a workstation's window shows, one row for each caption handed in. A fixed
 * table supplies the row names in both languages and the folder hints, with the current year
 * worked in, and the loop joins table and captions by index. The page header comes first and
 * end_report last.
 */
#include "setup/data_path_print.h"

#include "common/printing/end_report.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/services/language.h"
#include "common/services/window_helpers.h"
#include "platform/clock.h"
#include "platform/printer/printer.h"

namespace tavro::setup {

namespace {

constexpr int name_column = 2;
constexpr int hint_column = 25;
constexpr int caption_column = 50;
constexpr double row_step = 2;

} // namespace

void print_data_path_report(const data_path_captions& captions)
{
    const QString year = QString::number(today().year());
    // Must keep the order of data_path_captions, since both are read with the same index; a row
    // moved here alone would print a path under the wrong name.
    const struct {
        const char* afrikaans;
        const char* english;
        QString hint;
    } rows[] = {
        {"LEERDERS/GESINNE", "LEARNERS/FAMILIES", QStringLiteral("(KORVANDIS/ADMIN)")},
        {"FINANSIES", "FINANCIAL", QStringLiteral("(KORVANDIS/FUNDS)")},
        {"PERSONEEL", "STAFF", QStringLiteral("(KORVANDIS/STAFF/P") + year + u')'},
        {"ROOSTER", "TIME TABLE", QStringLiteral("(KORVANDIS/ROSTR/R") + year + u')'},
        {"ALGEMEEN", "GENERAL", QStringLiteral("(KORVANDIS/GENERAL/G") + year + u')'},
    };

    print_job_state[0] = -1;
    report_title = in_language(QStringLiteral("NETWERK DATAPAD INSTELLING VIR REKENAAR "),
                               QStringLiteral("NETWORK DATA PATH SETTINGS FOR COMPUTER ")) +
                   windows_user_name();
    QString title = report_title;
    print_page_header(title);

    printer& p = current_printer();
    p.set_font_size(10);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        p.tab(name_column);
        p.print(in_language(QLatin1String(rows[i].afrikaans), QLatin1String(rows[i].english)), false);
        // The hint is printed smaller, so the size goes back to 10 before the caption. Bold is
        // switched off again for the next row's name.
        p.set_font_size(8);
        p.tab(hint_column);
        p.print(rows[i].hint, false);
        p.set_font_size(10);
        p.set_bold(true);
        p.tab(caption_column);
        p.print(captions[i]);
        p.set_bold(false);
        p.set_current_y(p.current_y() + row_step);
    }
    p.set_current_y(p.current_y() + row_step);
    p.set_font_size(10);
    end_report();
}

} // namespace tavro::setup
