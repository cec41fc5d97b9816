#include "common/printing/line_breaks.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

// A line holds `room` characters.
std::function<bool(const QString&)> room_of(qsizetype room)
{
    return [room](const QString& line) { return line.size() <= room; };
}

// Where a text too long for its line breaks: at a blank first, then at a mark inside a word,
// only then anywhere.
TEST(LineBreakLength, BreaksAtABlankThenAtAMarkThenAnywhere)
{
    const struct {
        const char* text;
        qsizetype room;
        const char* first_line;
    } cases[] = {
        {"KORVANDIS MUNISIPALITEIT", 30, "KORVANDIS MUNISIPALITEIT"},
        {"KORVANDIS MUNISIPALITEIT", 15, "KORVANDIS"},
        {"johan.vandermerwe@example.org", 20, "johan.vandermerwe@"},
        {"johan.vandermerwe@example.org", 16, "johan"},
        {"DEPARTEMENT VAN ONDERWYS, GAUTENG-STREEK", 36, "DEPARTEMENT VAN ONDERWYS,"},
        {"GAUTENG-STREEK", 10, "GAUTENG-"},
        {"www.korvandis.co.za/skool", 22, "www.korvandis.co.za/"},
        {"SMITH&SONS", 8, "SMITH&"},
        {"MUNISIPALITEIT", 8, "MUNISIPA"},
        {"X", 0, "X"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(text.left(line_break_length(text, room_of(c.room))), QString::fromLatin1(c.first_line))
            << c.text << " in " << c.room;
    }
}

} // namespace
} // namespace tavro::test
