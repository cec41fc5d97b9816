/*
 * Gathers the start-up wiring of the separate window modules into one call, so that each caller
 * gets the same set of windows. Nothing is kept here and nothing is returned: each install
 * function does its own module's wiring, and a module whose call is left out of the list is not
 * wired from here.
 */
#include "ruvavo/program_windows.h"

#include "common/printing/wys_druk_vordering.h"
#include "common/windows/loaded_windows.h"
#include "ruvavo/attendance/sk122_d4_prg.h"
#include "ruvavo/attendance/sk417_prg.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/learner_printouts/detail_report_driver.h"
#include "ruvavo/learner_printouts/learner_profile_driver.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"
#include "ruvavo/marks_sheet/sk127_prg.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_detail_pages.h"
#include "ruvavo/timetables/sk125_rooster.h"
#include "ruvavo/timetables/sk622_prg.h"

namespace tavro {

void install_ruvavo_windows()
{
    install_window_list();
    install_staff_browser();
    install_print_progress_window();
    install_staff_general_details();
    install_staff_detail_pages();
    install_staff_attendance_register();
    install_attendance_report_form();
    install_learner_profiles();
    install_leaver_documents();
    install_detail_reports();
    install_staff_time_table();
    install_learner_time_tables();
    install_class_list_form();
    install_mark_lists_form();

    // These three are called on the window classes themselves and hook them into the main menu,
    // the learner browser and the grade and year chooser.
    sk91_prg::attach_to_main_menu();
    sk127_prg::attach_to_learner_browser();
    gemiddeldes_verander_prg::attach_to_grade_year_chooser();
}

} // namespace tavro
