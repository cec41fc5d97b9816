#pragma once

#include "platform/dialogs.h"

class QPushButton;
class QTextEdit;

namespace tavro {

// The tool buttons beside a remarks editor; the windows place them, this wires them.
struct rich_text_buttons {
    QPushButton* font = nullptr;
    QPushButton* bold = nullptr;
    QPushButton* italics = nullptr;
    QPushButton* underline = nullptr;
    QPushButton* left = nullptr;
    QPushButton* centre = nullptr;
    QPushButton* right = nullptr;
    QPushButton* bullet = nullptr;
    QPushButton* date = nullptr;
};

// Bold, italics and underline each flip a state of their own, kept in the button, and set the
// style to match; the font button asks for a font, starting on the one chosen last; then the
// alignments, the bullet (only ever turned on) and today's date at the caret. The keyboard
// focus returns to the editor after the style, font and alignment buttons. Each button shows a
// picture of what it does.
void connect_rich_text_tools(const rich_text_buttons& buttons, QTextEdit* editor);
// Each button's tool tip, in the language.
void set_rich_text_tool_tips(const rich_text_buttons& buttons, bool afrikaans);

// Asked when a remarks editor holding typed, unsaved text is closed another way than by its
// save (the window system's close, Alt+F4, Esc where Esc does not save): Yes saves, No leaves
// the text unsaved, Cancel goes on editing. No is the default: a save replaces stored remarks.
dialog_answer ask_about_unsaved_remarks();

} // namespace tavro
