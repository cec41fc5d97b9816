#pragma once

#include "common/records/staff_general_record.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

// An entry of a list box with the number it carries.
struct staff_list_item {
    QString text;
    int item_data = 0;
};

// Refills the staff code list (each entry carries its "PRSALG" record number) and the name
// list from the current staff of records 1 to 200 of staff_data_path; says so when staff
// beyond record 200 are left out. The two files are closed afterwards.
void fill_staff_lists(std::vector<staff_list_item>& code_list, QStringList& name_list);
// The trimmed preferred name of the first "PRSADD" record of the staff code, or empty text.
QString staff_name_by_code(const QString& staff_code);
// Asks for a search text (kept upper-case in last_search_text) and gives the rows whose
// columns 1 to 5 hold it; each row is a list view row's texts, column 0 first. The caller
// selects the rows (every match, none unselected) and gives the list the focus.
std::vector<int> search_staff_list(const std::vector<QStringList>& rows);
// True unless the class of the "PRSALG" buffer (or of the record given) is "PSS", "PS" or
// "ADMIN".
bool is_educator_post();
bool is_educator_post(const staff_general_record& record);

// The staff browser's code lists: "A" for Afrikaans, any other language letter English.
void fill_staff_personal_lists(const QString& language, QStringList& marital_status_list,
                               QStringList& population_group_list, QStringList& home_language_list,
                               QStringList& disability_list);
void fill_staff_qualification_lists(const QString& language, QStringList& qualification_value_list,
                                    QStringList& ict_level_list);

// The first word of the text; the text becomes its trimmed form, with a blank added when it
// holds none. An empty text gives empty text and stays as it is.
QString first_word_of(QString& text);
// Blanks and brackets removed: the first 3 characters and the rest.
QStringList split_code_pair(const QString& text);
// The trimmed text (column 0) of the first row whose column 2 holds the code, both trimmed.
QString lurits_subject_name(const std::vector<QStringList>& rows, const QString& code);

} // namespace tavro
