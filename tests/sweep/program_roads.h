#pragma once

#include "common/services/program_values.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace tavro {
class window_grade;
}

namespace tavro::test {

// The values a road sets for the user on purpose, each with the reason: {value, reason}.
using values_set_on_purpose = std::vector<std::pair<const char*, const char*>>;

// The program-wide values changed since the snapshot, one line each (name, old and new
// content), but those set on purpose and the idle clock, which every key and click sets. The
// grade state (the file each key has open, the grade each index was built for) is left out.
QStringList changes_not_on_purpose(const program_values_snapshot& before, const values_set_on_purpose& set_on_purpose);
// The same with the grade state: a key's open file or an index that changed to point at another
// grade or year than the window in front works on.
QStringList changes_not_on_purpose(const program_values_snapshot& before,
                                   const values_set_on_purpose& set_on_purpose, const window_grade& front);

// The messages shown since it was made.
class shown_messages {
public:
    shown_messages() : m_from(qsizetype(dialogs().calls().size())) {}
    QStringList texts() const { return dialogs().texts().mid(m_from); }
    // Whether a message began with the text.
    bool shown(const QString& start) const
    {
        for (const QString& text : texts())
            if (text.startsWith(start))
                return true;
        return false;
    }

private:
    qsizetype m_from;
};

// A road a user takes through a program's windows, on what the program shows (the context).
template <typename Context> struct program_road {
    program_road(const char* road, std::function<void(Context&)> steps, values_set_on_purpose on_purpose = {})
        : name(road), take(std::move(steps)), set_on_purpose(std::move(on_purpose))
    {
    }
    const char* name;
    std::function<void(Context&)> take;
    values_set_on_purpose set_on_purpose;
};

// Takes each road in turn and fails, naming the road and the values, when one leaves a value
// changed that it does not set on purpose.
template <typename Context> void take_roads(const std::vector<program_road<Context>>& roads, Context& context)
{
    for (const program_road<Context>& road : roads) {
        SCOPED_TRACE(road.name);
        const program_values_snapshot before;
        road.take(context);
        const QStringList changed = changes_not_on_purpose(before, road.set_on_purpose);
        EXPECT_TRUE(changed.isEmpty()) << road.name << " left changed:\n" << changed.join(u'\n').toStdString();
        // A question the road was to meet and did not: it went another way than the user's.
        EXPECT_TRUE(dialogs().all_answers_used()) << road.name << " left scripted answers unused";
        dialogs().clear();
    }
}

} // namespace tavro::test
