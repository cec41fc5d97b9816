#include "common/windows/rich_text_tools.h"

#include "common/services/date_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/value.h"

#include <QColor>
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
    static font_choice font;
    return font;
}

void connect_style(QPushButton* button, QTextEdit* editor, void (*apply)(QTextCharFormat&, bool))
{
    button->setCheckable(true);
    QObject::connect(button, &QPushButton::clicked, editor, [editor, apply](bool on) {
        QTextCharFormat format;
        apply(format, on);
        editor->mergeCurrentCharFormat(format);
        editor->setFocus();
    });
}

void choose_font(QTextEdit* editor)
{
    font_choice start = last_font();
    if (start.family.isEmpty()) {
        start.family = editor->font().family();
        start.point_size = editor->font().pointSizeF();
    }
    const auto chosen = font_dialog(QString(), start);
    if (!chosen)
        return;
    last_font() = *chosen;
    QTextCharFormat format;
    format.setFontFamilies({chosen->family});
    if (chosen->point_size > 0)
        format.setFontPointSize(chosen->point_size);
    format.setFontWeight(chosen->bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic);
    format.setFontUnderline(chosen->underline);
    if (!chosen->colour.isEmpty())
        format.setForeground(QColor(chosen->colour));
    editor->mergeCurrentCharFormat(format);
    editor->setFocus();
}

} // namespace

void connect_rich_text_tools(const rich_text_buttons& buttons, QTextEdit* editor)
{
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
        if (cursor.currentList())
            return;
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.createList(bullets);
    });
    QObject::connect(buttons.date, &QPushButton::clicked, editor, [editor] {
        editor->textCursor().insertText(show_date(value(date_value{serial_of_date(today())})));
    });
}

} // namespace tavro
