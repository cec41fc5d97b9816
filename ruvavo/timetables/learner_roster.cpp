/*
 * Turns the comma-separated roster files of a grade folder into two lookups by learner number, one
 * for a learner's seven subject groups and one for the text of the time-table grid. A file is
 * decoded into one flat list of items, and read() cuts that list into entries of fixed size, so a
 * field is known by its position alone. Filling and looking up go through the same key conversion
 * and must change together.
 */
#include "ruvavo/timetables/learner_roster.h"

#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "platform/value.h"

namespace tavro {

namespace {

constexpr int group_count = 7;
// 22 items: the learner number at offset 0, then group g at offsets 1 + 3g to 3 + 3g, so that
// group 6 takes 19 to 21.
constexpr int subject_entry_items = 1 + 3 * group_count;
constexpr int grid_entry_items = 2;

bool is_line_end(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Past a line end, taking CR LF as one.
qsizetype skip_line_end(const QString& text, qsizetype at)
{
    if (at < text.size() && text[at] == u'\r')
        ++at;
    if (at < text.size() && text[at] == u'\n')
        ++at;
    return at;
}

// Numbers that round to the same float share one key: 16777217 finds the entry of 16777216.
float learner_key(double number)
{
    return static_cast<float>(number);
}

QStringList file_items(const QString& folder, const char* name)
{
    const std::optional<QByteArray> bytes = read_file(join_suite_path(folder, QLatin1String(name)));
    return bytes ? roster_items(*bytes) : QStringList();
}

} // namespace

QStringList roster_items(QByteArrayView bytes)
{
    const QString text = decode_1252(bytes);
    QStringList items;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == u' ')
            ++at;
        if (at >= text.size())
            break;
        if (is_line_end(text[at])) {
            // An entry may go on on the next line after a comma; an empty line holds no item.
            at = skip_line_end(text, at);
            continue;
        }
        QString item;
        if (text[at] == u'"') {
            // The next quote closes the item, a doubled quote being no escape. What follows it up
            // to the comma or line end is dropped: "a"x,b gives a and b.
            const qsizetype close = text.indexOf(u'"', at + 1);
            if (close < 0)
                break; // cut short by the end of the file
            item = text.mid(at + 1, close - at - 1);
            at = close + 1;
            while (at < text.size() && text[at] != u',' && !is_line_end(text[at]))
                ++at;
        } else {
            const qsizetype start = at;
            while (at < text.size() && text[at] != u',' && !is_line_end(text[at]))
                ++at;
            item = text.mid(start, at - start);
            // Only unquoted items lose their trailing blanks; a quoted one keeps them.
            while (item.endsWith(u' '))
                item.chop(1);
        }
        items << item;
        // Takes exactly one separator, so a,,b gives an empty item in the middle, while a comma at
        // the end of a line adds none.
        at = at < text.size() && text[at] == u',' ? at + 1 : skip_line_end(text, at);
    }
    return items;
}

learner_roster learner_roster::read(const QString& folder)
{
    learner_roster roster;
    for (const char* name : {"ppl_roster.afr", "ppl_roster.eng"}) {
        const QStringList items = file_items(folder, name);
        // An entry cut short by the end of the file is left out.
        for (qsizetype e = 0; e + subject_entry_items <= items.size(); e += subject_entry_items) {
            roster_subject_groups groups;
            for (int g = 0; g < group_count; ++g)
                groups[static_cast<std::size_t>(g)] = {items[e + 1 + 3 * g], items[e + 2 + 3 * g],
                                                       items[e + 3 + 3 * g]};
            // An existing key is left alone, so the order of the two file names above decides
            // which entry wins.
            roster.m_groups.try_emplace(learner_key(leading_number(items[e].trimmed())), groups);
        }
    }
    const QStringList grids = file_items(folder, "ppl_roster.admin");
    for (qsizetype e = 0; e + grid_entry_items <= grids.size(); e += grid_entry_items)
        roster.m_grids.try_emplace(learner_key(leading_number(grids[e].trimmed())), grids[e + 1]);
    return roster;
}

std::optional<roster_subject_groups> learner_roster::read_learner_roster_groups(double learner_number) const
{
    const auto it = m_groups.find(learner_key(learner_number));
    if (it == m_groups.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> learner_roster::read_learner_roster_grid(double learner_number) const
{
    const auto it = m_grids.find(learner_key(learner_number));
    if (it == m_grids.end())
        return std::nullopt;
    return it->second;
}

QString learner_roster_folder(const QString& timetable_folder, const QString& grade, const QString& year)
{
    // Grade "10 " and year "2024" give the folder "L1024".
    return join_suite_path(timetable_folder, QStringLiteral("L") + grade.trimmed() + year.right(2));
}

} // namespace tavro
