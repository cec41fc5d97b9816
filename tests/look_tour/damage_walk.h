#pragma once

// What the damage tests share: a walk of TAVRO-RUVAVO in a copy of the test process (a crash or
// a hang there is a finding, not the end of the test), the modal windows met on the way, and
// the judgement of what a walk did to a data root in which one file was damaged.

#include "tests/support/data_root_snapshot.h"
#include "tests/support/test_support.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QSet>
#include <QTimer>

class QAbstractItemView;
class QWidget;

namespace tavro {
class startup;
class sk9_mnu;
} // namespace tavro
namespace tavro::backup {
class startup;
class backup_mnu;
} // namespace tavro::backup

namespace tavro::test {

// A test that walks copies of one demo school, made once for its suite: each test walks as a
// user of its own on 2 March of the school's year, TAVRO-RUVAVO's windows in place and the
// dialogs a walk meets let through (the walk in the copy reports them).
class damage_walk_test : public ::testing::Test {
protected:
    // The suite's school from the options (their folder is set here), readied for walks.
    static void make_master(sample_school_options options);
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    // A fresh copy of the suite's school (or of the root `from`) as drive C:.
    static void fresh_root(const QString& root, const QString& from = QString());

private:
    static std::unique_ptr<QTemporaryDir> s_master;
    static int s_year;
    QTemporaryDir m_user;
};

// Leaves the demo school in the host folder as a workstation that walked it before holds it:
// grade 12 of the year chosen last, the splash's second settings file as another program of
// the suite leaves it, the backup program's path list, and the passwords with a single round of hashing (each
// walk unlocks the menu, and the rounds of a real file would take most of its time). False when a file could
// not be written.
bool ready_for_walks(const QString& root);

// What a walk reached and what it was told.
struct walk_report {
    QString reached;
    QStringList texts;
    bool ended = false; // the program ended, as it does without data paths
    int code = 0;
    QStringList closed_modals; // windows met that the walk left with Esc
    QStringList shown;         // what the walk read off its windows, for the test to judge
};

// From the splash in English (or Afrikaans), with the password, to the main menu of the
// program's frame; null when the walk did not get there (the report says how far it came: "menu,
// locked" when the password did not open it).
extern bool walk_in_afrikaans;
sk9_mnu* walk_to_menu(startup& frame, walk_report& report);

// TAVRO-BACKUP started from its program folder (its frame made in `frame`), its splash left to
// its timer, to its menu; null when the walk did not get there (the report says how far it came).
backup::backup_mnu* walk_to_backup_menu(std::unique_ptr<backup::startup>& frame, walk_report& report);

// A host path below drive C:, "/"-separated.
QString host_on_drive_c(const QString& relative);

// QUORIN-LINK started as a user starts it, the network question answered (Enter takes "N");
// with `ok`, its OK with the paths as shown, the print declined, the change confirmed and the
// mail declined, which ends it. Closing its window ends it too. Its splash's language: English
// unless told.
void walk_quorin_link(bool ok, const QString& network_answer, walk_report& report, bool afrikaans = false);

// Runs the walk in a copy of this process, with the messages it was shown. Nothing, and the
// fault ("hung": no end within a minute, "crashed ..."), when the copy did not come back.
std::optional<walk_report> walk_in_copy(const std::function<void(walk_report&)>& walk, QString& fault);

// Modal windows the walk does not wait for are left as a user leaves them, with Esc, then the
// close button; the ones it waits for get their steps (once, or every time they show).
class modal_keeper {
public:
    explicit modal_keeper(walk_report& report);
    void expect(const char* class_name, std::function<void(QWidget&)> steps) { m_once[class_name] = steps; }
    void answer(const char* class_name, std::function<void(QWidget&)> steps) { m_always[class_name] = steps; }

private:
    void look();

    walk_report& m_report;
    QTimer m_timer;
    QWidget* m_last = nullptr;
    QSet<QWidget*> m_running;
    int m_tries = 0;
    std::map<QString, std::function<void(QWidget&)>> m_once;
    std::map<QString, std::function<void(QWidget&)>> m_always;
};

// The shown window of the class, waited for; null when it did not show.
QWidget* wait_for_shown(const char* class_name, int ms = 4000);
// The row of the list whose column begins with the text, -1 when none does.
int row_beginning(QAbstractItemView* view, int column, const QString& text);

// Whether a message names the file ("/"-separated below the root; a table by its name without
// the extension, as the table messages name it).
bool names_file(const QStringList& texts, const QString& name);

// What one run of a walk did to the damaged file and to the rest of the root, byte for byte
// against the root as the run found it. The damaged file may change only by a repair that kept a
// true copy (a numbered copy of its name, made by the run in a save or temp folder, holding the
// bytes the file held when the run began) and named it in a message; a file rewritten into
// exactly its undamaged state is a change too. Another file may change only into the bytes the
// same run leaves it in on the undamaged school; the audit trail and the lock file aside. A file
// that a message says is left as it is holds its bytes, or a later store of the run wrote over
// it after keeping its true copy.
struct damage_judgement {
    QStringList faults;
    bool repaired = false;             // the damaged file changed, with its true copy aside
    bool changed = false;              // the damaged file changed at all
    bool changed_without_copy = false; // it changed, and no true copy of it was made
    bool stored = false;               // the walk stored into it: it was empty, or damage_case::stores
    bool others_filled = false;        // another file changed only as damage_case::fills_other lets it
    QStringList repaired_files;        // the files a repair changed (a table and its memo file)
    QStringList changed_files;         // the damaged files that changed and are still there
};
struct damage_case {
    QString damaged; // "/"-separated below the root
    // Files that belong to the damaged one (a table's memo file): judged like it.
    std::function<bool(const QString& name)> belongs = {};
    const data_root_snapshot* before = nullptr;
    const data_root_snapshot* after = nullptr;
    const walk_report* report = nullptr;
    // The same run on the undamaged root.
    const data_root_snapshot* baseline_before = nullptr;
    const data_root_snapshot* baseline_after = nullptr;
    // Names that change on every walk whatever it reads (an export's workbook), as wildcards.
    QStringList ignored = {};
    // Whether a change without a copy loses nothing: the store the walk's user confirmed (a
    // settings file written over whole lines), or the next start's fill after a repair.
    std::function<bool(const QByteArray* old, const QByteArray& now)> stores = {};
    // Whether another file's change loses nothing though the run on the undamaged root does not
    // make it: the normal work over damage that no file reveals.
    std::function<bool(const QString& name, const QByteArray& old, const QByteArray& now)> fills_other = {};
    // False: the damage table's older rules, which let the damaged file become what the walk
    // makes of it on the undamaged school, take any new copy of its old bytes for its copy, and
    // let another file change as the walk changes it there, whatever its bytes.
    bool byte_for_byte = true;
};
damage_judgement judge_damage(const damage_case& c);

// Whether the name is a numbered copy of the file ("a/b/save/pnt_dta_random.3.txt" of
// "a/b/pnt_dta_random.txt") in a save or temp folder.
bool is_numbered_copy_of(const QString& copy, const QString& file);

// The names of the snapshot's files (copies aside left out) that a message saying a file or a
// record is left as it is names.
QStringList said_left_as_it_is(const QStringList& texts, const data_root_snapshot& files);

} // namespace tavro::test
