/*
 * Lets the user pick one of five remarks, edit it as rich text and store it again. The page has
 * two stages: the option frame stands in front of a disabled editor until oor_ok_Click loads the
 * chosen remark, and then the editor takes over. What was loaded is kept in two forms, the stored
 * text for the save and the editor's own RTF for telling whether anything changed. Both ways of
 * closing, teks_ok_Click and reject, rest on that second comparison.
 */
#include "ruvavo/learner_browser/sk91_opmerkings.h"

#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/rich_text_tools.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/learner_remarks.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>

namespace tavro {

namespace {

struct option_caption {
    const char* afrikaans;
    const char* english;
};

// The place in this table plus one is the option number that goes on to the reading and writing of
// the remark, so moving a row here alone would put its caption over another remark.
constexpr std::array<option_caption, 5> option_captions = {{
    {"LEERDER - ALGEMEEN", "LEARNER - GENERAL"},
    {"LEERDER - OUERBETROKKENHEID", "LEARNER - PARENT INVOLVEMENT"},
    {"LEERDER - ONDERSTEUNING", "LEARNER - SUPPORT"},
    {"LEERDER - MEDIES", "LEARNER - MEDICAL"},
    {"GESIN - ALGEMEEN", "FAMILY - GENERAL"},
}};

} // namespace

sk91_opmerkings::sk91_opmerkings(data_control& ppl_dta, QWidget* parent) : QDialog(parent), m_ppl_dta(ppl_dta)
{
    setObjectName(QStringLiteral("sk91_opmerkings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips_to_size(this, 9600, 6600));

    teks_raam = new QFrame(this);
    teks_raam->setObjectName(QStringLiteral("teks_raam"));
    teks_raam->setGeometry(rect());
    const int side = 34;
    int y = 6;
    // y is carried from call to call, so the order of the calls is the order down the column. Each
    // button takes 36 pixels: the first four stand at 6, 42, 78 and 114, and teks_links, with its
    // gap of 10, at 160.
    const auto tool = [this, side, &y](const QString& name, QStyle::StandardPixmap picture, bool gap_before) {
        if (gap_before)
            y += 10;
        QPushButton* b = make_picture_button(teks_raam, name, picture);
        b->setGeometry(6, y, side, side);
        y += side + 2;
        return b;
    };
    rtf_font = tool(QStringLiteral("rtf_font"), QStyle::SP_FileDialogDetailedView, false);
    rtf_bold = tool(QStringLiteral("rtf_bold"), QStyle::SP_ArrowUp, false);
    rtf_underline = tool(QStringLiteral("rtf_underline"), QStyle::SP_ArrowDown, false);
    rtf_italics = tool(QStringLiteral("rtf_italics"), QStyle::SP_ArrowRight, false);
    teks_links = tool(QStringLiteral("teks_links"), QStyle::SP_MediaSeekBackward, true);
    teks_middel = tool(QStringLiteral("teks_middel"), QStyle::SP_MediaPause, false);
    teks_regs = tool(QStringLiteral("teks_regs"), QStyle::SP_MediaSeekForward, false);
    teks_bullet = tool(QStringLiteral("teks_bullet"), QStyle::SP_FileDialogListView, true);
    teks_datum = tool(QStringLiteral("teks_datum"), QStyle::SP_FileDialogInfoView, false);
    teks_ok = tool(QStringLiteral("teks_ok"), QStyle::SP_DialogOkButton, true);
    teks_area = new QTextEdit(teks_raam);
    teks_area->setObjectName(QStringLiteral("teks_area"));
    teks_area->setGeometry(side + 14, 6, width() - side - 20, height() - 12);

    // Made after teks_raam under the same parent, so it is stacked in front of the editor.
    opmerkings_opsie_raam = new QFrame(this);
    opmerkings_opsie_raam->setObjectName(QStringLiteral("opmerkings_opsie_raam"));
    opmerkings_opsie_raam->setFrameShape(QFrame::Box);
    opmerkings_opsie_raam->setAutoFillBackground(true);
    const int frame_width = 300;
    opmerkings_opsie_raam->setGeometry((width() - frame_width) / 2, 40, frame_width, 230);
    int oy = 10;
    for (int i = 1; i <= 5; ++i) {
        if (i == 5)
            oy += 14; // the separator between the learner's and the family's remarks
        oor_opsie[i] = new QRadioButton(opmerkings_opsie_raam);
        oor_opsie[i]->setObjectName(QStringLiteral("oor_opsie_%1").arg(i));
        oor_opsie[i]->setGeometry(14, oy, frame_width - 28, 24);
        oy += 28;
    }
    // One option is checked from the start, so chosen_option finds a choice even when the user
    // presses Enter at once.
    oor_opsie[1]->setChecked(true);
    oor_ok = make_picture_button(opmerkings_opsie_raam, QStringLiteral("oor_ok"), QStyle::SP_DialogOkButton);
    oor_ok->setGeometry(frame_width - 50, oy + 6, 40, 36);
    // Enter on the options loads the remark chosen.
    oor_ok->setDefault(true);
    // Must come after the tool buttons are made, as it reaches them through tools().
    set_editor_enabled(false);
    oor_opsie[1]->setFocus(Qt::OtherFocusReason);

    connect(oor_ok, &QPushButton::clicked, this, &sk91_opmerkings::oor_ok_Click);
    connect(teks_ok, &QPushButton::clicked, this, &sk91_opmerkings::teks_ok_Click);
    connect_rich_text_tools(tools(), teks_area);
}

// The order follows the members of rich_text_buttons, where italics comes before underline; the
// column on the page has them the other way round.
rich_text_buttons sk91_opmerkings::tools() const
{
    return {rtf_font, rtf_bold, rtf_italics, rtf_underline, teks_links, teks_middel, teks_regs, teks_bullet, teks_datum};
}

void sk91_opmerkings::set_captions(bool afrikaans)
{
    set_rich_text_tool_tips(tools(), afrikaans);
    for (int i = 1; i <= 5; ++i) {
        const option_caption& c = option_captions[static_cast<std::size_t>(i - 1)];
        oor_opsie[i]->setText(QString::fromUtf8(afrikaans ? c.afrikaans : c.english));
    }
}

// Reads no remark: that waits for oor_ok_Click, when the option is known.
void sk91_opmerkings::Form_Load(const QString& heading)
{
    setWindowTitle(heading + QStringLiteral(" : ") +
                   in_language(QStringLiteral("OPMERKINGS"), QStringLiteral("REMARKS")));
    set_captions(ui_language_afrikaans);
}

void sk91_opmerkings::set_editor_enabled(bool enabled)
{
    teks_area->setEnabled(enabled);
    // teks_ok is left out on purpose of the list below, so the page can be closed before a remark
    // is loaded.
    const rich_text_buttons buttons = tools();
    for (QPushButton* tool : {buttons.font, buttons.bold, buttons.italics, buttons.underline, buttons.left,
                              buttons.centre, buttons.right, buttons.bullet, buttons.date})
        tool->setEnabled(enabled);
}

int sk91_opmerkings::chosen_option() const
{
    for (int i = 1; i <= 5; ++i) {
        if (oor_opsie[i]->isChecked())
            return i;
    }
    return 1;
}

void sk91_opmerkings::oor_ok_Click()
{
    const int option = chosen_option();
    QString remark;
    if (option == family_remark_option) {
        // The file found here is kept for the save in teks_ok_Click. With an empty path the method
        // ends before anything has changed: the options stay in front, m_loaded_option stays 0 and
        // another remark can be chosen.
        m_family_file = learner_family_remarks_file(m_ppl_dta);
        if (m_family_file.path.isEmpty())
            return;
        remark = read_family_remark(m_family_file.path);
    } else {
        remark = read_learner_remark(m_ppl_dta, option).value_or(QString());
    }
    m_opened_remark = remark;
    opmerkings_opsie_raam->hide();
    oor_ok->setDefault(false);
    set_editor_enabled(true);
    teks_area->clear();
    if (!remark.isEmpty())
        read_rtf_text(remark, *teks_area->document());
    // Taken from the editor and not from remark, because the RTF written here need not match the
    // stored text character for character; compared with the stored text, an untouched remark
    // could count as changed.
    m_loaded_text = write_rtf_text(*teks_area->document());
    m_loaded_option = option;
    teks_area->setFocus();
}

// Before a remark is loaded, and while it is as it was loaded, there is nothing to save: the
// page only closes. (Written again, an unchanged remark would take a new memo block.) A word
// typed and deleted again leaves the editor as loaded, though Qt calls it modified.
void sk91_opmerkings::teks_ok_Click()
{
    if (holds_unsaved_text()) {
        const QString remark = write_rtf_text(*teks_area->document());
        // The option saved to is the one kept at loading. m_opened_remark goes along so that the
        // write can compare it with what is stored now.
        const bool saved = m_loaded_option == family_remark_option
                               ? write_family_remark(m_family_file, remark, m_opened_remark)
                               : write_learner_remark(m_ppl_dta, m_loaded_option, remark, m_opened_remark);
        // Not saved (refused, or another workstation's remark kept): the page stays open with
        // the typed text.
        if (!saved)
            return;
    }
    accept();
}

// Compares the RTF of the whole document, so a change of formatting alone counts as unsaved too.
// While m_loaded_option is 0 the editor is not looked at.
bool sk91_opmerkings::holds_unsaved_text() const
{
    return m_loaded_option != 0 && write_rtf_text(*teks_area->document()) != m_loaded_text;
}

// On yes, teks_ok_Click closes the page through accept, which does not come back here, or leaves
// it open when the save fails. On no, the switch is left and the page closes without saving. Any
// other answer returns to the editor.
void sk91_opmerkings::reject()
{
    if (holds_unsaved_text()) {
        switch (ask_about_unsaved_remarks()) {
        case dialog_answer::yes:
            teks_ok_Click(); // closes once the remark is stored
            return;
        case dialog_answer::no:
            break;
        default:
            teks_area->setFocus();
            return;
        }
    }
    QDialog::reject();
}

void sk91_opmerkings::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Esc into reject and so ask about unsaved text; here Esc saves and closes
    // as teks_ok does.
    if (event->key() == Qt::Key_Escape) {
        teks_ok_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tavro
