/*
 * Turns the learner table into the rows of a class list, and writes to the table on the way:
 * inactive marks on refused rows, default languages on accepted ones. The walk first sets the
 * class filter, then passes each row through the row check, the active and inactive choices, the
 * counts, the defaults and last the class comparison. The lookups and hidden lists are shared by
 * the whole program and emptied at the start of a walk, so their answers describe the latest walk
 * only.
 */
#include "common/records/learner_list.h"

#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

bool fills_hidden_lists()
{
    const QString program = running_program_name();
    return program == u"TAVRO-RUVAVO" || program == u"TAVRO-BEHAVIOUR";
}

QString text_of(const dbase_table& row, const char* field)
{
    return field_text(row.field(QLatin1String(field)));
}

} // namespace

void apply_class_line(const QString& choice)
{
    class_filter.clear();
    class_filter_text.clear();
    if (choice.trimmed().isEmpty())
        return;
    const QStringList pieces = (choice + u' ').split(u':');
    class_filter = pieces[0].trimmed();
    if (pieces.size() > 1) {
        const QString text = pieces[1].trimmed();
        // "10A: Science (25)" gives the code "10A" and the text "Science " with its blank, as the
        // trimming comes before the cut. Without a "(" indexOf gives -1, and left(-1) keeps the
        // whole text.
        class_filter_text = text.left(text.indexOf(u'('));
    }
    // An empty filter would list the whole grade, so ": Science" gets a code that no ordinary
    // class matches.
    if (class_filter.isEmpty() && !class_filter_text.trimmed().isEmpty())
        class_filter = QStringLiteral("???");
}

QHash<QString, std::int16_t>& learner_row_lookup()
{
    static QHash<QString, std::int16_t> lookup;
    return lookup;
}

QHash<QString, QString>& row_class_lookup()
{
    static QHash<QString, QString> lookup;
    return lookup;
}

void numbered_list::clear()
{
    items.clear();
    item_data.clear();
}

// Both lists grow together, so the same index gives an item and its number.
void numbered_list::add(const QString& item, int data)
{
    items.append(item);
    item_data.append(data);
}

numbered_list& ppl_lys()
{
    static numbered_list list;
    return list;
}

QStringList& klas_lys()
{
    static QStringList list;
    return list;
}

std::int16_t list_row_of_learner(const value& admission_number)
{
    return learner_row_lookup().value(admission_number.text_or_empty(), -1);
}

QString list_text_of_learner(const value& row_number)
{
    return row_class_lookup().value(row_number.text_or_empty());
}

namespace {

void note_left_out(learner_list_fill& fill, const dbase_table& table, std::int16_t row_number)
{
    // One of the two names is enough to report the row; only a row with both blank is passed over
    // in silence.
    const QString surname = trim_blanks(text_of(table, "PD_VAN"));
    const QString names = trim_blanks(text_of(table, "PD_NAME"));
    if (surname.isEmpty() && names.isEmpty())
        return;
    fill.left_out.push_back({row_number, surname + QStringLiteral(", ") + names,
                             field_text(table.field(u"PD_T_NR")), learner_row_fault_of(table)});
}

QString fault_text(learner_row_fault fault)
{
    switch (fault) {
    case learner_row_fault::no_name:
        return in_language(QStringLiteral("GEEN VAN OF GEEN NAME"), QStringLiteral("NO SURNAME OR NO NAMES"));
    case learner_row_fault::surname_letter:
        return in_language(QStringLiteral("DIE VAN BEGIN NIE MET 'N HOOFLETTER A TOT Z NIE"),
                           QStringLiteral("THE SURNAME DOES NOT BEGIN WITH A CAPITAL A TO Z"));
    case learner_row_fault::no_number:
        return in_language(QStringLiteral("TOELATINGSNOMMER 0"), QStringLiteral("ADMISSION NUMBER 0"));
    case learner_row_fault::none:
        break;
    }
    return QString();
}

} // namespace

QStringList left_out_lines(const std::vector<left_out_learner>& left_out)
{
    QStringList lines;
    // A line reads, for example, "ROW 7: Surname, Names (ADMISSION NUMBER 0)".
    for (const left_out_learner& l : left_out)
        lines << in_language(QStringLiteral("RY "), QStringLiteral("ROW ")) + QString::number(l.row_number) +
                     QStringLiteral(": ") + l.names + QStringLiteral(" (") + fault_text(l.fault) + u')';
    return lines;
}

std::optional<learner_list_fill> walk_learner_table(data_control& control, const QString& class_choice,
                                                    bool leave_out_inactive, bool leave_out_active)
{
    apply_class_line(class_choice);
    // The walk passes every learner: the user's current learner stays as it was.
    const keep_values keep(current_learner_number, learner_language);
    // Without a class choice the rows before the first counted one may fail and be skipped.
    bool strict = !class_choice.trimmed().isEmpty();
    // Read after apply_class_line, which has just set class_filter from the choice.
    const QString wanted_class = class_filter.trimmed();
    const bool hidden_lists = fills_hidden_lists();

    learner_list_fill fill;
    // The lookups answer in every program, so the mark lists find each learner's class.
    learner_row_lookup().clear();
    row_class_lookup().clear();
    if (hidden_lists) {
        ppl_lys().clear();
        klas_lys().clear();
    }
    listed_active_count = 0;

    int record_count = 0;
    try {
        control.refresh();
        record_count = control.recordset().record_count();
        control.recordset().move_first();
    } catch (const dbase_error&) {
        if (strict)
            return std::nullopt;
        // Without a class choice a table that cannot be started on gives an empty list, which the
        // caller cannot tell from a table without learners.
        return fill;
    }
    dbase_table& table = control.recordset();
    const progress_scope bar(record_count);

    std::int16_t row_number = 0;
    while (!table.eof()) {
        progress_step();
        // Counted before any test, so the number is the row's place in the table and not in the
        // list: with row 2 refused, the next learner is still row 3.
        ++row_number;
        try {
            if (!check_learner_row(control, false)) {
                // The reason is noted before the row is marked inactive below, while the row still
                // stands as the check saw it.
                note_left_out(fill, table, row_number);
                // The mark is written only where it is missing, so later walks do not write the
                // same row again.
                if (trim_blanks(text_of(table, "PD_AKTIEF")) != u"*")
                    set_table_field(control, QStringLiteral("PD_AKTIEF"), value("*"));
                table.move_next();
                continue;
            }
            const value number = table.field(u"PD_T_NR");
            current_learner_number = static_cast<float>(to_number(field_text(number)));
            const bool inactive = !trim_blanks(text_of(table, "PD_AKTIEF")).isEmpty();
            // Learners left out by these two choices are not counted either, and they do not make
            // the walk strict.
            if ((inactive && leave_out_inactive) || (!inactive && leave_out_active)) {
                table.move_next();
                continue;
            }
            // From the first counted learner on, a failure gives up the whole list, so the caller
            // never takes a shortened list for a full one.
            strict = true;
            if (inactive) {
                ++fill.counts[1];
            } else {
                ++fill.counts[0];
                ++listed_active_count;
            }
            // Comes after the counting: with active_learners_only set, inactive learners still
            // show in counts[1] but are not listed.
            if (inactive && active_learners_only) {
                table.move_next();
                continue;
            }

            learner_language = trim_blanks(text_of(table, "PD_TAAL"));
            // The defaults are written before the class comparison, so a walk for one class also
            // completes the counted learners of the other classes. The field is read back so that
            // learner_language holds what the table now has.
            if (learner_language.isEmpty()) {
                set_table_field(control, QStringLiteral("PD_TAAL"),
                                value(ui_language_afrikaans ? QStringLiteral("A") : QStringLiteral("E")));
                learner_language = trim_blanks(text_of(table, "PD_TAAL"));
            }
            const QString preferred = trim_blanks(text_of(table, "PX_PRF_LNG"));
            if (preferred.isEmpty())
                set_table_field(control, QStringLiteral("PX_PRF_LNG"), value(learner_language));
            if (trim_blanks(text_of(table, "PD_RIGTING")).isEmpty())
                set_table_field(control, QStringLiteral("PD_RIGTING"), value(preferred));

            const QString class_code = trim_blanks(text_of(table, "PD_KLAS"));
            // An exact, case-sensitive comparison of trimmed codes: "10a" does not list class
            // "10A".
            if (!wanted_class.isEmpty() && wanted_class != class_code) {
                table.move_next();
                continue;
            }

            learner_list_row row;
            row.row_number = row_number;
            row.names =
                text_of(table, "PD_VAN") + QStringLiteral(", ") + to_proper_text(text_of(table, "PD_NAME"));
            row.admission = field_text(number);
            row.language = text_of(table, "PD_TAAL");
            row.gender = text_of(table, "PD_GESLAG");
            row.inactive = text_of(table, "PD_AKTIEF");
            row.class_code = class_code;

            const QString row_text = QString::number(row_number);
            // When rows 4 and 9 carry the same admission number both are listed, but the lookup
            // keeps answering 4. The class lookup below goes by row number, so it holds both.
            if (!learner_row_lookup().contains(row.admission))
                learner_row_lookup().insert(row.admission, row_number);
            row_class_lookup().insert(row_text, class_code);
            // Filled at the same point as fill.rows, so an index means the same learner in all
            // three.
            if (hidden_lists) {
                ppl_lys().add(row.admission, row_number);
                klas_lys().append(class_code);
            }
            fill.rows.push_back(std::move(row));
            table.move_next();
        } catch (const dbase_error&) {
            if (strict)
                return std::nullopt;
            // The failed row has to be stepped over, or the loop would meet it again. If the step
            // fails too the walk ends; no learner has been counted by then, so the result has no
            // rows and at most some left-out learners.
            try {
                table.move_next();
            } catch (const dbase_error&) {
                break;
            }
        }
    }
    return fill;
}

} // namespace tavro
