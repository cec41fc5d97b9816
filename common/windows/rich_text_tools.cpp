/*
 * Makes a row of push buttons act on a QTextEdit. One table ties each button to its picture and
 * its two tool tips, and both public set-up functions walk it; the tips are set apart from the
 * connections, so they can be changed again with the language. Each style click merges a format
 * holding just the properties it changes, leaving the rest of the text's look alone. The
 * connections use the editor as their context and end when it is destroyed.
 */
#include "common/windows/rich_text_tools.h"

#include "common/services/date_text.h"
#include "common/services/language.h"
#include "common/windows/tool_pictures.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/value.h"

#include <QColor>
#include <QIcon>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

namespace tavro {

namespace {

// The font dialog keeps the values of its previous use, not the selection's.
font_choice& last_font()
{
    // One choice for the whole program, shared by all editors.
    static font_choice font;
    return font;
}

void connect_style(QPushButton* button, QTextEdit* editor, void (*apply)(QTextCharFormat&, bool))
{
    button->setCheckable(true);
    QObject::connect(button, &QPushButton::clicked, editor, [editor, apply](bool on) {
        // Starts empty, so the merge changes only the property that apply sets. Without a
        // selection it holds for what is typed next.
        QTextCharFormat format;
        apply(format, on);
        editor->mergeCurrentCharFormat(format);
        // The click took the focus to the button; typing goes on in the editor.
        editor->setFocus();
    });
}

void choose_font(QTextEdit* editor)
{
    font_choice start = last_font();
    // The family is empty until a first font has been chosen, so only then does the dialog start
    // from the editor's own font.
    if (start.family.isEmpty()) {
        start.family = editor->font().family();
        start.point_size = editor->font().pointSizeF();
    }
    const auto chosen = font_dialog(QString(), start);
    // A cancelled dialog changes neither the text nor the remembered font.
    if (!chosen)
        return;
    last_font() = *chosen;
    QTextCharFormat format;
    format.setFontFamilies({chosen->family});
    // A font sized in pixels reports a point size of -1, which must not reach the text; its size
    // then stays as it was.
    if (chosen->point_size > 0)
        format.setFontPointSize(chosen->point_size);
    // Weight, slant and underline are set both on and off, so a selection of mixed styles becomes
    // uniform.
    format.setFontWeight(chosen->bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic);
    format.setFontUnderline(chosen->underline);
    if (!chosen->colour.isEmpty())
        format.setForeground(QColor(chosen->colour));
    editor->mergeCurrentCharFormat(format);
    editor->setFocus();
}

} // namespace

namespace {

struct tool_look {
    // A pointer to a member, not to a button, so one constant table serves any window's set of
    // buttons.
    QPushButton* rich_text_buttons::*button;
    tool_picture picture;
    const char* afrikaans;
    const char* english;
};

constexpr tool_look tool_looks[] = {
    {&rich_text_buttons::font, tool_picture::font, "Lettertipe", "Font"},
    {&rich_text_buttons::bold, tool_picture::bold, "Vetdruk", "Bold"},
    {&rich_text_buttons::italics, tool_picture::italic, "Kursief", "Italic"},
    {&rich_text_buttons::underline, tool_picture::underline, "Onderstreep", "Underline"},
    {&rich_text_buttons::left, tool_picture::align_left, "Links belyn", "Align left"},
    {&rich_text_buttons::centre, tool_picture::align_centre, "Sentreer", "Centre"},
    {&rich_text_buttons::right, tool_picture::align_right, "Regs belyn", "Align right"},
    {&rich_text_buttons::bullet, tool_picture::bullets, "Kolpunte", "Bullets"},
    {&rich_text_buttons::date, tool_picture::date, "Vandag se datum", "Today's date"},
};

} // namespace

void set_rich_text_tool_tips(const rich_text_buttons& buttons, bool afrikaans)
{
    for (const tool_look& look : tool_looks)
        (buttons.*look.button)->setToolTip(QString::fromUtf8(afrikaans ? look.afrikaans : look.english));
}

// Call it once for a set of buttons: a second call would connect each click again, and the date
// would be inserted twice.
void connect_rich_text_tools(const rich_text_buttons& buttons, QTextEdit* editor)
{
    for (const tool_look& look : tool_looks) {
        QPushButton* button = buttons.*look.button;
        button->setText(QString());
        button->setIcon(tool_icon(look.picture));
    }
    connect_style(buttons.bold, editor,
                  [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    connect_style(buttons.italics, editor, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    connect_style(buttons.underline, editor, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    QObject::connect(buttons.font, &QPushButton::clicked, editor, [editor] { choose_font(editor); });
    const std::pair<QPushButton*, Qt::Alignment> alignments[] = {
        {buttons.left, Qt::AlignLeft}, {buttons.centre, Qt::AlignHCenter}, {buttons.right, Qt::AlignRight}};
    for (const auto& [button, alignment] : alignments)
        QObject::connect(button, &QPushButton::clicked, editor, [editor, alignment] {
            editor->setAlignment(alignment);
            editor->setFocus();
        });
    QObject::connect(buttons.bullet, &QPushButton::clicked, editor, [editor] {
        QTextCursor cursor = editor->textCursor();
        // Text already in a list is left as it is, so a second click neither nests the list nor
        // takes the bullets away.
        if (cursor.currentList())
            return;
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.createList(bullets);
    });
    QObject::connect(buttons.date, &QPushButton::clicked, editor, [editor] {
        // Goes in as plain text that does not change on later days, and replaces any selected
        // text.
        editor->textCursor().insertText(show_date(value(date_value{serial_of_date(today())})));
    });
}

// Only asks: saving, going on or staying is up to the caller, by the answer returned.
dialog_answer ask_about_unsaved_remarks()
{
    return message_box(
        in_language(QStringLiteral("DIE GETIKTE OPMERKINGS IS NIE GESTOOR NIE.\r\n\r\nSTOOR DIT NOU?"),
                    QStringLiteral("THE TYPED REMARKS HAVE NOT BEEN SAVED.\r\n\r\nSAVE THEM NOW?")),
        dialog_buttons::yes_no_cancel, dialog_icon::question, dialog_answer::no);
}

} // namespace tavro
