/*
 * Builds the start-up splash and takes the program from launch to its main menu. The constructor
 * lays out the face and connects the timer and the two language buttons; Form_Load must then be
 * called separately, runs the checks and starts Timer1. The timer's tick and a language click both
 * end in chk_lang_Click, which settles the language and the school and calls hand_over. m_loading
 * holds that step back while the load runs, and m_handed_over keeps it from opening a second menu.
 */
#include "ruvavo/shell/ruvavo_splash.h"

#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/record_locks.h"
#include "common/services/setup_file.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/splash_face.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/splash_steps.h"
#include "ruvavo/shell/startup.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace tavro {

namespace {

// Light red, orange, yellow, green, cyan, blue and pink.
constexpr std::array<unsigned int, 7> skin_colours = {0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0,
                                                      0xFFFFC0, 0xFFC0C0, 0xFFC0FF};

} // namespace

ruvavo_splash::ruvavo_splash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ruvavo_splash"));
    setFixedSize(twips_to_size(this, 7545, 4230));
    skin_colour = bgr_colour(skin_colours[0]);

    // The widget members are null until this call has filled them, so the connections below must
    // come after it.
    make_splash_face(this, {lblBrand, lblProductName, lblSlogan, lblVersion, chk_lang, Timer1});
    // The handler returns false, so each key still reaches its control; the press only restarts
    // the idle count.
    new key_preview(this, [](QKeyEvent*) {
        reset_idle_clock();
        return false;
    });

    connect(Timer1, &QTimer::timeout, this, &ruvavo_splash::Timer1_Timer);
    connect(chk_lang[1], &QPushButton::clicked, this, [this] { chk_lang_Click(1); });
    connect(chk_lang[2], &QPushButton::clicked, this, [this] { chk_lang_Click(2); });
}

void ruvavo_splash::paintEvent(QPaintEvent*)
{
    paint_splash_skin(this, skin_colour, 15);
}

void ruvavo_splash::Form_Load()
{
    // A message box opened by a check below runs its own event loop, so a click can arrive in
    // mid-load; the flag makes chk_lang_Click turn it away.
    m_loading = true;
    show_splash_now(this);

    skin_colour = bgr_colour(skin_colours[QRandomGenerator::global()->bounded(int(skin_colours.size()))]);
    shade_colour = {255, 192, 158};
    round_splash_corners(this);
    grid_shade_colour = 0xE0E0E0;
    grid_pick_colour = 0x80FF80;

    take_program_folders();
    take_stored_language();
    refuse_second_copy(startup::frame_caption());

    lblVersion->setText(version_text());
    // Reports print the version their program shows here.
    program_version_text = version_text();
    lblProductName->setText(QStringLiteral("TAVRO-RUVAVO"));
    Timer1->stop();

    check_data_folders();
    // Only now is this the one running copy, and the data paths are known.
    release_locks_of_earlier_runs();
    Timer1->start();
    check_school_record_present();
    hide_admin_menu = true;
    ruvavo_mode_flag = true;
    direct_timetable_flag = true;
    show_chooser_utilities = true;
    load_setup_file();
    m_loading = false;
}

void ruvavo_splash::Timer1_Timer()
{
    // A tick while a message of the load is still open waits for the load to finish.
    if (m_loading) {
        Timer1->start();
        return;
    }
    load_setup_file();
    save_setup_file(ui_language_afrikaans);
    chk_lang_Click(ui_language_afrikaans ? 1 : 2);
}

void ruvavo_splash::chk_lang_Click(int index)
{
    // The timer's step runs once; after a failed school-file test only a click repeats it.
    Timer1->stop();
    if (m_handed_over || m_loading)
        return;
    ui_language_afrikaans = index == 1;
    // The two buttons work as a pair: index 1 clears button 2 and checks button 1. The index must
    // be 1 or 2, as entry 0 is a null pointer.
    chk_lang[index == 1 ? 2 : 1]->setChecked(false);
    chk_lang[static_cast<std::size_t>(index)]->setChecked(true);

    if (!school_record_present()) {
        message_box(QStringLiteral("No 'SKL_DTA_RANDOM.TXT' found on ") + school_record_folder +
                    QStringLiteral(" ... Try again"));
        return;
    }
    take_school_for_start();
    hand_over();
}

void ruvavo_splash::hand_over()
{
    // Set before the splash is unloaded, as nothing after unload_self touches a member of it.
    m_handed_over = true;
    unload_self(this);
    if (startup* frame = startup::instance()) {
        frame->show_main_menu();
    } else {
        // Without a frame the menu is a window of its own that frees itself when closed. It is
        // loaded before it is shown, so it first appears filled.
        auto* menu = new sk9_mnu;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->Form_Load();
        menu->show();
    }
}

} // namespace tavro
