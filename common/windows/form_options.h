#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace tavro {

struct saved_control;

// The options dialogs of the reports keep their check boxes, option buttons, text boxes and
// rich-text boxes per grade and year: load_form_options when the dialog loads,
// save_form_options when the user confirms. The routines walk the form's controls in their
// order as children and know nothing of what the options mean.
//
// A value restored here changes the control as the user would, so a dialog that follows its
// controls connects to toggled, stateChanged and textChanged (not clicked) to follow them.
//
// A save writes only what the user changed: the values the controls showed when the dialog
// was ready for the user are kept, and the save puts the controls that differ from them into
// the options file as it is at the save, leaving every other line as it stands. Confirming
// without a change writes nothing; a value the load worked out (today's date, a default)
// reaches the file only when the user changes it.

// Restores the controls from the form's options file; the number is not used. Reading stops
// at the first line that is damaged or whose value its control refuses. What the controls then
// show is what a save compares with, until keep_shown_form_options.
void load_form_options(QWidget* form, int number = 0);
// The controls' values now are the ones the user starts from: called where a load goes on to
// set controls of its own after load_form_options.
void keep_shown_form_options(QWidget* form);
// Whether a control differs from the value the user started from.
bool form_options_changed(const QWidget* form);

// Where a file lays a form's controls out otherwise than the form shows them.
struct form_options_layout {
    // The control whose line holds what the shown control shows.
    std::function<const QWidget*(const QWidget* shown)> stored_under;
    // Puts the file's lines, read at the save, into the layout stored_under follows; called only
    // when something is written.
    std::function<void(std::vector<saved_control>& lines)> arrange;
};

// Writes the changed controls into the form's options file; the file is not touched when none
// changed. False when the file could not be written (said by the writer).
bool save_form_options(QWidget* form, const form_options_layout& layout = {});
// The control's index in its control array when another control of the form bears its name,
// else -1.
int control_array_index(const QWidget* form, const QWidget* control);

} // namespace tavro
