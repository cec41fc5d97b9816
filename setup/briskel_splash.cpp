/*
 * Shows the opening window, takes the choice between Afrikaans and English, and passes control to
 * the startup window. The constructor only builds the controls; Form_Load must follow to show the
 * window, stop a second copy, fill the shared program values, read the stored language and start
 * the timer. A click, Esc, Enter and the timeout all end in chk_lang_Click, which saves the
 * language and calls hand_over, and m_handed_over lets that happen only once.
 */
#include "setup/briskel_splash.h"

#include "common/printing/print_state.h"
#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_folders.h"
#include "common/services/running_check.h"
#include "common/services/setup_file.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/splash_face.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"
#include "setup/startup.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace tavro::setup {

namespace {

// band_colour divides by this less 1, so it must stay at 2 or more.
constexpr int skin_bands = 100;

const std::array<QColor, 7> skin_colours = {
    QColor(255, 192, 192), QColor(255, 224, 192), QColor(255, 255, 192), QColor(192, 255, 192),
    QColor(192, 255, 255), QColor(192, 192, 255), QColor(255, 192, 255)};
const QColor skin_end_colour(64, 64, 64);

// Each of the major, minor and revision numbers without leading zeros.
QString version_text()
{
    // "3.07.0012" is shown as "Version 3.7.12" and "3.7" as "Version 3.7.0". A fourth number is
    // ignored, and a part that is not a number becomes 0.
    QStringList numbers = QCoreApplication::applicationVersion().split(u'.');
    while (numbers.size() < 3)
        numbers.append(QStringLiteral("0"));
    QStringList shown;
    for (qsizetype i = 0; i < 3; ++i)
        shown.append(QString::number(numbers[i].toInt()));
    return QStringLiteral("Version ") + shown.join(u'.');
}

QColor band_colour(const QColor& from, const QColor& to, int band)
{
    // Runs from 0 at the first band to 1 at the last, so both end colours are reached exactly. Red
    // from 255 to 64 gives 160 at band 49.
    const double f = double(band) / (skin_bands - 1);
    return QColor(int(from.red() + (to.red() - from.red()) * f),
                  int(from.green() + (to.green() - from.green()) * f),
                  int(from.blue() + (to.blue() - from.blue()) * f));
}

} // namespace

briskel_splash::briskel_splash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("briskel_splash"));
    setFixedSize(twips_to_size(this, 7545, 4320));
    // Gives a valid skin from the start; Form_Load replaces it with a random one.
    skin_colour = skin_colours[0];

    lblProductName = make_label(this, QStringLiteral("lblProductName"),
                                point_font(QStringLiteral("Arial"), 15.75, true), Qt::white, Qt::AlignCenter);
    lblProductName->setGeometry(0, height() / 4, width(), 36);
    lblVersion = make_label(this, QStringLiteral("lblVersion"), point_font(QStringLiteral("Arial"), 12, true),
                            QColor(255, 0, 0), Qt::AlignCenter);
    lblVersion->setGeometry(0, height() / 4 + 44, width(), 26);
    lblPlatforms = make_label(this, QStringLiteral("lblPlatforms"), point_font(QStringLiteral("Arial"), 8),
                              Qt::white, Qt::AlignCenter);
    lblPlatforms->setGeometry(0, height() - 30, width(), 20);
    lblPlatforms->setText(QStringLiteral("Windows 98/NT/ME/XP"));

    // The empty first caption is a filler, so that the button numbers match chk_lang_Click: 1
    // Afrikaans, 2 English.
    const QStringList captions = {QString(), QStringLiteral("&AFRIKAANS"), QStringLiteral("&ENGLISH")};
    for (int i : {1, 2}) {
        auto* button = new QPushButton(captions[i], this);
        set_array_element(button, QStringLiteral("chk_lang"), i);
        button->setFont(point_font(QStringLiteral("Arial"), 10, true));
        button->setStyleSheet(QStringLiteral("background-color: rgb(255, 224, 192);"));
        chk_lang[std::size_t(i)] = button;
    }
    place_language_buttons(this, chk_lang, height() - 90, 34);

    Timer1 = make_language_timer(this);

    connect(Timer1, &QTimer::timeout, this, &briskel_splash::Timer1_Timer);
    connect(chk_lang[1], &QPushButton::clicked, this, [this] { chk_lang_Click(1); });
    connect(chk_lang[2], &QPushButton::clicked, this, [this] { chk_lang_Click(2); });
}

void briskel_splash::paintEvent(QPaintEvent*)
{
    // The skin: bands from the start colour at the top to dark grey at the bottom.
    QPainter painter(this);
    for (int band = 0; band < skin_bands; ++band) {
        // The bottom of a band is worked out just as the top of the next, so rounding leaves no
        // gaps: at a height of 288 the first bands cover 0 to 2 and 2 to 5, and the last ends at
        // 288.
        const int top = height() * band / skin_bands;
        const int bottom = height() * (band + 1) / skin_bands;
        painter.fillRect(0, top, width(), bottom - top, band_colour(skin_colour, skin_end_colour, band));
    }
}

void briskel_splash::keyPressEvent(QKeyEvent* event)
{
    // AFRIKAANS is the cancel button and the stored language's button the default one.
    if (event->key() == Qt::Key_Escape) {
        // click() goes through the button's own signal, so the keys take the same path as the
        // mouse.
        chk_lang[1]->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A plain QWidget does not press a default button on Enter as a QDialog does, so it is
        // done here.
        chk_lang[ui_language_afrikaans ? 1 : 2]->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void briskel_splash::Form_Load()
{
    // bounded leaves out its upper limit, so the index stays within the array. The colour is
    // picked before the window is shown, so the first painting already uses it.
    skin_colour = skin_colours[std::size_t(QRandomGenerator::global()->bounded(int(skin_colours.size())))];
    shade_colour = {255, 192, 158};
    show_splash_now(this);
    round_splash_corners(this);

    // The language is not read yet: the message is always in English.
    if (find_window_by_title(QStringLiteral("QUORIN-LINK - KORVANDIS*")) != 0) {
        message_box(QStringLiteral("Already loaded - see TASK BAR ..."), dialog_buttons::ok,
                    dialog_icon::critical);
        end_program(0);
    }
    // Comes after the search for an open window, so a second copy ends without being registered.
    register_running_program(startup::frame_caption());

    find_program_folders();
    set_current_folder(program_folder);
    working_year = QString::number(today().year());

    lblVersion->setText(version_text());
    // Reports print the version their program shows here, and the system it runs on.
    program_version_text = version_text();
    windows_name = fix_number_separators();
    lblProductName->setText(QStringLiteral("QUORIN-LINK"));
    // Must come before the lines below, which choose the default button and the focus by the
    // stored language. The timer starts last, so its timeout uses that language too.
    load_setup_file();
    chk_lang[ui_language_afrikaans ? 1 : 2]->setDefault(true);
    chk_lang[ui_language_afrikaans ? 1 : 2]->setFocus();
    Timer1->start();
}

void briskel_splash::Timer1_Timer()
{
    chk_lang_Click(ui_language_afrikaans ? 1 : 2);
}

void briskel_splash::chk_lang_Click(int index)
{
    // Stopped first, so that a timeout cannot follow a click and choose again. The test after it
    // catches a second click that arrives before the window is deleted.
    Timer1->stop();
    if (m_handed_over)
        return;
    ui_language_afrikaans = index == 1;
    save_setup_file(ui_language_afrikaans);
    hand_over();
}

void briskel_splash::hand_over()
{
    // Set before anything else, so that a further click or timeout during the hand-over returns
    // early.
    m_handed_over = true;
    hide();
    if (QWidget* sub = parentWidget())
        sub->hide();
    // deleteLater waits for the event loop, so this object and its parent can still be used in the
    // lines below and in the click handler that led here.
    deleteLater();
    if (QWidget* sub = parentWidget())
        sub->deleteLater();
    // Comes once the splash is hidden; without a startup window no further window is opened here.
    if (startup* frame = startup::instance())
        frame->show_data_path_window();
}

} // namespace tavro::setup
