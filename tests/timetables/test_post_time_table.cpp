#include "tests/support/test_support.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/timetable_files.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/post_time_table.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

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
    const time_table_write write = write_time_table_cells(1, before, changes);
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
        write_time_table_cells(1, before, {{2, 1, elsewhere, QStringLiteral("ABC")}}).changed_elsewhere.empty());
    EXPECT_FALSE(write_time_table_cells(3, patterned("99", "NOBODY"), {{1, 1, read(1, 1), QString()}}).written)
        << "no record 3, and no post 99 elsewhere";
}

// A record whose post number or name alone changed in place (a renumbering, a new name) is
// still the post's and takes its periods; one that holds neither is another post's, and with
// no record heading the post as read, nothing is written.
TEST_F(PostTimeTable, APostChangedInPlaceKeepsItsPeriodsAnotherPostsRecordTakesNone)
{
    const struct {
        const char* label;
        const char* post;
        const char* name;
        bool written;
    } cases[] = {
        {"renumbered", "15", "ANNA", true},
        {"renamed", "13", "ANNA BOTHA", true},
        {"another post's now", "15", "PIET", false},
    };
    const QByteArray anna = patterned("13", "ANNA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        release_all_file_numbers();
        open_posts(patterned("12", "JAN SMIT") + anna);
        const QByteArray now = patterned("12", "JAN SMIT") + patterned(c.post, c.name);
        ASSERT_TRUE(write_file(post_file(), now)); // stored so by another workstation
        const time_table_write write =
            write_time_table_cells(2, anna, {{1, 1, anna.mid(215, 15), QStringLiteral("MATHS")}});
        EXPECT_EQ(write.written, c.written);
        const QByteArray after = file_bytes(post_file());
        EXPECT_EQ(after.mid(qsizetype(sizeof(post_time_table_record)) + 215, 15) == "MATHS          ", c.written);
        EXPECT_EQ(after.left(qsizetype(sizeof(post_time_table_record))), now.left(qsizetype(sizeof(post_time_table_record))));
    }
    dialogs().clear();
}

// Another workstation rebuilds the post file (read under the file's hold, written anew with its
// records moved, renamed over the old) while a post's time table is open: the periods saved go
// into that post's record in the new file, and no other post's record changes. Before, the save
// was refused as made to a replaced file.
TEST_F(PostTimeTable, PeriodsSavedAfterAnotherWorkstationsRebuildReachThePostsRecord)
{
    constexpr int rounds = 4;
    constexpr qsizetype length = sizeof(post_time_table_record);
    const QByteArray anna = patterned("13", "ANNA");
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        release_all_file_numbers();
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            {
                conversion_hold hold(post_file(), hold_for::repair);
                ASSERT_TRUE(hold.hold_file());
                const auto bytes = read_file(post_file());
                ASSERT_TRUE(bytes && bytes->size() >= length);
                // By turns every record one place back (the first last) and a freed record put first.
                QByteArray freed(length, ' ');
                ASSERT_TRUE(write_file_replacing(post_file(), round % 2 == 0 ? bytes->mid(length) + bytes->left(length)
                                                                              : freed + *bytes));
            }
            self.reached();
        }
    });
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        release_all_file_numbers();
        const QByteArray before = patterned("12", "JAN SMIT") + anna + patterned("14", "PIET");
        open_posts(before);
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        ASSERT_TRUE(other.await_reached());
        const QByteArray moved = file_bytes(post_file());
        const time_table_write write =
            write_time_table_cells(2, anna, {{1, 1, anna.mid(215, 15), QStringLiteral("MATHS")}});
        const QByteArray after = file_bytes(post_file());
        const qsizetype at = moved.indexOf(anna);
        bool right = write.written && at >= 0 && write.record_number == at / length + 1 &&
                     after.size() == moved.size() && after.mid(at + 215, 15) == "MATHS          ";
        for (qsizetype i = 0; right && i < after.size(); ++i)
            right = after[i] == moved[i] || (i >= at + 215 && i < at + 230);
        wrong += right ? 0 : 1;
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(wrong, 0) << "rounds whose periods missed the post's record or went into another's";
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
}

} // namespace

} // namespace tavro::test
