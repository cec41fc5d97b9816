/*
 * Tests finding, compacting and naming records in the family file, including while another
 * workstation changes the same file. A lookup joins surname, initials and title into a key, finds
 * the record number in an index read from the file, and reports through the global record number
 * and the shared record buffer, so the order of calls matters. Compaction drops marked and
 * repeated families and puts a new file in the old one's place, which moves record numbers.
 * Storing a notes name therefore takes the family's key as well as its number. The remaining tests
 * cover the check that creates or compacts the family folder, and how a remarks file gets its
 * name.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/services/globals.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"
#include "tests/support/upkeep_at_once.h"

#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace tavro::test {

namespace {

// The sample school's family file: 1 VAN DER MERWE J MNR, 2 SMITH A MR (notes name SMITH3),
// 3 NKOSI T MS, 4 DU PLESSIS P DR.
class FamilyLookups : public family_test {
protected:
    // The base class prepares the folder first. The file is opened here because the lookups work
    // on the open family file and its index.
    void SetUp() override
    {
        family_test::SetUp();
        open_data_files(QStringLiteral("GSN"), family_data_path);
    }

    static QString family_file() { return in(family_folder(), QStringLiteral("Gsn_Cmp_random.txt")); }
    static QString notes_folder() { return in(family_folder(), QStringLiteral("opmerkings")); }
    // Replaces the family file and opens it again.
    void use_families(const std::vector<family_record>& families)
    {
        // The open file is closed before its contents are replaced. Opening it again is what
        // brings the record count and index in line with the new families.
        close_data_file(keys::GSN.file_number);
        write(family_file(), file_of(families));
        open_data_files(QStringLiteral("GSN"), family_data_path);
    }
};

TEST_F(FamilyLookups, IndexFindsFamiliesWithoutRegardToCase)
{
    // The key is SMITH, A and MR joined without the blanks that fill the fields. Letter case plays
    // no part.
    EXPECT_TRUE(read_family_by_key(QStringLiteral("smithaMR")));
    EXPECT_EQ(current_family_record_number, 2);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "SMITH");

    // Without the read flag the buffer keeps the family read before.
    EXPECT_EQ(family_record_index(QStringLiteral("H"), QStringLiteral("NKOSITMS"), false), 3);
    EXPECT_EQ(current_family_record_number, 3);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "SMITH");

    EXPECT_EQ(family_record_index(QStringLiteral("H"), QStringLiteral("VAN DER MERWEJMNR"), true), 1);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "VAN DER MERWE");

    EXPECT_FALSE(read_family_by_key(QStringLiteral("BOTHAKMEV")));
    // A miss sets the number to -1 but leaves the buffer alone. A caller that ignores the result
    // would go on working with VAN DER MERWE.
    EXPECT_EQ(current_family_record_number, -1);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "VAN DER MERWE");
    // The key exists, but the index is asked for by a letter other than H, and that alone gives
    // -1.
    EXPECT_EQ(family_record_index(QStringLiteral("X"), QStringLiteral("SMITHAMR"), false), -1);
    EXPECT_FALSE(read_family_by_key(QString()));
}

TEST_F(FamilyLookups, IndexFollowsTheFileAtTheNextOpening)
{
    // Another workstation adds a second SMITH A MR and a new family.
    ASSERT_TRUE(
        append_file(family_file(),
                    file_of({family(QStringLiteral("Smith"), QStringLiteral("a"), QStringLiteral("Mr")),
                             family(QStringLiteral("BOTHA"), QStringLiteral("K"), QStringLiteral("MEV"))})));
    // The index still describes the file as it was at the last opening, so a family added since
    // isn't found until the file is opened again.
    EXPECT_FALSE(read_family_by_key(QStringLiteral("BOTHAKMEV")));

    open_data_files(QStringLiteral("GSN"), family_data_path);

    EXPECT_EQ(family_record_index(QStringLiteral("H"), QStringLiteral("BOTHAKMEV"), false), 6);
    // The added Smith is record 5 and has the same key as record 2. The index keeps the first
    // record of a key, so the number stays 2.
    EXPECT_EQ(family_record_index(QStringLiteral("H"), QStringLiteral("SMITHAMR"), false), 2);
}

// A job's block reader gives what the single lookup gives, for families read in its block and
// for one another workstation appended after the block was read.
TEST_F(FamilyLookups, BlockReaderFindsWhatTheSingleLookupFinds)
{
    family_block_reader families;
    ASSERT_TRUE(families.read_by_key(QStringLiteral("nkositms")));
    EXPECT_EQ(current_family_record_number, 3);
    // The block reader has to leave the same traces as the single lookup: the global number, the
    // file's current record and the buffer. A job can then use either one.
    EXPECT_EQ(keys::GSN.current_record, 3);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "NKOSI");
    ASSERT_TRUE(families.read_by_key(QStringLiteral("SMITHAMR")));
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "SMITH");
    EXPECT_FALSE(families.read_by_key(QStringLiteral("BOTHAKMEV")));
    EXPECT_EQ(current_family_record_number, -1);

    ASSERT_TRUE(append_file(family_file(), file_of({family(QStringLiteral("BOTHA"), QStringLiteral("K"),
                                                           QStringLiteral("MEV"))})));
    // Opening the file again lets the index know the new family. The reader object is the same as
    // before, so record 5 lies outside the block it has already read and must be fetched from the
    // file.
    open_data_files(QStringLiteral("GSN"), family_data_path);
    ASSERT_TRUE(families.read_by_key(QStringLiteral("BOTHAKMEV")));
    EXPECT_EQ(current_family_record_number, 5);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "BOTHA");
}

TEST_F(FamilyLookups, CompactionKeepsTheFirstFamilyOfEachKey)
{
    struct compaction_case {
        const char* label;
        std::vector<family_record> families;
        std::vector<int> kept; // positions in families
    };
    const QString a = QStringLiteral("A");
    // A capital D marks a family as deleted, while a small d doesn't. In the second case the
    // marked SMITH comes first but doesn't claim the key, so the unmarked one after it stays. In
    // the first case the second live smith goes, because its key differs only in case.
    const std::vector<compaction_case> cases{
        {"marked and duplicate",
         {family("SMITH", a, "MR"), family("SMITH", a, "MR", "D"), family("smith", "a", "mr"),
          family("NKOSI", "T", "MS")},
         {0, 3}},
        {"first marked", {family("SMITH", a, "MR", "D"), family("SMITH", a, "MR")}, {1}},
        {"lower-case mark", {family("SMITH", a, "MR", "d"), family("NKOSI", "T", "MS")}, {0, 1}},
    };
    // The kept copies pile up in the save folder over the cases, so the next expected number
    // carries on from the case before.
    int copies = 0;
    for (const compaction_case& c : cases) {
        SCOPED_TRACE(c.label);
        use_families(c.families);
        const QByteArray before = file_bytes(family_file());

        // The entry shows that compaction replaces the caller's list and doesn't add to it.
        QStringList key_list{QStringLiteral("left over")};
        compact_family_file(key_list);

        std::vector<family_record> kept;
        QStringList kept_keys;
        for (int i : c.kept) {
            kept.push_back(c.families[static_cast<std::size_t>(i)]);
            // The keys are built from the families expected to stay, in file order, so this also
            // checks that position i in the list belongs to record i + 1.
            kept_keys.append(family_key(kept.back()));
        }
        EXPECT_EQ(file_bytes(family_file()), file_of(kept));
        EXPECT_EQ(key_list, kept_keys);
        EXPECT_TRUE(keys::GSN.is_open());
        EXPECT_EQ(keys::GSN.record_count, static_cast<int>(kept.size()));
        // A compaction that leaves a family out keeps the file as it was, numbered, and says so.
        const auto copy = [&](int n) {
            return in(family_folder(), QStringLiteral("save\\Gsn_Cmp_random.%1.txt").arg(n));
        };
        if (kept.size() < c.families.size()) {
            ++copies;
            EXPECT_EQ(file_bytes(copy(copies)), before);
            EXPECT_EQ(dialogs().texts().size(), 1);
        } else {
            EXPECT_TRUE(dialogs().texts().isEmpty());
        }
        // No further copy may exist. When every family stays, as in the small d case, the
        // compaction must not leave a copy at all.
        EXPECT_FALSE(file_exists(copy(copies + 1)));
        dialogs().clear();
        EXPECT_FALSE(file_exists(in(family_folder(), QStringLiteral("Gsn_Cmp_random.tmp"))));
        // The index must already follow the compacted file without another opening by the caller.
        // The last family kept now has the highest number.
        EXPECT_EQ(family_record_index(QStringLiteral("H"), family_key(kept.back()), false),
                  static_cast<int>(kept.size()));
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// Two workstations compact the family file at the same moment: one drops the deleted families,
// keeps the file as it was once and says so; the other reads the file again under the hold,
// finds nothing left to drop, and says nothing.
TEST_F(FamilyLookups, TwoWorkstationsCompactingAtOnceDropEachFamilyOnce)
{
    std::vector<family_record> families;
    // Every tenth of the 300 families is marked, which makes 30 to drop and 270 to keep. Both
    // workstations must end with those 270 keys, whichever gets there first.
    for (int i = 1; i <= 300; ++i)
        families.push_back(family(QStringLiteral("FAMILY%1").arg(i), QStringLiteral("A"), QStringLiteral("MR"),
                                  i % 10 == 0 ? QStringLiteral("D") : QString()));
    use_families(families);
    close_data_file(keys::GSN.file_number);
    const QString host = *host_path(family_folder());
    // A copy of all files below the folder is taken once, so each round can start from the same
    // files. The family file is closed beforehand and again before each restore.
    const std::map<QString, QByteArray> start = files_below(host);
    const upkeep_case c{host,
                        [&] {
                            close_data_file(keys::GSN.file_number);
                            restore_files(host, start);
                        },
                        [] {
                            QStringList key_list;
                            compact_family_file(key_list);
                            return key_list.size() == 270;
                        },
                        // The other stops once its work file stands, its read made.
                        [](const std::function<void()>& pause) { after_next_rename_into_place(pause); }};
    const upkeep_figures f = upkeep_at_once(c, 10);
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

// Another workstation adds families while this one compacts the family file again and again
// (each time with a family marked deleted to leave out): the compaction holds the file from its
// read to its rename, so each family added waits for it and goes into the compacted file, none
// with the old file.
TEST_F(FamilyLookups, FamiliesAnotherWorkstationAddsDuringCompactionsAllStay)
{
    use_families({family("SMITH", QStringLiteral("A"), "MR")});
    const QString done = in(family_folder(), QStringLiteral("adds_done.txt"));
    constexpr int adds = 300;
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        // The other workstation gives up the file numbers it started with and opens the file under
        // its own number, so its appends go through an opening separate from this one's.
        release_all_file_numbers();
        std::int16_t number = next_free_file_number(false);
        ASSERT_TRUE(open_random_file(number, family_file(), int(sizeof(family_record))));
        // The pause comes after the file is open. The other workstation thus holds the file from
        // before the first compaction, and its appends have to follow each replacement of it.
        self.reached();
        int refused = 0;
        for (int i = 1; i <= adds; ++i) {
            // A result of zero or less counts as a refused append. The refusals are checked at the
            // end, so a family missing from the file can't be put down to an append that reported
            // failure.
            if (append_record(number, record_bytes(family(QStringLiteral("F%1").arg(i), "X", "MR"))) <= 0)
                ++refused;
            // The short wait stretches the 300 appends over at least 90 milliseconds, which gives
            // the compactions time to fall between them.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        close_data_file(number);
        ASSERT_TRUE(write_file(done, "done"));
        EXPECT_EQ(refused, 0);
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    int compactions = 0;
    // The loop normally ends when the other workstation writes its done file. The limit of 20
    // seconds keeps the test from hanging if that file never appears.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!file_exists(done) && std::chrono::steady_clock::now() < until) {
        // Without a marked family there would be nothing to leave out, and the file wouldn't need
        // replacing. Each round adds one so that there is a replacement for the appends to run
        // into.
        ASSERT_TRUE(append_file(family_file(), record_bytes(family("GONE", "G", "MR", "D"))));
        QStringList key_list;
        compact_family_file(key_list);
        ++compactions;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_TRUE(other.finished());
    // If the appends finished before more than five compactions ran, the two hardly overlapped,
    // and finding every family would prove little.
    EXPECT_GT(compactions, 5) << "the compactions did not meet the adds";
    QSet<QString> surnames;
    const QByteArray bytes = file_bytes(family_file());
    // The loop reads only whole records. Surnames F1 to F300 are unique, so a set is enough to
    // find the missing ones, and any SMITH or GONE in the file doesn't disturb the count.
    for (qsizetype at = 0; at + qsizetype(sizeof(family_record)) <= bytes.size(); at += sizeof(family_record))
        surnames.insert(record_from_bytes<family_record>(bytes.mid(at, sizeof(family_record))).surname.get().trimmed());
    int lost = 0;
    for (int i = 1; i <= adds; ++i)
        lost += surnames.contains(QStringLiteral("F%1").arg(i)) ? 0 : 1;
    EXPECT_EQ(lost, 0) << lost << " of " << adds << " families added are not in the file, beside " << compactions
                       << " compactions";
    // Each compaction that left out a GONE family announced it. Those messages are expected here
    // and are cleared away.
    dialogs().clear();
}

// Another workstation compacts the family file (a deleted family before this one's goes) after
// this one found the family: the notes name goes into the family's own record in the new file,
// never into the family that moved to the old number, whether this program still holds the old
// file or opened the new one with its index read before. The second road's compaction adds a
// family and keeps the old file's time, as a share that keeps times to two seconds shows it, so
// nothing but the rename tells the files apart.
TEST_F(FamilyLookups, ANotesNameStoredAfterAnotherWorkstationsCompactionReachesItsFamily)
{
    constexpr int rounds = 4;
    const QString key = QStringLiteral("NKOSITMS");
    struct road {
        const char* label;
        bool opened_again;
    };
    const road roads[] = {{"the old file held", false}, {"the new file opened, the index read before", true}};
    for (const road& r : roads) {
        SCOPED_TRACE(r.label);
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            release_all_file_numbers();
            for (int round = 0; round < rounds; ++round) {
                // Each round has two meeting points. At this one the file is ready and the first
                // program has found its family; at the one below, the compaction is done. The
                // first program lets go after each, so the two never change the file at the same
                // moment.
                self.reached();
                // The file times are taken before the compaction, because the second road puts
                // them back on the new file.
                struct stat before {};
                ASSERT_EQ(::stat(QFile::encodeName(*host_path(family_file())).constData(), &before), 0);
                QStringList kept;
                compact_family_file(kept);
                ASSERT_EQ(kept.size(), 3);
                release_all_file_numbers();
                if (r.opened_again) {
                    // Dropping GONE leaves three families and BOTHA makes four again, so the new
                    // file is exactly as long as the old one. With the old times restored as well,
                    // neither length nor time gives the change away.
                    ASSERT_TRUE(append_file(family_file(), record_bytes(family("BOTHA", "K", "MEV"))));
                    const timespec times[2] = {before.st_atim, before.st_mtim};
                    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(*host_path(family_file())).constData(), times, 0),
                              0);
                }
                self.reached();
            }
        });
        int wrong = 0;
        for (int round = 0; round < rounds; ++round) {
            // NKOSI is record 3 here and becomes record 2 once GONE is dropped. Number 3 then
            // belongs to SMITH, the family a store by number alone would hit.
            use_families({family("GONE", "G", "MR", "D"), family("VAN DER MERWE", "J", "MNR"),
                          family("NKOSI", "T", "MS"), family("SMITH", "A", "MR")});
            int n = family_record_index(QStringLiteral("H"), key, true);
            ASSERT_EQ(n, 3);
            ASSERT_TRUE(other.await_reached());
            other.go_on();
            ASSERT_TRUE(other.await_reached());
            if (r.opened_again) {
                // On this road the new file is opened before the lookup, so the number must come
                // from an index read again, although length and time look unchanged.
                open_data_files(QStringLiteral("GSN"), family_data_path);
                n = family_record_index(QStringLiteral("H"), key, false);
            }
            // The number may be out of date by now, so the key goes along with it. It is what lets
            // the store find NKOSI's record.
            const QString stored = store_family_notes_name(n, QStringLiteral("NKOSI9"), key);
            const QByteArray after = file_bytes(family_file());
            bool right = stored == u"NKOSI9";
            for (qsizetype at = 0; at + qsizetype(sizeof(family_record)) <= after.size(); at += sizeof(family_record)) {
                const auto f = record_from_bytes<family_record>(after.mid(at, sizeof(family_record)));
                const bool nkosi = family_key(f).compare(key, Qt::CaseInsensitive) == 0;
                // The two sides must agree for each record: NKOSI has the name and no other family
                // has it. This catches a name that is missing as well as one in the wrong record.
                right = right && (f.notes_name.get().trimmed() == u"NKOSI9") == nkosi;
            }
            wrong += right ? 0 : 1;
            other.go_on();
        }
        EXPECT_TRUE(other.finished());
        EXPECT_EQ(wrong, 0) << "rounds whose notes name missed the family's record or went into another's";
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
        dialogs().clear();
    }
}

// A notes name stored after another workstation's compaction follows the new file; the index,
// read from the old one, is read again before it names another family's record: a family after
// the one the compaction dropped is found where it now stands.
TEST_F(FamilyLookups, TheIndexFollowsTheFileAStoreFollowed)
{
    use_families({family("VAN DER MERWE", "J", "MNR"), family("GONE", "G", "MR", "D"), family("SMITH", "A", "MR")});
    // This lookup makes sure the index has been read from the old file, where SMITH is record 3.
    // Without it, the lookup at the end might simply read the index for the first time.
    ASSERT_EQ(family_record_index(QStringLiteral("H"), QStringLiteral("SMITHAMR"), false), 3);
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation&) {
        release_all_file_numbers();
        QStringList kept;
        compact_family_file(kept);
        EXPECT_EQ(kept.size(), 2);
    });
    ASSERT_TRUE(other.finished());
    // VAN DER MERWE is record 1 before and after the compaction, so the store itself succeeds
    // easily. Its purpose here is to move this program on to the new file while the index still
    // describes the old one.
    EXPECT_EQ(store_family_notes_name(1, QStringLiteral("VANDE1"), QStringLiteral("VAN DER MERWEJMNR")), "VANDE1");
    EXPECT_TRUE(read_family_by_key(QStringLiteral("SMITHAMR")));
    // The old index would give 3, but the compacted file has only two records. SMITH must be found
    // at 2, and the buffer must hold that record.
    EXPECT_EQ(current_family_record_number, 2);
    EXPECT_EQ(keys::GSN.record.surname.get().trimmed(), "SMITH");
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
}

TEST_F(FamilyLookups, FailedCompactionSaysWhyAndLeavesTheFile)
{
    // The two families share a key, so compaction has one to drop and must write a new file. With
    // nothing to drop, the failure prepared below might not be reached.
    use_families({family("SMITH", QStringLiteral("A"), "MR"), family("SMITH", QStringLiteral("A"), "MR")});
    const QByteArray before = file_bytes(family_file());
    // A folder with the work file's name stops the compacted file from being written.
    ASSERT_TRUE(create_folder(in(family_folder(), QStringLiteral("Gsn_Cmp_random.tmp"))));

    QStringList key_list;
    compact_family_file(key_list);

    EXPECT_EQ(dialogs().texts(), QStringList({"75\r\nPath/File access error"}));
    EXPECT_EQ(dialogs().calls().front().icon, dialog_icon::none);
    EXPECT_EQ(file_bytes(family_file()), before);
    // The copy of the old file belongs to a compaction that succeeds. After a failed one there
    // must not even be a save folder.
    EXPECT_FALSE(folder_exists(in(family_folder(), QStringLiteral("save"))));
}

TEST_F(FamilyLookups, FolderCheckCreatesAMissingFolderAndConvertsIt)
{
    struct language_case {
        bool afrikaans;
        const char* folder;
        const char* message;
    };
    // The folders are given with a small f and the messages show them in capitals. Each case has
    // its own folder, since one created by the first case would no longer be missing in the
    // second.
    const language_case cases[] = {
        {true, "C:\\KORVANDIS\\ADMIN\\f27",
         "GESINSINLIGTING   'C:\\KORVANDIS\\ADMIN\\F27'   BESTAAN NIE ...\r\n\r\nDIE GIDS WORD NOU GESKEP !"},
        {false, "C:\\KORVANDIS\\ADMIN\\f28",
         "FAMILY INFORMATION   'C:\\KORVANDIS\\ADMIN\\F28'   DOES NOT EXIST ...\r\n\r\nTHE FOLDER IS NOW "
         "CREATED !"},
    };
    for (const language_case& c : cases) {
        SCOPED_TRACE(c.folder);
        dialogs().clear();
        ui_language_afrikaans = c.afrikaans;
        const QString folder = QString::fromUtf8(c.folder);

        check_family_folder(folder);

        EXPECT_EQ(dialogs().texts(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_TRUE(keys::GSN.is_open());
        // The new folder goes through the same opening as an old one, so both conversion steps run
        // on an empty file and leave their markers and kept copy.
        EXPECT_EQ(keys::GSN.record_count, 0);
        for (const char* name :
             {"Gsn_Cmp_random.txt", "gsn_cmp_random.old", "gsncmp_convert.2016", "gsncmp_convert2.2016"})
            EXPECT_TRUE(file_exists(in(folder, QString::fromUtf8(name)))) << name;
    }
    // The language is a global setting, so it is put back to English for whatever runs next.
    ui_language_afrikaans = false;
}

// A file where the folder belongs, or at a parent's name: nothing is made, and the message says
// so and why (naming a parent that is the file) instead of saying the folder is created.
TEST_F(FamilyLookups, FolderCheckThatCannotMakeItsFolderSaysWhy)
{
    struct language_case {
        bool afrikaans;
        const char* folder;
        const char* file; // the folder itself when null
        const char* message;
    };
    // In the first two cases the file has the folder's own name, and the message says so. In the
    // last two it stands at the parent, G31 or G32, and the message gives the parent's path. Each
    // situation is checked in both languages.
    const language_case cases[] = {
        {true, "C:\\KORVANDIS\\ADMIN\\f29", nullptr,
         "GESINSINLIGTING   'C:\\KORVANDIS\\ADMIN\\F29'   BESTAAN NIE ...\r\n\r\nDIE GIDS KON NIE GESKEP "
         "WORD NIE !"
         "\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM."},
        {false, "C:\\KORVANDIS\\ADMIN\\f30", nullptr,
         "FAMILY INFORMATION   'C:\\KORVANDIS\\ADMIN\\F30'   DOES NOT EXIST ...\r\n\r\nTHE FOLDER COULD NOT "
         "BE "
         "CREATED !\r\n\r\nA FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."},
        {true, "C:\\KORVANDIS\\ADMIN\\G31\\F31", "C:\\KORVANDIS\\ADMIN\\G31",
         "GESINSINLIGTING   'C:\\KORVANDIS\\ADMIN\\G31\\F31'   BESTAAN NIE ...\r\n\r\nDIE GIDS KON NIE "
         "GESKEP WORD "
         "NIE !\r\n\r\nDIE LÊER C:\\KORVANDIS\\ADMIN\\G31 STAAN WAAR DIE GIDS SE PAD 'N GIDS NODIG HET."},
        {false, "C:\\KORVANDIS\\ADMIN\\G32\\F32", "C:\\KORVANDIS\\ADMIN\\G32",
         "FAMILY INFORMATION   'C:\\KORVANDIS\\ADMIN\\G32\\F32'   DOES NOT EXIST ...\r\n\r\nTHE FOLDER COULD "
         "NOT "
         "BE CREATED !\r\n\r\nTHE FILE C:\\KORVANDIS\\ADMIN\\G32 STANDS WHERE THE FOLDER'S PATH NEEDS A "
         "FOLDER."},
    };
    for (const language_case& c : cases) {
        SCOPED_TRACE(c.folder);
        dialogs().clear();
        ui_language_afrikaans = c.afrikaans;
        const QString folder = QString::fromUtf8(c.folder);
        const QString file = c.file ? QString::fromUtf8(c.file) : folder;
        ASSERT_TRUE(write_file(file, "not a folder"));
        // The family file is still open from the fixture's set-up. Only when it is closed first
        // does the closed state below tell something about the folder check.
        close_data_file(keys::GSN.file_number);

        check_family_folder(folder);

        EXPECT_EQ(dialogs().texts(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_FALSE(keys::GSN.is_open());
        // The file in the way belongs to somebody else as far as the check knows, so it must keep
        // its contents and not be replaced by the folder.
        EXPECT_EQ(read_file(file), QByteArray("not a folder"));
    }
    ui_language_afrikaans = false;
}

TEST_F(FamilyLookups, FolderCheckCompactsOnlyLargeFilesOfTwoProgramKinds)
{
    struct size_case {
        int records;
        const char* program;
        bool compacted;
    };
    // The limit is passed only above 2000 records: 2000 stays as it is and 2001 is compacted. At
    // 2001 the program name decides, and TAVRO-RUVAVO leaves the file alone.
    const size_case cases[] = {
        {2000, "TAVRO-NIMBA", false},
        {2001, "TAVRO-NIMBA", true},
        {2001, "TAVRO-BEHAVIOUR", true},
        {2001, "TAVRO-RUVAVO", false},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " " + c.program);
        // All the records have the same key, so a compaction leaves exactly one. The record count
        // alone then shows whether it ran.
        use_families(
            std::vector<family_record>(static_cast<std::size_t>(c.records), family("SMITH", "A", "MR")));
        // The folder is the same in every case and only the second argument changes, so the
        // difference between the cases can't come from the path.
        set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QString::fromUtf8(c.program));

        check_family_folder(family_data_path);

        EXPECT_EQ(keys::GSN.record_count, c.compacted ? 1 : c.records);
    }
}

TEST_F(FamilyLookups, NotesNameStartsWithFiveCharactersOfTheSurname)
{
    struct name_case {
        const char* surname;
        int records;
        const char* name;
    };
    // Blanks inside the surname are taken out before five characters are cut, so DU PLESSIS gives
    // DUPLE. A shorter name is filled up, so NG gets three blanks before the number. With no
    // records or one, the only number on offer is 1.
    const name_case cases[] = {
        {"DU PLESSIS", 0, "DUPLE1"},
        {"NG", 0, "NG   1"},
        {"VAN DER MERWE", 1, "VANDE1"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.surname);
        use_families(
            std::vector<family_record>(static_cast<std::size_t>(c.records), family("SOMEONE", "B", "MR")));
        // The family exists only in the buffer, and the number -1 is the one a failed lookup
        // leaves. The name must come from the buffer's surname and not from SOMEONE in the file.
        keys::GSN.record = family(QString::fromUtf8(c.surname), QStringLiteral("J"), QStringLiteral("MNR"));
        current_family_record_number = -1;

        EXPECT_EQ(new_family_notes_name(), c.name);
    }
}

TEST_F(FamilyLookups, NotesNameNumberLiesWithinTheRecordCount)
{
    use_families(std::vector<family_record>(40, family("SOMEONE", "B", "MR")));
    keys::GSN.record = family(QStringLiteral("SMITH"), QStringLiteral("A"), QStringLiteral("MR"));
    current_family_record_number = -1;
    QSet<int> numbers;
    for (int i = 0; i < 200; ++i) {
        const QString name = new_family_notes_name();
        ASSERT_TRUE(name.startsWith(u"SMITH")) << name.toStdString();
        // The number follows the five surname characters, so it starts at position 5: SMITH17
        // gives 17.
        numbers.insert(name.mid(5).toInt());
    }
    for (int n : numbers)
        EXPECT_TRUE(n >= 1 && n <= 40) << n;
    // The number is picked at random from 1 to 40. Two hundred picks that all agree would mean it
    // doesn't vary at all, while the bounds above hold for every pick.
    EXPECT_GT(numbers.size(), 1);
}

TEST_F(FamilyLookups, NotesNameIsNeverSharedAndIsStored)
{
    // Every number the four records allow is taken: by a remarks file or by another family.
    ASSERT_TRUE(create_folder(notes_folder()));
    // Files take the numbers 1, 2 and 4, and their names count whatever the letter case. NKOSI's
    // record takes number 3 below, although no file of that name exists yet.
    for (const char* taken : {"VANDE1.txt", "vande2.TXT", "VANDE4.txt"})
        write(in(notes_folder(), QString::fromUtf8(taken)), "remarks");
    ASSERT_TRUE(read_family_by_key(QStringLiteral("NKOSITMS")));
    keys::GSN.record.notes_name.set(QStringLiteral("VANDE3"));
    ASSERT_TRUE(keys::GSN.write(3));

    ASSERT_TRUE(read_family_by_key(QStringLiteral("VAN DER MERWEJMNR")));
    // The four records allow the numbers 1 to 4 and all are taken, so the search has to go beyond
    // the record count to 5 instead of sharing a name or trying for ever.
    EXPECT_EQ(new_family_notes_name(), "VANDE5");

    // The name must be in the buffer and in record 1 of the file. If it were only in the buffer,
    // the next reader of the file would not know the family's remarks file.
    EXPECT_EQ(keys::GSN.record.notes_name.get().trimmed(), "VANDE5");
    EXPECT_EQ(record_in(file_bytes(family_file()), 1).notes_name.get().trimmed(), "VANDE5");
}

TEST_F(FamilyLookups, NotesNameIsNotGivenWhenTheFamilyFileRefusesIt)
{
    // The file is closed and opened again around the refusal, so that the opening in use already
    // meets a file that can't be written.
    close_data_file(keys::GSN.file_number);
    const auto host = host_path(family_file());
    ASSERT_TRUE(host.has_value());
    refuse_writes_to(*host);
    open_data_files(QStringLiteral("GSN"), family_data_path);
    ASSERT_TRUE(read_family_by_key(QStringLiteral("VAN DER MERWEJMNR")));
    const QByteArray before = file_bytes(family_file());
    // The bytes of the field are kept, not its trimmed text, so that even a changed blank in the
    // buffer would show.
    const auto stored = keys::GSN.record.notes_name.bytes;

    // An empty name tells the caller that there is none to use. A name handed out without being
    // stored could later be given to another family.
    EXPECT_EQ(new_family_notes_name(), QString());

    EXPECT_EQ(keys::GSN.record.notes_name.bytes, stored);
    EXPECT_EQ(file_bytes(family_file()), before);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(family_file())) << dialogs().texts()[0].toStdString();
}

TEST_F(FamilyLookups, StoredNotesNameIsUsedOnlyWhenItIsAPlainName)
{
    ASSERT_TRUE(read_family_by_key(QStringLiteral("SMITHAMR")));
    EXPECT_EQ(family_notes_name(), "SMITH3");

    // A stored name is turned down if it could lead out of the notes folder, as with "..", a
    // backslash or a slash, or if it is empty or starts with a blank. A new name made from the
    // surname takes its place.
    for (const char* stored : {"..\\..\\ADMIN\\x", "A/B", "", " SMITH2"}) {
        SCOPED_TRACE(stored);
        keys::GSN.record.notes_name.set(QString::fromUtf8(stored));
        // The name is written to record 2 first, so buffer and file agree. The comparison further
        // down then shows whether asking for the name changed the file.
        ASSERT_TRUE(keys::GSN.write(2));
        const QByteArray before = file_bytes(family_file());
        const QString name = family_notes_name();
        EXPECT_TRUE(name.startsWith(u"SMITH")) << name.toStdString();
        EXPECT_NE(name, QString::fromUtf8(stored));
        // Stored only with the family's first remark.
        EXPECT_EQ(file_bytes(family_file()), before);
        // Only this call writes the replacement to the file. It returns the name that now stands
        // in the record, here the one just proposed.
        EXPECT_EQ(store_family_notes_name(2, name, QStringLiteral("SMITHAMR")), name);
        EXPECT_EQ(record_in(file_bytes(family_file()), 2).notes_name.get().trimmed(), name);
    }

    EXPECT_EQ(family_notes_path(QStringLiteral("SMITH3")),
              "C:\\KORVANDIS\\ADMIN\\F26\\opmerkings\\SMITH3.txt");
    // A name with a path part gives an empty path, so no file outside the notes folder can be
    // reached through it.
    EXPECT_EQ(family_notes_path(QStringLiteral("..\\SMITH3")), QString());
}

// The family's record as this program read it is not written back over the file: another
// workstation may have stored the family since, or named its remarks file.
TEST_F(FamilyLookups, StoringANotesNameWritesOnlyTheNameOverTheRecordAsStoredNow)
{
    struct store_case {
        const char* label;
        const char* named_elsewhere; // the name the other workstation gave, or none
        const char* stored;
    };
    // In the first case the record has no name yet, so NKOSI9 is stored. In the second the other
    // workstation was first with NKOSI4, and that name wins, as the family's remarks may already
    // be in its file.
    const store_case cases[] = {
        {"another field changed elsewhere", "", "NKOSI9"},
        {"the file named elsewhere", "NKOSI4", "NKOSI4"},
    };
    for (const store_case& c : cases) {
        SCOPED_TRACE(c.label);
        use_families({family("VAN DER MERWE", "J", "MNR"), family("NKOSI", "T", "MS")});
        ASSERT_TRUE(read_family_by_key(QStringLiteral("NKOSITMS")));
        // The change is made on a copy read from the file and written straight back, past this
        // program's buffer. The buffer therefore still holds NKOSI as it was before the other
        // workstation's change.
        family_record elsewhere = record_in(file_bytes(family_file()), 2);
        elsewhere.home_phone.set(QStringLiteral("012 345 6789"));
        elsewhere.notes_name.set(QString::fromUtf8(c.named_elsewhere));
        QByteArray file = file_bytes(family_file());
        // Record 2 starts one record length into the file. The replaced part is as long as the new
        // one, so the records around it don't move.
        file.replace(sizeof(family_record), sizeof(family_record), record_bytes(elsewhere));
        write(family_file(), file);

        EXPECT_EQ(store_family_notes_name(2, QStringLiteral("NKOSI9"), QStringLiteral("NKOSITMS")), QString::fromUtf8(c.stored));
        const family_record now = record_in(file_bytes(family_file()), 2);
        EXPECT_EQ(now.notes_name.get().trimmed(), QString::fromUtf8(c.stored));
        // The phone number is in the file but was not in the buffer when the store began. It
        // survives only if the store reads the record afresh and changes nothing but the name.
        EXPECT_EQ(now.home_phone.get().trimmed(), "012 345 6789");
        // The buffer must take over the name that was really stored, NKOSI4 in the second case, or
        // later steps would use a remarks file the record doesn't name.
        EXPECT_EQ(keys::GSN.record.notes_name.get().trimmed(), QString::fromUtf8(c.stored))
            << "the buffer as stored";
    }
}

} // namespace

} // namespace tavro::test
