/*
 * Turns the differences between a snapshot and the program-wide values of now into lines of text,
 * one for each change a road was not meant to make. The short form judges the plain values by the
 * road's list and passes over the grade state. The form with a window starts from that result and
 * adds grade state that now points to another grade or year than the window's.
 */
#include "tests/sweep/program_roads.h"

#include "common/datafiles/open_data_files.h"
#include "common/services/window_grade.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

namespace tavro::test {

namespace {

bool not_on_purpose(const QString& name, const values_set_on_purpose& set_on_purpose)
{
    // Answered before the list is searched, so no road has to name it.
    if (name == u"last_activity_time")
        return false;
    for (const auto& [value, reason] : set_on_purpose)
        if (name == QLatin1String(value))
            return false;
    return true;
}

QString change_line(const program_value_copy& copy)
{
    return copy.name() + QStringLiteral(": ") + copy.copied_text() + QStringLiteral(" became ") +
           copy.current_text();
}

// The folder a grade state names now: the one a key's open file lies in, the one an index was
// built for; empty for none.
QString state_folder(const program_value_copy& copy)
{
    QString text = copy.current_text();
    if (text == u"none")
        return QString();
    if (copy.name().startsWith(QStringLiteral("open file of ")))
        return parent_suite_folder(text);
    // The ending is nine characters with its leading space, so "X (active)" becomes "X".
    if (text.endsWith(QStringLiteral(" (active)")))
        text.chop(9);
    return text;
}

// A learner folder of another grade or year than the window's, or a family, general, staff or
// time-table folder of another year.
bool other_grade_or_year(const QString& folder, const window_grade& front)
{
    if (folder.isEmpty())
        return false;
    // Judged by the whole path, so another grade of the same year counts too; the folders below
    // are judged by year alone.
    if (is_grade_folder(folder))
        return !same_suite_path(folder, front.folder());
    static const QRegularExpression year_folder(QStringLiteral("^(?:F(\\d\\d)|[GPR](\\d{4}))$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = year_folder.match(suite_file_name(folder));
    if (!m.hasMatch())
        return false;
    const QString year = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    // endsWith lets two and four digits meet the same year: for 2024, F24 and G2024 belong and F23
    // does not.
    return !front.year().endsWith(year);
}

} // namespace

QStringList changes_not_on_purpose(const program_values_snapshot& before,
                                   const values_set_on_purpose& set_on_purpose)
{
    QStringList changed;
    for (const auto& copy : before.copies())
        if (!copy->is_state() && !copy->unchanged() && not_on_purpose(copy->name(), set_on_purpose))
            changed << change_line(*copy);
    return changed;
}

QStringList changes_not_on_purpose(const program_values_snapshot& before,
                                   const values_set_on_purpose& set_on_purpose, const window_grade& front)
{
    QStringList changed = changes_not_on_purpose(before, set_on_purpose);
    // The first call left the state copies out, so no copy is listed twice.
    for (const auto& copy : before.copies())
        if (copy->is_state() && !copy->unchanged() && other_grade_or_year(state_folder(*copy), front))
            changed << change_line(*copy) + QStringLiteral(", not the grade of the window in front (") +
                           front.folder() + u')';
    return changed;
}

} // namespace tavro::test
