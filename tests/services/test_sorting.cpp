/*
 * Pins down the ordering rules of a code comparison and three in-place sorts with small inputs
 * whose results are written out in full. Each sort leaves part of its input alone, and the tests
 * put values there, such as the 5 before the marks, that would move if that limit slipped.
 * Companion data is checked beside the keys, since an entry would otherwise end up with another's
 * text.
 */
#include "common/services/field_helpers.h"
#include "common/services/sorting.h"

#include "tests/support/test_support.h"

using namespace tavro;

// "10" beats "9" by number, where plain text order would put "9" higher; "1~0" and "10" are not
// greater either way round, so they tie.
TEST(CodeSumGreater, WeighsNumberTextsAboveLetters)
{
    const struct {
        const char* a;
        const char* b;
        bool greater;
    } cases[] = {
        {"AB", "BA", false},  {"BA", "AB", false},  {"10", "9", true}, {"9", "R", true},
        {"1~0", "10", false}, {"10", "1~0", false}, {"R", "9", false}, {"12", "11", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " > " + c.b);
        EXPECT_EQ(code_sum_greater(c.a, c.b), c.greater);
    }
}

TEST(SortListBox, SortsFromTheFirstIndexWithItsCompanion)
{
    QStringList grades = {"ALL", "12", "R", "8", "10"};
    QStringList names = {"all", "twelve", "reception", "eight", "ten"};
    sort_list_box(grades, names, 1, "A");
    EXPECT_EQ(grades, (QStringList{"ALL", "R", "8", "10", "12"}));
    EXPECT_EQ(names, (QStringList{"all", "reception", "eight", "ten", "twelve"}));

    sort_list_box(grades, names, 1, "D");
    EXPECT_EQ(grades, (QStringList{"ALL", "12", "10", "8", "R"}));
    EXPECT_EQ(names, (QStringList{"all", "twelve", "ten", "eight", "reception"}));

    QStringList one = {"R"};
    QStringList other = {"r"};
    // Index 1 lies past a one-entry list and index 4 is the last of five, so neither call has two
    // entries to order.
    sort_list_box(one, other, 1, "A");
    sort_list_box(grades, names, 4, "A");
    EXPECT_EQ(one, QStringList{"R"});
    EXPECT_EQ(grades, (QStringList{"ALL", "12", "10", "8", "R"}));
}

TEST(SortNumbersDescending, LeavesElementZero)
{
    std::vector<value> marks = {value("5"), value(3), value("9"), value(1), value(7)};
    sort_numbers_descending(marks);
    EXPECT_EQ(marks[0], value("5"));
    const std::vector<double> rest = {to_number(marks[1]), to_number(marks[2]), to_number(marks[3]),
                                      to_number(marks[4])};
    EXPECT_EQ(rest, (std::vector<double>{9, 7, 3, 1}));
    // This 9 was the text "9" at index 2 before the sort moved it.
    EXPECT_EQ(marks[1], value(9.0)) << "moved elements are stored as numbers";
}

TEST(SortPairsByKey, AscendingWordPutsTheLargestFirst)
{
    const auto keys_after = [](const char* order, int key_row) {
        pair_array pairs;
        pairs[static_cast<std::size_t>(key_row)] = {value(), value(40), value("75"), value(60), value(99)};
        pairs[static_cast<std::size_t>(3 - key_row)] = {value(), value(1), value(2), value(3), value(4)};
        // Only columns 1 to 3 take part: 99 in column 4 stays last although it is the largest key.
        // The companion row is 3 - key_row, so 2 for 1 and 1 for 2.
        sort_pairs_by_key(pairs, key_row, order, 3);
        std::vector<std::pair<double, double>> columns;
        for (std::size_t i = 1; i < 5; ++i)
            columns.emplace_back(to_number(pairs[static_cast<std::size_t>(key_row)][i]),
                                 to_number(pairs[static_cast<std::size_t>(3 - key_row)][i]));
        return columns;
    };
    using columns = std::vector<std::pair<double, double>>;
    EXPECT_EQ(keys_after("ascending", 1), (columns{{75, 2}, {60, 3}, {40, 1}, {99, 4}}));
    EXPECT_EQ(keys_after("descending", 1), (columns{{40, 1}, {60, 3}, {75, 2}, {99, 4}}));
    EXPECT_EQ(keys_after("ascending", 2), (columns{{75, 2}, {60, 3}, {40, 1}, {99, 4}}));
}
