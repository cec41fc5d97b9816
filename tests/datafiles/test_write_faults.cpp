/*
 * Runs the write paths of the shared code through injected write faults, to see that files keep
 * either their old bytes or their new ones. The table named paths pairs a name with an action and,
 * where needed, the file concerned and a preparation step. For each entry the fixture builds a
 * sample school and sets the global paths, and run_write_faults then carries the entry out. An
 * action does its reading and opening first and puts the write under test inside write_try::write.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/subject_files.h"
#include "common/services/audit_trail.h"
#include "common/services/data_path_tool.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/record_locks.h"
#include "common/services/setup_file.h"
#include "common/services/version_list.h"
#include "platform/dbase/dbase_table.h"
#include "platform/clock.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/write_faults.h"

namespace tavro::test {

namespace {

// The write paths of the shared data-file, settings and conversion code, called directly:
// no window is their road. Each starts from the sample school with grade 11's academic files.
QString grade_file(const char* name)
{
    return join_suite_path(grade_year_path, QLatin1String(name));
}

QString learner_table()
{
    return grade_file("ppl_cmp.dbf");
}

// A learner row edited, or a new one added, with a memo, as the learner pages save one.
std::function<void(write_try&)> save_learner_row(bool added)
{
    // The flag is captured by value because the returned function is stored in paths and runs long
    // after this call has ended.
    return [added](write_try& t) {
        auto table = dbase_table::open(learner_table(), dbase_open_mode::shared);
        // A freshly opened table stands on its first row, so the edit falls on the second. A new
        // row needs no position.
        if (!added)
            table->move_next();
        t.write([&] {
            try {
                if (added)
                    table->add_new();
                else
                    table->edit();
                table->set_field(u"PD_VAN", value(QStringLiteral("CHANGED")));
                // The memo text goes to a file of its own beside the table, so one save spans two
                // files.
                table->set_field(u"PD_MEMO", value(QStringLiteral("A remark long enough for a block of its own.")));
                table->update();
            } catch (const dbase_error& e) {
                // The exception ends here as a message, with the reason for the failed write added
                // to the table's own description.
                message_box(with_write_failure_reason(e.description()));
            }
        });
    };
}

// A settings file the row replaces, so that its old bytes are a file's and not nothing.
std::function<void()> existing(QString (*path)(), const char* bytes)
{
    // The path comes as a function and is called only when the preparation runs. The table of
    // paths is built at program start, before SetUp has given the global folders their values, so
    // a path worked out there would be wrong.
    return [path, bytes] { ASSERT_TRUE(write_file(path(), QByteArray(bytes))); };
}

QString version_list_file()
{
    return program_data_folder + QStringLiteral("\\Version_Numbers.txt");
}

QString setup_file_path()
{
    return program_data_folder + QStringLiteral("\\setup.txt");
}

// Members are filled by position, so an empty {} keeps the place of a function the entry does
// without. File names are functions here for the same reason as in existing: the global paths are
// not yet set when this table is built.
const std::vector<write_path> paths = {
    {"marks_record_appended",
     [](write_try& t) {
         // The open and the index load stay outside t.write, which leaves the append as the one
         // step inside it.
         open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
         load_mark_index();
         t.write([] { new_mark_record(1001, QStringLiteral("XYZ")); });
     },
     [] { return grade_file("pnt_dta_random.txt"); }},
    {"marks_record_changed",
     [](write_try& t) {
         open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
         t.write([] {
             // The callback ignores the raw span it is handed and sets the field through the key's
             // typed record.
             change_record(keys::PNTDTA, 2, [](std::span<char>) { keys::PNTDTA.record.PD_PNT[3].set(QStringLiteral("12.5")); });
         });
     },
     [] { return grade_file("pnt_dta_random.txt"); }},
    {"learner_row_edited", save_learner_row(false), [] { return learner_table(); }},
    {"learner_row_added", save_learner_row(true), [] { return learner_table(); }},
    {"empty_rating_scale_filled",
     [](write_try& t) { t.write([] { open_data_files(QStringLiteral("PI2"), grade_year_path); }); },
     {}, {}, true,
     [] { return grade_file("pi2_random.txt"); }, 10},
    {"empty_level_table_filled",
     [](write_try& t) { t.write([] { open_data_files(QStringLiteral("PSMB"), grade_year_path); }); },
     {}, {}, true,
     [] { return grade_file("psmb_random.txt"); }, 218},
    {"school_additional_file_upgraded",
     [](write_try& t) {
         // Replaces the 2026 that SetUp chose, and must come before the open that reads the
         // old-layout file.
         working_year = QStringLiteral("2016");
         // The open is itself the write here, as for the two empty tables above: the file SetUp
         // left is brought up to date while it is being opened, so the call belongs inside
         // t.write.
         t.write([] { open_data_files(QStringLiteral("SKLADD"), general_data_path); });
     },
     {}, {}, true,
     [] { return join_suite_path(general_data_path, QStringLiteral("skl_add_random.txt")); }, 198},
    {"setup_file",
     [](write_try& t) { t.write([] { save_setup_file(true, QStringLiteral("NEW SCHOOL"), {}); }); },
     {},
     existing(setup_file_path, "\"OLD SCHOOL\"\r\n#FALSE#\r\n")},
    {"system_password",
     [](write_try& t) { t.write([] { save_system_password(QStringLiteral("secret")); }); },
     {},
     existing(system_password_file, "an earlier password\r\n")},
    {"function_password",
     [](write_try& t) {
         // Two equal answers are queued ahead of the call that asks for them. They are queued in
         // the action and not in the preparation, so a repeated run finds its own pair.
         dialogs().answer_text(QStringLiteral("pass1"));
         dialogs().answer_text(QStringLiteral("pass1"));
         t.write([] { set_function_password(QStringLiteral("STAFF"), QStringLiteral("STAFF DETAILS")); });
     },
     {},
     existing(function_password_file, "\"MARKS\",\"an earlier password\"\r\n")},
    {"default_network_file",
     [](write_try& t) { t.write([] { write_default_network_file(); }); },
     {},
     existing(network_file, "\"F:\\OLD\\ADMIN\"\r\n")},
    {"quoted_network_file",
     [](write_try& t) {
         t.write([] { write_quoted_network_file({QStringLiteral("F:\\KORVANDIS\\ADMIN"), QStringLiteral("F:\\X")}); });
     },
     {},
     existing(network_file, "\"F:\\OLD\\ADMIN\"\r\n")},
    // Made only where none exists; the lock replaced is QUORIN-LINK's row.
    {"path_lock_file", [](write_try& t) { t.write([] { make_path_lock_file(); }); }},
    {"version_list",
     [](write_try& t) { t.write([] { write_version_list(); }); },
     {},
     existing(version_list_file, "\"C:\\OLD.EXE\",\"\"\r\n")},
    {"audit_trail_line", [](write_try& t) { t.write([] { write_audit_entry(QStringLiteral("A LINE")); }); }},
    {"record_lock",
     [](write_try& t) { t.write([] { lock_record(QStringLiteral("LEARNER"), QStringLiteral("1001")); }); }},
    {"record_lock_over_a_lock_left_behind",
     [](write_try& t) { t.write([] { lock_record(QStringLiteral("LEARNER"), QStringLiteral("1001")); }); },
     {},
     [] {
         // A lock three days old under another user's name, with the same lock type, working year
         // and identification as the lock the action asks for. The record is zeroed first so that
         // fields not set here have known bytes.
         lock_entry left = zeroed_record<lock_entry>();
         left.user.set(QStringLiteral("SOMEONE ELSE"));
         left.date = serial_of_date(today().addDays(-3));
         left.program.set(QStringLiteral("TAVRO-RUVAVO"));
         left.lock_type.set(QStringLiteral("LEARNER"));
         left.working_year = 2026;
         left.identification.set(QStringLiteral("1001"));
         ASSERT_TRUE(write_file(lock_file(), record_bytes(left)));
     }},
    {"record_unlock",
     [](write_try& t) { t.write([] { unlock_record(QStringLiteral("LEARNER"), QStringLiteral("1001")); }); },
     {},
     [] {
         // The same lock is taken twice and both calls must succeed: a program is not refused by
         // its own earlier lock.
         for (int i = 0; i < 2; ++i)
             ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("1001")));
     }},
    {"locks_of_earlier_runs",
     [](write_try& t) { t.write([] { release_locks_of_earlier_runs(); }); },
     {},
     [] {
         // Two locks of different types are in place, so the release has more than one to deal
         // with.
         ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("1001")));
         ASSERT_TRUE(lock_record(QStringLiteral("STAFF"), QStringLiteral("S1")));
     }},
};

class WriteFaults : public datafiles_test, public ::testing::WithParamInterface<write_path> {
protected:
    void SetUp() override
    {
        datafiles_test::SetUp();
        sample_school_options options;
        options.grade_files = true;
        options.academic_files = true;
        make_school(options);
        // The paths have to be set before the writes below, since grade_file joins its name to
        // grade_year_path as it stands at the moment of the call.
        use_sample_school_paths(2026, QStringLiteral("11"));
        // An old-layout school additional file, for the upgrade, and an empty rating scale and level table.
        write(join_suite_path(general_data_path, QStringLiteral("skl_add_random.txt")), QByteArray(2 * 192, 'S'));
        write(grade_file("pi2_random.txt"), QByteArray());
        write(grade_file("psmb_random.txt"), QByteArray());
    }
};

TEST_P(WriteFaults, FilesHoldTheirOldBytesOrTheirNewOnesAndMessagesSayWhy)
{
    run_write_faults(GetParam(), root());
}

// Each entry runs as a test of its own, named by write_path_name. GoogleTest needs such names to
// be distinct and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, WriteFaults, ::testing::ValuesIn(paths), write_path_name);

} // namespace

} // namespace tavro::test
