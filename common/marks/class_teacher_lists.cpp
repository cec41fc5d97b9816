/*
 * Reads the class file and the teacher file of the grade and year folder in turn and makes one
 * line of text from each usable record. Both passes open the file, walk its records, add the entry
 * for a new item and close the file again. The lists passed in are emptied first, so nothing a
 * caller had in them survives.
 */
#include "common/marks/class_teacher_lists.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"

namespace tavro {

namespace {

// The padding keeps descriptions in line and lets codes_only cut the code off at three characters:
// "8A" gives " 8A" before the blank.
QString item_text(const QString& code, const QString& description)
{
    return pad_left(value(trim_blanks(code)), 3) + u' ' + trim_blanks(description);
}

QString new_item()
{
    return in_language(QStringLiteral("NUUT"), QStringLiteral("NEW"));
}

} // namespace

void fill_class_teacher_lists(QStringList& class_list, QStringList& post_list, bool codes_only)
{
    class_list.clear();
    auto& classes = keys::KLS;
    open_data_files(QStringLiteral("KLS"), grade_year_path);
    for (int n = 1; n <= classes.record_count; ++n) {
        if (!classes.read(n) || trim_blanks(classes.record.class_code.get()) == u"vvv")
            continue;
        const QString item = item_text(classes.record.class_code.get(), classes.record.description.get());
        // With codes only the search still looks for the whole text, so every entry is added.
        if (!class_list.contains(item))
            class_list.append(codes_only ? item.left(3) : item);
    }
    // Added whole even with codes_only, and in the language of the moment, so a caller testing for
    // it must compare with the same language's word.
    class_list.append(new_item());
    close_data_file(classes.file_number);

    post_list.clear();
    auto& posts = keys::V_P;
    open_data_files(QStringLiteral("V_P"), grade_year_path);
    for (int n = 1; n <= posts.record_count; ++n) {
        if (!posts.read(n) || trim_blanks(field_text(value(posts.record.post_code.get()))) == u"vvv")
            continue;
        // Unlike the classes, posts with the same text are each listed.
        post_list.append(item_text(posts.record.post_code.get(), posts.record.name.get()));
    }
    post_list.append(new_item());
    close_data_file(posts.file_number);
}

} // namespace tavro
