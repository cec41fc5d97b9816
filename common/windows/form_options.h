#pragma once

class QWidget;

namespace tavro {

// The options dialogs of the reports keep their check boxes, option buttons, text boxes and
// rich-text boxes per grade and year: load_form_options when the dialog loads,
// save_form_options when the user confirms. The routines walk the form's controls in their
// order as children and know nothing of what the options mean.
//
// A value restored here changes the control as the user would, so a dialog that follows its
// controls connects to toggled, stateChanged and textChanged (not clicked) to follow them.

// Restores the controls from the form's options file; the number is not used. Reading stops
// at the first line that is damaged or whose value its control refuses.
void load_form_options(QWidget* form, int number = 0);
// Replaces the form's options file with the controls' values.
void save_form_options(QWidget* form);
// The control's index in its control array when another control of the form bears its name,
// else -1.
int control_array_index(const QWidget* form, const QWidget* control);

} // namespace tavro
