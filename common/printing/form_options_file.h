#pragma once

#include "platform/value.h"

#include <QString>

#include <vector>

namespace tavro {

// The saved options of a report form: <options folder>\<form>_opsies_v2.txt, one line a
// control: its name, its index in its control array (-1 for none) and its value (a check
// box's 0, 1 or 2, an option button's flag, a text box's text, a rich-text box's RTF).
struct saved_control {
    QString name;
    int index = -1;
    value saved;
    // The line as the file held it: written again as it stands while `saved` is not changed.
    QByteArray stored_bytes = {};
};

// grade_year_path\opsies (general_data_path\opsies for TAVRO-SCHOOL); a save makes it when missing.
QString form_options_folder();
QString form_options_file(const QString& form_name);
// The older file of the same lines, read only when the new one is missing.
QString old_form_options_file(const QString& form_name);

// The lines of the form's options file (or, without it, of the older file; old_file tells
// which was read). Reading stops at the first damaged line and keeps the lines before it.
std::vector<saved_control> read_form_options(const QString& form_name, bool* old_file = nullptr);
// The line under another name and index, its value's bytes as the file held them.
saved_control renamed_line(const saved_control& line, const QString& name, int index);
// Replaces the form's options file whole and deletes the older one. A file that cannot be
// written is reported by name and the former files stay as they were.
bool write_form_options(const QString& form_name, const std::vector<saved_control>& lines);

} // namespace tavro
