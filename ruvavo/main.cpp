// TAVRO-RUVAVO: browse and print the school's learner, staff and time-table data.
#include "common/printing/wys_druk_vordering.h"
#include "common/services/language.h"
#include "common/windows/keyboard_focus.h"
#include "platform/printer/print_font.h"
#include "platform/suite_path.h"
#include "platform/windows/widget_dialogs.h"
#include "ruvavo/attendance/sk122_d4_prg.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_printouts/detail_report_driver.h"
#include "ruvavo/learner_printouts/learner_profile_driver.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_detail_pages.h"
#include "ruvavo/timetables/sk125_rooster.h"
#include "ruvavo/timetables/sk622_prg.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVRO-RUVAVO"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRO_RUVAVO_VERSION));
    tavro::init_suite_paths(QCoreApplication::applicationFilePath());
    tavro::install_widget_dialogs([] { return tavro::ui_language_afrikaans; });
    tavro::substitute_windows_faces();
    tavro::install_keyboard_focus();
    tavro::install_staff_browser();
    tavro::install_print_progress_window();
    tavro::install_staff_general_details();
    tavro::install_staff_detail_pages();
    tavro::install_staff_attendance_register();
    tavro::install_attendance_report_form();
    tavro::install_learner_profiles();
    tavro::install_leaver_documents();
    tavro::install_detail_reports();
    tavro::install_staff_time_table();
    tavro::install_learner_time_tables();
    tavro::install_class_list_form();
    tavro::install_mark_lists_form();

    tavro::sk91_prg::attach_to_main_menu();
    tavro::sk127_prg::attach_to_learner_browser();
    tavro::gemiddeldes_verander_prg::attach_to_grade_year_chooser();

    tavro::startup frame;
    frame.show();
    frame.Form_Load();
    return app.exec();
}
