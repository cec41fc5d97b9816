#include "tests/timetables/timetable_test.h"

#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/learner_roster.h"

#include <QFile>

namespace tavro::test {

namespace {

class LearnerRoster : public timetable_test {
protected:
    // The fixture's three files in the roster folder of grade 11.
    static QString fixture_folder()
    {
        const QString folder = learner_roster_folder(timetable_data_path, QStringLiteral("11"), QStringLiteral("2026"));
        EXPECT_TRUE(create_folder_path(folder));
        for (const char* name : {"ppl_roster.afr", "ppl_roster.eng", "ppl_roster.admin"}) {
            QFile file(fixture_path(QStringLiteral("timetables/roster_mixed_layouts/") + QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(write_file(join_suite_path(folder, QLatin1String(name)), file.readAll()));
        }
        return folder;
    }
};

TEST_F(LearnerRoster, ItemsSplitAtCommasAndLineEndsOutsideQuotes)
{
    EXPECT_EQ(roster_items("1, \"a,b\" ,c  \r\nd\r\n\r\n\"e\tf\r\ng\",\r\n\"cut"),
              QStringList({"1", "a,b", "c", "d", "e\tf\r\ng"}));
}

TEST_F(LearnerRoster, EntriesAreFoundByTheirNumberWhateverTheLayout)
{
    const learner_roster roster = learner_roster::read(fixture_folder());
    const struct {
        double number;
        int group;
        const char* subject; // nullptr: the learner is not found
        const char* combination;
        const char* post;
    } cases[] = {
        {1001, 0, "ENG:HL", "A", "2"},  // the first of two entries; .afr hides .eng
        {1234, 3, "", "", ""},          // written 01234 over three lines; a blank group
        {1234, 6, "ACC:", "E", "7"},    // the other six groups stay
        {1002, 6, "ACC:", "X", "9"},    // two entries on one line
        {1003, 0, "ENG, HL", "Y", "3"}, // a quoted comma
        {1006, 0, "ZUL:HL", "F", "4"},  // only in .eng
        {1005, 0, nullptr, "", ""},     // cut short by the end of the file
        {9999, 0, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const auto groups = roster.read_learner_roster_groups(c.number);
        ASSERT_EQ(groups.has_value(), c.subject != nullptr);
        if (!groups)
            continue;
        const roster_subject_group& g = (*groups)[static_cast<std::size_t>(c.group)];
        EXPECT_EQ(g.subject, c.subject);
        EXPECT_EQ(g.combination, c.combination);
        EXPECT_EQ(g.post_number, c.post);
    }
    EXPECT_EQ(roster.read_learner_roster_grid(1001), "ENG:11:11A\tAFR:11:11A\r\nMATH:11:11A\tLO:11:11A");
    EXPECT_EQ(roster.read_learner_roster_grid(1234), "X") << "1234.0";
    EXPECT_FALSE(roster.read_learner_roster_grid(1002)) << "a quote that never closes";
    EXPECT_FALSE(learner_roster::read(QStringLiteral("C:\\NOWHERE")).read_learner_roster_groups(1001));
}

} // namespace

} // namespace tavro::test
