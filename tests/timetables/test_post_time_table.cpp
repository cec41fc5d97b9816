#include "tests/support/test_support.h"

#include "common/datafiles/timetable_files.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/post_time_table.h"

#include <cstring>

namespace tavro::test {

namespace {

class PostTimeTable : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        timetable_data_path = QStringLiteral("C:\\KORVANDIS\\ROSTER\\R2026");
        ASSERT_TRUE(create_folder_path(timetable_data_path));
    }

    static QString post_file() { return join_suite_path(timetable_data_path, QStringLiteral("Pos_Dta_random.txt")); }

    // A record whose every byte says where it stands, so a changed byte shows.
    static QByteArray patterned(const char* post, const char* name)
    {
        QByteArray bytes(qsizetype(sizeof(post_time_table_record)), '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + i % 26);
        auto record = record_from_bytes<post_time_table_record>(bytes);
        record.post_number.set(QString::fromLatin1(post));
        record.name.set(QString::fromLatin1(name));
        return record_bytes(record);
    }

    static void open_posts(const QByteArray& bytes)
    {
        ASSERT_TRUE(write_file(post_file(), bytes));
        open_timetable_files(QStringLiteral("RSTR_POS"));
    }
};

TEST_F(PostTimeTable, CellsRunPeriodByPeriod)
{
    const std::pair<std::pair<int, int>, int> offsets[] = {{{1, 1}, 215}, {{3, 2}, 410}, {{10, 12}, 2165}};
    for (const auto& [cell, offset] : offsets)
        EXPECT_EQ(35 + 15 * time_table_cell_index(cell.first, cell.second), offset)
            << "day " << cell.first << " period " << cell.second;

    auto record = zeroed_record<post_time_table_record>();
    std::memcpy(reinterpret_cast<char*>(&record) + 410, "MAT:10:A       ", 15);
    EXPECT_EQ(time_table_cell(record, 3, 2), "MAT:10:A");
}

TEST_F(PostTimeTable, OnlyXNumberXIsAMark)
{
    const std::pair<const char*, bool> cells[] = {{"X1X", true},        {"   X10X   ", true}, {"XHO:11:11X", false},
                                                  {"XX", false},        {"X X", false},       {"", false},
                                                  {"MAT:10:A", false}};
    for (const auto& [text, marked] : cells)
        EXPECT_EQ(is_marked_cell(QString::fromLatin1(text)), marked) << text;
    EXPECT_EQ(marked_cell_text(1), "      X1X      ");
    EXPECT_EQ(marked_cell_text(10), "     X10X      ");
}

TEST_F(PostTimeTable, ListingAndFindingIgnoreBlanksAndCase)
{
    open_timetable_files(QStringLiteral("RSTR_POS"));
    EXPECT_TRUE(list_post_time_tables().empty());
    EXPECT_FALSE(find_post_time_table(QStringLiteral("12")));

    open_posts(patterned("7", "JAN SMIT") + patterned("12", "A B") + patterned("A12", "C") + patterned("12", "LATER") +
               patterned("", ""));
    const auto entries = list_post_time_tables();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].post_number, "7");
    EXPECT_EQ(entries[0].name, "JAN SMIT");
    EXPECT_EQ(entries[4].post_number, "");
    EXPECT_EQ(entries[4].record_number, 5);
    EXPECT_EQ(find_post_time_table(QStringLiteral("12")), 2) << "the lowest record of two";
    EXPECT_EQ(find_post_time_table(QStringLiteral("a12")), 3);
    EXPECT_EQ(find_post_time_table(QStringLiteral(" 7 ")), 1);
    EXPECT_FALSE(find_post_time_table(QStringLiteral("99")));
}

// Only the cells given are written, each where the record still holds what the window read
// there; a cell another workstation changed since is left and handed back with what it holds.
TEST_F(PostTimeTable, AWriteChangesOnlyTheCellsGivenWhereTheRecordHoldsWhatWasRead)
{
    const QByteArray before = patterned("12", "JAN SMIT") + patterned("13", "ANNA");
    open_posts(before);
    const auto read = [&](int day, int period) {
        return before.mid(35 + 15 * time_table_cell_index(day, period), 15);
    };
    const QByteArray elsewhere = "elsewhere      ";
    const std::vector<time_table_cell_change> changes = {
        {1, 1, read(1, 1), QStringLiteral("TWENTY CHARACTERS...")},
        {2, 1, read(2, 1), QStringLiteral("ABC")},
        {3, 1, elsewhere, QString()},            // another workstation changed it since
        {10, 12, read(10, 12), QString()},       // the last cell
        {0, 1, read(0, 1), QStringLiteral("S")}, // day 0 is no day of the grid
        {11, 1, read(11, 1), QStringLiteral("S")},
    };
    const time_table_write write = write_time_table_cells(1, changes);
    ASSERT_TRUE(write.written);
    const QByteArray after = file_bytes(post_file());
    ASSERT_EQ(after.size(), before.size()) << "nothing appended";
    EXPECT_EQ(write.stored, after.left(2182));
    EXPECT_EQ(after.mid(215, 15), "TWENTY CHARACTE");
    EXPECT_EQ(after.mid(230, 15), "ABC            ");
    EXPECT_EQ(after.mid(2165, 15), QByteArray(15, ' ')) << "empty text is 15 blanks";
    ASSERT_EQ(write.changed_elsewhere.size(), 1u);
    EXPECT_EQ(write.changed_elsewhere[0].day, 3);
    EXPECT_EQ(write.changed_elsewhere[0].known, read(3, 1)) << "what the record holds now";
    for (qsizetype i = 0; i < before.size(); ++i) {
        const bool written = (i >= 215 && i < 245) || (i >= 2165 && i < 2180);
        if (!written && after[i] != before[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }

    // A cell that holds the wanted text already is no change elsewhere.
    EXPECT_TRUE(
        write_time_table_cells(1, {{2, 1, elsewhere, QStringLiteral("ABC")}}).changed_elsewhere.empty());
    EXPECT_FALSE(write_time_table_cells(3, {{1, 1, read(1, 1), QString()}}).written) << "no record 3";
}

} // namespace

} // namespace tavro::test
