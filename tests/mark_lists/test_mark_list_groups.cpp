/*
 * Checks how the mark lists pick their learners, build the subject groups and decide whether a
 * learner takes a subject. The learners come first: loading them also fills the shared number and
 * class lists, and the group loading reads only the learners named there. The subject files have
 * to be opened and indexed before groups are loaded or a status is asked. The groups come back as
 * lists of keys, a grid and the allocations of each learner, and a kept copy may stand in for a
 * new load as long as nothing it rests on has changed.
 */
#include "tests/mark_lists/mark_list_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/marks/promotion_files.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_list.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <initializer_list>

namespace tavro::test {

namespace {

class MarkListGroups : public mark_list_test {
protected:
    // Changes fields of the record at a position (from 1) of grade 10's learner table.
    static void set_learner_fields(int position, std::initializer_list<std::pair<const char*, value>> fields)
    {
        const auto table = dbase_table::open(sample_grade_folder(QStringLiteral("10"), 2015) +
                                                 QStringLiteral("\\ppl_cmp.dbf"),
                                             dbase_open_mode::exclusive);
        // Positions count from 1 as in the test's comments, while the table moves by an index from
        // 0.
        table->move(position - 1);
        table->edit();
        for (const auto& [name, v] : fields)
            table->set_field(QLatin1String(name), v);
        table->update();
    }

    std::vector<mark_list_learner> load_learners(bool call_names = false)
    {
        // The learner table is opened anew on every call, so field changes made just before are
        // read.
        EXPECT_TRUE(open_table_on_data_control(grade_year_path, m_table, false));
        return load_mark_list_learners(m_table, call_names);
    }

    static QHash<QString, QString> listed_classes()
    {
        QHash<QString, QString> classes;
        // Learner numbers and classes stand in two lists of the same order. A missing class
        // becomes an empty text, so the learner still counts as listed.
        for (qsizetype i = 0; i < ppl_lys().items.size(); ++i)
            classes.insert(ppl_lys().items[i], klas_lys().value(i));
        return classes;
    }

    static void open_subject_files()
    {
        // The index is built from the open file, so the file has to be opened first.
        open_data_files(QStringLiteral("VAKDTA"), grade_year_path);
        load_subject_index();
    }

    // Everything the lists hold, as texts to compare.
    static QStringList texts_of(const subject_group_lists& lists)
    {
        // The bar keeps the two lists apart, so a key that moved from the end of one to the start
        // of the other still makes a difference.
        QStringList texts = lists.first_met + QStringList{"|"} + lists.sorted;
        for (const auto& row : lists.grid)
            texts << row[0] + u':' + row[1] + u':' + row[2];
        // The allocations are turned into one text for each learner and sorted, so two loads
        // compare equal whatever order the container gives its keys in.
        QStringList allocations;
        for (auto at = lists.allocations.cbegin(); at != lists.allocations.cend(); ++at) {
            QString text = at.key() + u'=';
            for (const auto& block : lists.learner_allocations[static_cast<std::size_t>(at.value())]) {
                for (const allocated_subject& a : block)
                    text += QStringLiteral("%1/%2/%3/%4 ").arg(a.code, a.post, a.combination).arg(a.slot);
                // Closing each block with a bar shows in which block a subject stands, even when a
                // block is empty.
                text += u'|';
            }
            allocations << text;
        }
        allocations.sort();
        return texts + allocations;
    }

    data_control m_table{QStringLiteral("ppl_dta")};
};

TEST_F(MarkListGroups, ActiveLearnersOnlySortedBySurnameFieldThenNames)
{
    set_learner_fields(
        1, {{"PD_VAN", QStringLiteral("VAN DER MERWE")}, {"PD_NAME", QStringLiteral("ANNA MARIE")}});
    // A surname that is the beginning of another one. Compared as plain text, "VAN DER MERWE"
    // would come before "VAN, JOHAN", because a blank sorts before a comma.
    set_learner_fields(2, {{"PD_VAN", QStringLiteral("VAN")},
                           {"PD_NAME", QStringLiteral("JOHAN")},
                           {"PX_NOEMNM", QStringLiteral("JOE")},
                           {"PD_S_NR", QString()}});
    // The surname in small letters takes this learner out of the list; together with the inactive
    // learner 5 that leaves four of six.
    set_learner_fields(3, {{"PD_VAN", QStringLiteral("botha")}});
    const std::vector<mark_list_learner> learners = load_learners();
    // Learner 5 is inactive and learner 3's surname starts with a small letter; learner 4 is
    // also a VAN DER MERWE and learner 6 a NKOSI.
    ASSERT_EQ(learners.size(), 4u);
    EXPECT_EQ(learners[0].cell(ml_full_names), "NKOSI, SIPHO");
    EXPECT_EQ(learners[1].cell(ml_full_names), "VAN, JOHAN");
    EXPECT_EQ(learners[2].cell(ml_full_names), "VAN DER MERWE, ANNA MARIE");
    EXPECT_EQ(learners[2].cell(ml_printed_name), "VAN DER MERWE, ANNA M");
    EXPECT_EQ(learners[3].cell(ml_full_names), "VAN DER MERWE, PIETER JACOBUS");
    const mark_list_learner& van = learners[1];
    // The position is the learner's place in the table and not in the sorted list, where he also
    // stands second.
    EXPECT_EQ(van.cell(ml_position), "2");
    EXPECT_EQ(van.cell(ml_admission), "1008");
    // An empty reference field is read as "0", not as an empty text.
    EXPECT_EQ(van.cell(ml_reference), "0");
    EXPECT_EQ(van.cell(ml_class), "10B");
    EXPECT_EQ(van.cell(ml_identity).size(), 13);
    EXPECT_EQ(van.cells.size(), ml_column_count);
    // The surname is followed by blanks before the comma in the sort key, which puts VAN ahead of
    // VAN DER MERWE.
    EXPECT_TRUE(van.cell(ml_sort_key).startsWith(QStringLiteral("VAN ")));
    EXPECT_TRUE(van.cell(ml_sort_key).endsWith(QStringLiteral(", JOHAN")));
    // The shared lists hold the listed learners in table order.
    EXPECT_EQ(ppl_lys().items, (QStringList{"1007", "1008", "1010", "1012"}));
    // The classes follow the order of the learner numbers above, not the order by surname, so the
    // two lists can be read side by side.
    EXPECT_EQ(klas_lys(), (QStringList{"10A", "10B", "10B", "10B"}));

    // With call names the printed name takes JOE in place of JOHAN.
    const std::vector<mark_list_learner> called = load_learners(true);
    EXPECT_EQ(called[1].cell(ml_printed_name), "VAN, JOE");
}

TEST(MarkListGroupKeys, KeysByGrouping)
{
    struct key_case {
        mark_list_grouping grouping;
        const char* post;
        const char* combination;
        const char* class_code;
        const char* key;
    };
    // The code is trimmed and each further part is set right in three places, so "7" becomes "  7"
    // and an empty post three blanks. A longer part keeps its last three characters: "10A1"
    // becomes "0A1". The grouping decides which parts are used, and the whole grade uses none of
    // them.
    for (const key_case& c : {key_case{mark_list_grouping::post_numbers, "7", "2", "8A", "WISK:  7"},
                              key_case{mark_list_grouping::post_combinations, "7", "2", "8A", "WISK:  7:  2"},
                              key_case{mark_list_grouping::class_numbers, "7", "2", "8A", "WISK: 8A"},
                              key_case{mark_list_grouping::class_numbers, "7", "2", "10A1", "WISK:0A1"},
                              key_case{mark_list_grouping::post_numbers, "", "", "", "WISK:   "},
                              key_case{mark_list_grouping::whole_grade, "7", "2", "8A", "WISK"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(group_key(c.grouping, QStringLiteral("WISK "), QLatin1String(c.post),
                            QLatin1String(c.combination), QLatin1String(c.class_code)),
                  QLatin1String(c.key));
    }
    EXPECT_EQ(group_list_height(3), 1500);
    EXPECT_EQ(group_list_height(30), 5850);
}

TEST_F(MarkListGroups, GroupsComeFromTheListedLearnersOnly)
{
    // The learners are loaded for the shared lists they fill; listed_classes() below reads those
    // lists, so this call can't be left out.
    load_learners();
    open_subject_files();
    subject_group_lists lists =
        load_subject_allocation_lists(mark_list_grouping::post_numbers, listed_classes());
    // Seven subjects, each with the even learners' post s and the odd learners' post s + 10.
    EXPECT_EQ(lists.first_met.size(), 14);
    // These keys stand in the order in which the subjects were first met in the learners' records.
    EXPECT_EQ(lists.first_met.mid(0, 3), (QStringList{"AFR:  1", "ENG:  2", "WIS:  3"}));
    // The padding makes text order and number order agree: "  6" sorts before " 16", where "6"
    // would come after "16".
    EXPECT_EQ(lists.sorted.mid(0, 4), (QStringList{"AARD:  6", "AARD: 16", "AFR:  1", "AFR: 11"}));
    ASSERT_EQ(lists.grid.size(), 14u);
    EXPECT_EQ(lists.grid[0][0], "AFR");
    EXPECT_EQ(lists.grid[0][1], "  1");
    EXPECT_EQ(lists.grid[0][2], "1") << "the combination fills column 2 without BY COMBINATIONS";
    EXPECT_EQ(groups_of_subject(lists.sorted, QStringLiteral("AFR")), (QStringList{"AFR:  1", "AFR: 11"}));
    EXPECT_FALSE(lists.allocations.contains(QStringLiteral("1011"))) << "the inactive learner is not read";

    lists = load_subject_allocation_lists(mark_list_grouping::class_numbers, listed_classes());
    EXPECT_EQ(lists.first_met.mid(0, 2), (QStringList{"AFR:10A", "ENG:10A"}));
    // Seven subjects in the two classes 10A and 10B again make 14 groups.
    EXPECT_EQ(lists.first_met.size(), 14);
    lists = load_subject_allocation_lists(mark_list_grouping::whole_grade, listed_classes());
    // One group for each subject; the grid shows "*" where a post or class would stand.
    EXPECT_EQ(lists.first_met.size(), 7);
    EXPECT_EQ(lists.grid[0][1], "*");
    // The combination becomes a third part of the key, so learners with the same post but another
    // combination would fall into separate groups.
    lists = load_subject_allocation_lists(mark_list_grouping::post_combinations, listed_classes());
    EXPECT_TRUE(lists.first_met.contains(QStringLiteral("WIS:  3:  1")));
    EXPECT_TRUE(lists.first_met.contains(QStringLiteral("WIS: 13:  2")));

    // Nobody listed: no groups.
    EXPECT_TRUE(load_subject_allocation_lists(mark_list_grouping::post_numbers, {}).first_met.isEmpty());
}

// A learner's subject record replaced by random bytes that begin with his number, its repair
// refused (a file holds the name of the folder of copies): the bytes give no group and no
// subjects of his, and the file keeps every byte.
TEST_F(MarkListGroups, ASubjectRecordTheRepairLeftAsItIsGivesNoGroups)
{
    const QString file = grade_year_path + QStringLiteral("\\vak_dta_random.txt");
    QByteArray bytes = file_bytes(file);
    constexpr qsizetype length = sizeof(subject_allocation_record);
    // The record is found by the learner number it holds, so the test doesn't depend on where the
    // file keeps learner 1007.
    const qsizetype at = first_record_offset<subject_allocation_record>(
        bytes, [](const subject_allocation_record& r) { return r.VD_T_NR; }, 1007.0f);
    ASSERT_GE(at, 0);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QByteArray random = seeded_random_bytes(length, 140);
    // The first four bytes become the number 1007 again, so the record still claims to be this
    // learner's and only the rest of it is noise.
    qToLittleEndian(1007.0f, random.data());
    bytes.replace(at, length, random);
    ASSERT_TRUE(write_file(file, bytes));
    const QString save = grade_year_path + QStringLiteral("\\save");
    // An existing folder has to go first, or the plain file could not take its name.
    delete_folder(save);
    ASSERT_TRUE(write_file(save, "x"));
    load_learners();
    open_subject_files();
    subject_group_lists lists = load_subject_allocation_lists(mark_list_grouping::whole_grade, listed_classes());
    // The other learners' seven subjects, nothing more.
    EXPECT_EQ(lists.first_met.size(), 7) << lists.first_met.join(u'|').toStdString();
    // This check comes before the next call, because asking for a learner's place can enter a
    // learner who has none.
    EXPECT_FALSE(lists.allocations.contains(QStringLiteral("1007")));
    const learner_allocation& his =
        lists.learner_allocations[static_cast<std::size_t>(learner_allocation_place(lists, 1007))];
    for (const auto& block : his)
        EXPECT_TRUE(block.empty());
    EXPECT_EQ(file_bytes(file), bytes);
    delete_file(save);
}

// The groups of a load are kept for the next load only while the subject file reads the same,
// byte for byte, and the grouping and the listed learners are the same: a learner another
// workstation moved to another post between two runs is in the new post's group at once.
TEST_F(MarkListGroups, KeptGroupsStandOnlyWhileTheFileAndTheLearnersAreTheSame)
{
    // Each round moves learner 1007 to another post: 20 in the first round up to 25 in the last.
    constexpr int rounds = 6;
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [](other_workstation& self) {
        release_all_file_numbers();
        // The other workstation stops at each reached() until go_on(). It stops once before the
        // first change, so that the groups can be loaded and kept from the file as it was, and
        // then once after each change.
        self.reached();
        for (int round = 0; round < rounds; ++round) {
            open_subject_files();
            auto& file = keys::VAKDTA;
            // The record count is brought up to date before the loop relies on it as its end.
            file.recount();
            for (int n = 1; n <= file.record_count; ++n) {
                if (!file.read(n) || file.record.VD_T_NR != 1007.0f)
                    continue;
                // The subject slots count from 1 to 20, and AFR may stand in any of them.
                for (std::size_t s = 1; s <= 20; ++s) {
                    if (file.record.VD_A_VAK[s].get().trimmed() == u"AFR")
                        file.record.VD_A_POS[s].set(QString::number(20 + round));
                }
                // The record is written back in its own place, so the file keeps its length from
                // round to round; a check of the length alone would not notice the change.
                file.write(n);
            }
            self.reached();
        }
    });
    load_learners();
    open_subject_files();
    // Only the first block is searched. An empty text means that the learner or the subject isn't
    // there, which no expected post equals.
    const auto post_of_1007 = [](const subject_group_lists& lists) {
        const auto place = lists.allocations.constFind(QStringLiteral("1007"));
        if (place == lists.allocations.cend())
            return QString();
        for (const allocated_subject& a : lists.learner_allocations[static_cast<std::size_t>(*place)][0]) {
            if (a.code == u"AFR")
                return a.post;
        }
        return QString();
    };
    subject_group_lists lists;
    kept_subject_groups kept;
    const QHash<QString, QString> classes = listed_classes();
    ASSERT_TRUE(other.await_reached());
    // The first load fills the kept groups; the calls in the loop then have to find out for
    // themselves that they are out of date.
    load_subject_groups(lists, kept, mark_list_grouping::post_numbers, classes);
    EXPECT_EQ(post_of_1007(lists), "1");
    other.go_on();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(other.await_reached());
        const QString post = QString::number(20 + round);
        load_subject_groups(lists, kept, mark_list_grouping::post_numbers, classes);
        EXPECT_EQ(post_of_1007(lists), post);
        // The group keys must have moved along with the learner's own allocation: post 20 gives
        // the key "AFR: 20".
        EXPECT_TRUE(lists.first_met.contains(QStringLiteral("AFR: ") + post));
        // A full load straight from the file is the measure, so a part that was left over from an
        // earlier round would show up.
        EXPECT_EQ(texts_of(lists), texts_of(load_subject_allocation_lists(mark_list_grouping::post_numbers, classes)));
        // After the last round this lets the other workstation run to its end, which finished()
        // then waits on.
        other.go_on();
    }
    EXPECT_TRUE(other.finished());

    // Another grouping, or other learners listed: their own groups.
    load_subject_groups(lists, kept, mark_list_grouping::class_numbers, classes);
    EXPECT_EQ(lists.first_met.mid(0, 2), (QStringList{"AFR:10A", "ENG:10A"}));
    // The grouping stays the same and only the learners differ, so this shows that the listed
    // learners count on their own.
    QHash<QString, QString> fewer = classes;
    fewer.remove(QStringLiteral("1007"));
    load_subject_groups(lists, kept, mark_list_grouping::class_numbers, fewer);
    EXPECT_FALSE(lists.allocations.contains(QStringLiteral("1007")));
    // A learner given an allocation by a run (a record appended) is not in the groups kept.
    load_subject_groups(lists, kept, mark_list_grouping::class_numbers, classes);
    // This enters learner 4321 in the lists in use, as a run does. The load that follows has
    // nothing new to read and must still hand back groups without him.
    learner_allocation_place(lists, 4321);
    load_subject_groups(lists, kept, mark_list_grouping::class_numbers, classes);
    EXPECT_EQ(texts_of(lists), texts_of(load_subject_allocation_lists(mark_list_grouping::class_numbers, classes)));
}

TEST_F(MarkListGroups, SubjectStatusByPostCombinationAndStoppedSubject)
{
    load_learners();
    open_subject_files();
    subject_group_lists lists =
        load_subject_allocation_lists(mark_list_grouping::post_combinations, listed_classes());
    // learner_subject_status has no learner parameter; it takes the learner from this shared
    // number.
    current_learner_number = 1007; // post 3, combination 1 in WIS
    struct status_case {
        const char* code;
        const char* group;
        const char* combination;
        int slot;
    };
    // An empty combination matches whatever the learner has. With an empty group the combination
    // isn't compared either, so "2" is accepted although he has combination 1. Given together,
    // both must fit, and REK is not among his subjects at all.
    for (const status_case& c : {status_case{"WIS", "3", "1", 3}, status_case{"WIS", "3", "", 3},
                                 status_case{"WIS", "", "2", 3}, status_case{"WIS", "13", "", -1},
                                 status_case{"WIS", "3", "2", -1}, status_case{"REK", "", "", -1}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.code, c.group, c.combination).toStdString());
        const subject_status s =
            learner_subject_status(lists, mark_list_grouping::post_combinations, QLatin1String(c.code),
                                   QLatin1String(c.group), QLatin1String(c.combination));
        EXPECT_EQ(s.block1, c.slot);
        // The subject stands in the first block only; -1 marks a block without it, and found()
        // needs just one of the two.
        EXPECT_EQ(s.block2, -1);
        EXPECT_EQ(s.found(), c.slot != -1);
        if (c.slot != -1) {
            EXPECT_EQ(s.post, "3");
        }
    }

    // Learner 1007 stopped WIS: never found, while AFR still is.
    auto change = zeroed_record<subject_change_record>();
    change.VV_T_NR = 1007;
    // The stopped subject is named in both subject fields of the same entry, with the description
    // beside it.
    change.first_subject[1].set(QStringLiteral("WIS"));
    change.second_subject[1].set(QStringLiteral("WIS"));
    change.description[1].set(QStringLiteral("SUBJECT STOPPED"));
    ASSERT_TRUE(
        write_file(grade_year_path + QStringLiteral("\\Ppl_vakverander_random.txt"), record_bytes(change)));
    // The change is not seen until this index is loaded again after the file is written.
    load_subject_change_index();
    // Post 3 was found for WIS above, so the change record alone is what makes the answer differ.
    EXPECT_FALSE(learner_subject_status(lists, mark_list_grouping::post_numbers, QStringLiteral("WIS"),
                                        QStringLiteral("3"), QString())
                     .found());
    EXPECT_TRUE(learner_subject_status(lists, mark_list_grouping::post_numbers, QStringLiteral("AFR"),
                                       QStringLiteral("1"), QString())
                    .found());
}

TEST_F(MarkListGroups, ALearnerWithoutAllocationGetsABlankRecord)
{
    open_subject_files();
    subject_group_lists lists;
    // The count is taken before the question, because a mere status question appends a record for
    // a learner who has none.
    const int before = keys::VAKDTA.record_count;
    current_learner_number = 4321;
    EXPECT_FALSE(learner_subject_status(lists, mark_list_grouping::whole_grade, QStringLiteral("AFR"),
                                        QString(), QString())
                     .found());
    // The count is read again from the file, so the check covers what was written and not just
    // what is held in memory.
    keys::VAKDTA.recount();
    EXPECT_EQ(keys::VAKDTA.record_count, before + 1);
    // Asked again, the learner's record is known: nothing more is appended.
    learner_subject_status(lists, mark_list_grouping::whole_grade, QStringLiteral("ENG"), QString(),
                           QString());
    keys::VAKDTA.recount();
    EXPECT_EQ(keys::VAKDTA.record_count, before + 1);
}

} // namespace

} // namespace tavro::test
