/*
 * Runs the options dialog of the reference letter: leaving date, letterhead, quality, attendance,
 * remarks and three check boxes. The constructor builds the controls, and Form_Load then fills the
 * captions, the word list and the saved options. The quality words come from a file in the general
 * data folder, which is made with default words when it is missing. A click in the quality box
 * opens the word list over the boxes, and the word goes into box 3 either from the list or through
 * OK. The letter later reads the boxes through field.
 */
#include "ruvavo/leaver_documents/sk125_d1_opsie4.h"

#include "common/datafiles/write_failures.h"
#include "common/printing/letterhead_settings.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/form_options.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace tavro {

namespace {

// The default quality words; the interface's language first.
const char* const afrikaans_words[] = {"UITSTEKEND", "BAIE GOED", "GOED", "REDELIK"};
// Both tables must hold the four words that default_words_file counts on.
const char* const english_words[] = {"IMMACULATE", "VERY GOOD", "GOOD", "FAIR"};

// Writes eight records of "W" and a word, four for each language, with the interface's language at
// the top of the list.
QByteArray default_words_file(bool afrikaans)
{
    settings_writer writer;
    // Inside the braces the tables become plain pointers and lose their length, so the inner
    // loop's 4 has to be kept in step with them by hand.
    for (const auto* words :
         afrikaans ? std::array{afrikaans_words, english_words} : std::array{english_words, afrikaans_words})
        for (int i = 0; i < 4; ++i)
            writer.write_record({QStringLiteral("W"), QString::fromLatin1(words[i])});
    return writer.bytes();
}

} // namespace

sk125_d1_opsie4::sk125_d1_opsie4(QWidget* owner)
    : leaver_options_dialog(QStringLiteral("sk125_d1_opsie4"), QStringLiteral("getuigskrif_raam"),
                            QStringLiteral("gr_ok"), 9885, 5550, owner)
{
    // gr_ok is another name for the base dialog's OK button, not a second button.
    gr_ok = ok_button;
    const QString array = QStringLiteral("gr_data");
    // The boxes are numbered from 1, as their captions are. Boxes 1 and 2 are line boxes, and the
    // casts to QLineEdit in Form_Load and box_clicked depend on that; 3 and 4 are text boxes.
    gr_teks[1] = make_caption(QStringLiteral("gr_teks"), 1, 240, 300, 2800);
    gr_data[1] = make_line_box(array, 1, 3120, 255, 1215, 0xC0E0FF);
    gr_teks[2] = make_caption(QStringLiteral("gr_teks"), 2, 240, 600, 2800);
    gr_data[2] = make_line_box(array, 2, 3120, 600, 1575, 0xC0E0FF);
    gr_teks[3] = make_caption(QStringLiteral("gr_teks"), 3, 240, 1320, 2800);
    gr_data[3] = make_text_box(array, 3, 3120, 1320, 5655, 525, 0xC0FFFF);
    gr_teks[4] = make_caption(QStringLiteral("gr_teks"), 4, 240, 1920, 2800);
    gr_data[4] = make_text_box(array, 4, 3120, 1920, 5655, 495, 0xC0FFFF);
    gr_teks[5] = make_caption(QStringLiteral("gr_teks"), 5, 240, 2520, 2800);
    gs_opmerkings = new QTextEdit(raam);
    gs_opmerkings->setObjectName(QStringLiteral("gs_opmerkings"));
    gs_opmerkings->setGeometry(twips_rect(this, 3120, 2520, 5655, 1455));

    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    const std::pair<QCheckBox**, const char*> boxes[] = {
        {&druk_vakke, "druk_vakke"}, {&druk_huidig, "druk_huidig"}, {&druk_buitemuurs, "druk_buitemuurs"}};
    // The three boxes stand 360 twips apart, at 240, 600 and 960.
    int top = 240;
    for (const auto& [box, name] : boxes) {
        *box = new QCheckBox(raam);
        (*box)->setObjectName(QLatin1String(name));
        (*box)->setGeometry(twips_rect(this, 4920, top, 3855, 210));
        (*box)->setFont(arial);
        set_text_colour(*box, bgr_colour(0xC00000));
        (*box)->setLayoutDirection(Qt::RightToLeft);
        top += 360;
    }

    // The word list is one hidden panel with an edit line and the list. Moving through the list
    // copies the current word into the line, where it can still be changed before OK takes it.
    skoolbesoek_lys = new QWidget(raam);
    skoolbesoek_lys->setObjectName(QStringLiteral("skoolbesoek_lys"));
    skoolbesoek_teks = new QLineEdit(skoolbesoek_lys);
    skoolbesoek_teks->setObjectName(QStringLiteral("skoolbesoek_teks"));
    skoolbesoek_teks->installEventFilter(this);
    skoolbesoek_woorde = new QListWidget(skoolbesoek_lys);
    skoolbesoek_woorde->setObjectName(QStringLiteral("skoolbesoek_woorde"));
    skoolbesoek_lys->setFont(point_font(QStringLiteral("Arial"), 9));
    skoolbesoek_lys->hide();
    connect(skoolbesoek_woorde, &QListWidget::currentTextChanged, skoolbesoek_teks, &QLineEdit::setText);
    // Entering a word in the list takes it at once, without the OK button.
    act_on_entry(skoolbesoek_woorde, [this](const QModelIndex&) { take_current_word(); });
    place_ok(8400, 4200);
}

void sk125_d1_opsie4::set_captions(bool afrikaans)
{
    const auto text = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    setWindowTitle(text("GETUIGSKRIF OPSIES", "REFERENCE OPTIONS"));
    gr_teks[1]->setText(text("DATUM VAN SKOOLVERLATING", "SCHOOL LEAVING DATE"));
    gr_teks[2]->setText(text("BRIEFHOOF", "LETTERHEAD"));
    gr_teks[3]->setText(text("GEHALTE VAN SKOOLWERK", "QUALITY OF SCHOOLWORK"));
    gr_teks[4]->setText(text("SKOOLBESOEK", "ATTENDANCE"));
    gr_teks[5]->setText(text("OPMERKINGS", "REMARKS"));
    druk_vakke->setText(text("DRUK VAKAANBIEDING", "PRINT SUBJECTS"));
    druk_huidig->setText(text("LEERDER STEEDS IN HIERDIE SKOOL", "LEARNER STILL IN THIS SCHOOL"));
    druk_buitemuurs->setText(text("DRUK BUITEMUURSE BESONDERHEDE", "PRINT EXTRA-MURAL DETAILS"));
}

// Empties the list before filling it again from the file. When the file can be neither made nor
// read, the list stays empty and the quality must be typed.
void sk125_d1_opsie4::load_quality_words()
{
    skoolbesoek_woorde->clear();
    skoolbesoek_teks->clear();
    const QString file = join_suite_path(general_data_path, QLatin1String(quality_words_file_name));
    // An existing file is only read; a missing one is made once with the default words.
    if (!file_exists(file) && !write_file(file, default_words_file(ui_language_afrikaans))) {
        // A missing general folder is not made here: the write fails and names why.
        message_box(with_write_failure_reason(in_language(QStringLiteral("'%1' KON NIE GESKEP WORD NIE IN %2"),
                                                          QStringLiteral("'%1' COULD NOT BE MADE IN %2"))
                                                  .arg(QLatin1String(quality_words_file_name), general_data_path)),
                    dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    // A file made just now is read back like an old one, so both take the same road into the list.
    const auto bytes = read_file(file);
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        const QString kind = reader.next_text();
        const QString word = reader.next_text();
        // The word is read before the kind is tested, so a pair of another kind is stepped over
        // whole and the next pass starts on a kind again.
        if (kind == u"W")
            skoolbesoek_woorde->addItem(word);
    }
}

void sk125_d1_opsie4::Form_Load()
{
    set_captions(ui_language_afrikaans);
    // The words must be in the list before its height is worked out from their number.
    load_quality_words();
    restore_options(static_cast<QLineEdit*>(gr_data[2]));
    const int words = skoolbesoek_woorde->count();
    // The eight default words give 8 * 225 + 345 = 2145 twips. Eleven words still fit with 2820;
    // from twelve on the height stays at 2880. An empty list gets 600.
    const double height = words > 0 ? std::min(words * 225.0 + 345, 2880.0) : 600;
    skoolbesoek_lys->setGeometry(twips_rect(this, 4080, 1320, 4695, height));
    // Turns 285 twips into pixels for the edit line; the list takes what is left of the panel
    // below it.
    const int line = twips_rect(this, 0, 0, 0, 285).height();
    skoolbesoek_teks->setGeometry(0, 0, skoolbesoek_lys->width(), line);
    skoolbesoek_woorde->setGeometry(0, line, skoolbesoek_lys->width(), skoolbesoek_lys->height() - line);
    ready_for_user();
}

// Valid numbers are 1 to 4, the boxes the constructor makes: leaving date, letterhead, quality and
// attendance. The remarks are rich text and are read from gs_opmerkings instead.
QString sk125_d1_opsie4::field(int i) const
{
    return box_text(gr_data.at(static_cast<std::size_t>(i)));
}

void sk125_d1_opsie4::set_field(int i, const QString& text)
{
    set_box_text(gr_data.at(static_cast<std::size_t>(i)), text);
}

bool sk125_d1_opsie4::word_list_open() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // dialog around it is not on the screen.
    return !skoolbesoek_lys->isHidden();
}

// Takes the list's current item, not what was typed in the edit line, and closes the panel in
// either case.
void sk125_d1_opsie4::take_current_word()
{
    // Without a current word the quality box keeps its text.
    if (QListWidgetItem* item = skoolbesoek_woorde->currentItem())
        set_field(3, item->text());
    skoolbesoek_lys->hide();
}

// Box 3 opens the word panel, raised because it covers the boxes below it. Clicks in boxes 1 and 4
// close it through take_current_word, and box 2 leaves it as it is.
void sk125_d1_opsie4::box_clicked(QWidget* box)
{
    if (box == gr_data[1]) {
        date_box_click(static_cast<QLineEdit*>(gr_data[1]));
        take_current_word();
    } else if (box == gr_data[2]) {
        letterhead_box_click(static_cast<QLineEdit*>(gr_data[2]));
    } else if (box == gr_data[3]) {
        skoolbesoek_lys->show();
        skoolbesoek_lys->raise();
    } else if (box == gr_data[4]) {
        take_current_word();
    }
}

// With the word panel open, OK only takes the text of its edit line, typed or picked, and the
// dialog stays. The next OK closes it, provided a letterhead is filled in; otherwise the message
// is shown and the dialog remains open.
void sk125_d1_opsie4::gr_ok_Click()
{
    // The letterhead and the options are stored on each OK, before it is known whether the dialog
    // will close.
    letterhead_name = field(2);
    save_options();
    if (word_list_open()) {
        set_field(3, skoolbesoek_teks->text());
        skoolbesoek_lys->hide();
        return;
    }
    if (!field(2).trimmed().isEmpty()) {
        // The dialog is hidden, not destroyed, so its boxes can still be read when the letter is
        // printed.
        hide();
        return;
    }
    message_box(in_language(QStringLiteral("VIR HIERDIE VERSLAG MOET 'N BRIEFHOOF GEBRUIK WORD ..."),
                            QStringLiteral("A LETTERHEAD MUST BE SELECTED FOR THIS REPORT ...")),
                dialog_buttons::ok, dialog_icon::critical);
}

} // namespace tavro
