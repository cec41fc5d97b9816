/*
 * Gives each printing test the same starting globals, and lets a test swap the usual recording
 * printer for one with a 132 by 66 page, which recording() then reads instead.
 */
#include "tests/printing/print_test.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/suite_path.h"

namespace tavro::test {

void print_test::SetUp()
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    set_fixed_today(QDate(2024, 3, 5));
    set_fixed_time(QTime(14, 30, 15));
    ui_language_afrikaans = false;
    school_name = QStringLiteral("HOËRSKOOL KORVANDIS");
    school_number = QStringLiteral("123456789");
    windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
}

void print_test::use_66_line_page()
{
    page_geometry g;
    // At 1440 twips to the inch both sides come to 15840, which is 11 inches: columns of 120 twips
    // and lines of 240.
    g.paper_width = g.printable_width = 132 * 120;
    g.paper_height = g.printable_height = 66 * 240;
    device_66 = std::make_shared<recording_device>(g);
    p.set_device(device_66);
}

QString print_test::recording() const
{
    return device_66 ? device_66->text() : printed().text();
}

} // namespace tavro::test
