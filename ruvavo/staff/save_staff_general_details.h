#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tavro {

class data_control;
struct opened_staff_records;
struct staff_general_values;

// What the save needs besides the boxes: the post numbers on file (the browser's prs_lys),
// the post number the member had when the window opened, and the appointments page, which
// the save opens when the appointment dates are missing.
struct staff_save_context {
    QStringList prs_lys;
    QString previous_post_number;
    std::function<void(opened_staff_records&)> appointments_page;
    // An existing member as the window opened it: its boxes and its records. The save then
    // stores only the boxes, and the dates of the window's pages, that the user changed, over
    // the records as the files hold them now.
    const staff_general_values* opened_values = nullptr;
    const opened_staff_records* opened_member = nullptr;
};

// Refuses an empty post number, and a new member's post number that is already on file.
// (Opened by the window, a member whose records another workstation moved is refused too.)
// TAVRO-RUVAVO then answers True without writing. The editing programs store the boxes into
// both records and write them at their numbers, insist once on the appointment dates, and
// offer to carry a changed post number into every grade folder. True when the window may
// close; False after a refusal or a failed write, which the save has shown.
bool save_staff_general_details(const staff_general_values& values, opened_staff_records& member,
                                const staff_save_context& context);

// Replaces the old post number by the new one in the learner, class and guardian-post tables,
// the subject allocations and the behaviour records of every grade folder of the working year.
// grade_year_path is as it was afterwards. One change: False, after a message, when it was not
// made, every file left as it was; a grade folder whose subject or behaviour file could not be
// read whole is named, and no grade is changed.
bool change_post_number(const QString& old_post, const QString& new_post);
void replace_post_in_table(data_control& ppl_tmp, const QString& table, const QString& field,
                           const QString& old_post, const QString& new_post);
// kind "vakdta": the subject allocations; any other kind: the behaviour records. False when the
// file did not open or a record of it could not be read: the grade's change is not whole.
bool replace_post_in_grade_file(const QString& kind, const QString& old_post, const QString& new_post);

} // namespace tavro
