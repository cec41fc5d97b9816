#include "backup/backup_splash.h"

#include "backup/backup_start.h"
#include "backup/startup.h"
#include "common/datafiles/stored_change.h"
#include "common/services/data_path_tool.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/setup_file.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/splash_face.h"
#include "platform/program_runner.h"
#include "platform/suite_path.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tavro::backup {

namespace {

const QColor skin_colour(255, 224, 192);

// setup.txt and language.txt hold a language the user chose together: both change, or neither.
void store_language(bool user_chose)
{
    stored_change change(QStringLiteral("DIE TAAL IS NIE GESTOOR NIE."),
                         QStringLiteral("THE LANGUAGE WAS NOT SAVED."));
    save_setup_file(ui_language_afrikaans);
    if (user_chose)
        save_language_flag(ui_language_afrikaans);
    change.finish();
}

} // namespace

backup_splash::backup_splash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backup_splash"));
    setFixedSize(twips_to_size(this, 7545, 4230));

    make_splash_face(this, {lblBrand, lblProductName, lblSlogan, lblVersion, chk_lang, Timer1});

    connect(Timer1, &QTimer::timeout, this, &backup_splash::Timer1_Timer);
    connect(chk_lang[1], &QPushButton::clicked, this, [this] { chk_lang_Click(1); });
    connect(chk_lang[2], &QPushButton::clicked, this, [this] { chk_lang_Click(2); });
}

void backup_splash::paintEvent(QPaintEvent*)
{
    paint_splash_skin(this, skin_colour);
}

void backup_splash::Form_Load()
{
    m_loading = true;
    shade_colour = {255, 192, 158};
    show_splash_now(this);

    take_backup_program_folders();
    refuse_second_copy();
    take_stored_language();

    // A data root that cannot be found hands over to QUORIN-LINK and reads everything again.
    for (int pass = 0;; ++pass) {
        find_paths_and_drives();
        show_language();
        if (make_general_year_folder())
            break;
        if (pass + 1 >= data_path_passes || !start_data_path_tool(data_folders_mode::backup))
            end_program(0);
    }

    data_drive = drive_part(program_folder);
    build_version_text();
    lblVersion->setText(program_version_text);
    lblProductName->setText(QStringLiteral("TAVRO-BACKUP"));
    read_backup_learner_path();

    Timer1->stop();
    read_backup_setup_file();
    show_language();
    Timer1->start();
    m_loading = false;
}

void backup_splash::show_language()
{
    chk_lang[1]->setChecked(ui_language_afrikaans);
    chk_lang[2]->setChecked(!ui_language_afrikaans);
}

void backup_splash::Timer1_Timer()
{
    // A tick while a message of the load is still open waits for the load to finish.
    if (m_loading) {
        Timer1->start();
        return;
    }
    if (m_handed_over)
        return;
    load_setup_file();
    // The timer, not the user, chose: the language file keeps only a language a user clicked,
    // which the next start offers first.
    store_language(false);
    show_language();
    hand_over();
}

void backup_splash::chk_lang_Click(int index)
{
    Timer1->stop();
    if (m_handed_over || m_loading) {
        show_language();
        return;
    }
    ui_language_afrikaans = index == 1;
    show_language();
    store_language(true);
    hand_over();
}

void backup_splash::hand_over()
{
    m_handed_over = true;
    Timer1->stop();
    unload_self(this);
    if (startup* frame = startup::instance())
        frame->show_main_window();
}

} // namespace tavro::backup
