/*
 * Lists the classes of a grade for selection, turns chosen entries back into class codes and
 * builds report headings from them. The text before the colon ties the two halves together:
 * item_text writes the code there and class_code_of_entry reads it back, so the item layout can't
 * change in one place only.
 */
#include "common/printing/class_selection.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"

#include <QSet>

namespace tavro {

bool entire_grade_chosen = false;
std::int16_t selected_class_count = 0;
TAVRO_PROGRAM_VALUES(entire_grade_chosen, selected_class_count);

namespace {

bool is_class_code(const QString& code)
{
    return !code.isEmpty() && code != u"???" && code != u"?" && code != u"vvv";
}

QString item_text(const class_record& record, const QString& code)
{
    return pad_left(value(code), 3) + QStringLiteral(" : ") + trimmed_field_text(record.description) +
           QStringLiteral(" (") + field_text(value(record.learner_count)) +
           in_language(QStringLiteral(" LRDRS"), QStringLiteral(" LRNRS")) + u')';
}

} // namespace

QStringList class_list_items()
{
    auto& file = keys::KLS;
    open_data_files(QStringLiteral("KLS"), grade_year_path);
    QStringList items;
    QSet<QString> listed;
    // A class file that is not open gives an empty list.
    for (int n = 1; n <= file.record_count && file.is_open(); ++n) {
        // An unreadable record ends the list; the classes found before it are kept.
        if (!file.read(n))
            break;
        const QString code = trimmed_field_text(file.record.class_code);
        if (!is_class_code(code))
            continue;
        // The list looks a class up by the start of its item: the padded code.
        const QString key = pad_left(value(code), 3).toUpper();
        if (listed.contains(key))
            continue;
        listed.insert(key);
        items << item_text(file.record, code);
    }
    close_data_file(file.file_number);
    return items;
}

QString class_code_of_entry(const QString& entry)
{
    // " 12A : Science (32 LRNRS)" gives "12A"; an entry without a colon is taken whole.
    return entry.section(u':', 0, 0).trimmed();
}

QString grade_classes_and_year(const QString& classes)
{
    const QString trimmed = classes.trimmed();
    return print_grade_name + u'/' + (trimmed.isEmpty() ? working_year : trimmed + u' ' + working_year);
}

QString heading_for_classes(const QString& heading, const QStringList& class_entries)
{
    QStringList codes;
    for (const QString& entry : class_entries)
        codes << class_code_of_entry(entry);
    // Without entries the joined codes are empty, which gives the whole-grade form with the year
    // alone.
    return heading + QStringLiteral(" : ") + grade_classes_and_year(codes.join(u' '));
}

bool run_meets_a_learner(const QStringList& learner_classes, const QStringList& class_filters)
{
    // An empty filter matches any learner, but an empty list of filters, or of learners, gives
    // false. Codes are compared trimmed and with regard to letter case.
    for (const QString& filter : class_filters) {
        const QString wanted = filter.trimmed();
        for (const QString& learner_class : learner_classes) {
            if (wanted.isEmpty() || wanted == learner_class.trimmed())
                return true;
        }
    }
    return false;
}

void reset_class_selection_state()
{
    // The count of 0 already stands for the whole grade, although the box itself is cleared.
    entire_grade_chosen = false;
    selected_class_count = 0;
}

} // namespace tavro
