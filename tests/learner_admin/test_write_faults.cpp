#include "tests/learner_admin/learner_admin_test.h"
#include "tests/learner_admin/learner_admin_window_test.h"

#include "common/records/hostel_record.h"
#include "common/records/learner_admission_change.h"
#include "common/records/learner_row_check.h"
#include "common/services/globals.h"
#include "tests/support/write_faults.h"

namespace tavro::test {

namespace {

// The learner list administration's stores: a learner copied to the removed learners and
// emptied, a long admission number renumbered with the learner's files, a hostel learner
// given a hostel record.

class UpkeepWriteFaults : public LearnerUpkeep {};

// A ticked learner of the range deletion: the copy in the removed-learner file and the emptied
// row are one change.
TEST_F(UpkeepWriteFaults, ARemovedLearnerIsStoredWholeOrNotAtAll)
{
    run_as(QStringLiteral("TAVRO-ADMIN"));
    const write_path path{"removed_learner",
                          [this](write_try& t) {
                              sk125_prg* form = open();
                              ASSERT_NE(form, nullptr);
                              // The deletion itself: the list's reload after it makes changes of
                              // its own.
                              t.write([&] { delete_shown_learners(form->ppl_dta, {{2, 1234568}}); });
                          },
                          table_path,
                          [] { ASSERT_TRUE(write_file(removed_file(), QByteArray())); },
                          true,
                          removed_file,
                          1224};
    run_write_faults(path, root());
}

class LoadWriteFaults : public learner_admin_test {
protected:
    static hostel_record hostel(float number, const char* name)
    {
        hostel_record r = zeroed_record<hostel_record>();
        r.KH_T_NR = number;
        r.KH_KOSHUIS.set(QString::fromLatin1(name));
        r.KH_KAMER.set(QStringLiteral("12"));
        r.KH_WASGOED.set(QString());
        r.KH_MEMO.set(QString());
        return r;
    }
    static learner_row learner(double number, const char* hostel_name)
    {
        return {{"PD_VAN", "Botha"},
                {"PD_NAME", "ANNA MARIE"},
                {"PD_T_NR", number},
                {"PD_TAAL", "E"},
                {"PX_PRF_LNG", "E"},
                {"PD_GESLAG", "F"},
                {"PD_G_DATUM", "2008/05/12"},
                {"PD_KLAS", "10A"},
                {"PD_JRE_ST", 1.0},
                {"PX_RAS_1", "B6"},
                {"PX_PROV", "GP"},
                {"PD_RIGTING", "E"},
                {"PX_EKS_NR", "X1"},
                {"PD_KOSHUIS", hostel_name}};
    }
};

// The list's load makes a change of its own for a learner that needs one: a long admission
// number renumbered in the learner's row and files, or a hostel learner given a hostel record.
// Each is one change, all old or all new. Apart from it stand the counter, written first so
// that a number is never given twice, the class file, which follows the classes listed, and the
// data-path lock the table's open makes. A failure is said with its reason.
TEST_F(LoadWriteFaults, TheListsStoresLeaveTheirFilesOldOrNew)
{
    const QStringList load_apart = {QStringLiteral("skl_dta_tnr.txt"), QStringLiteral("kls_dta_random.txt"),
                                    QStringLiteral("networklock.txt")};
    run_as(QStringLiteral("TAVRO-ADMIN"));
    const write_path paths[] = {
        {"admission_number_renumbered",
         [this](write_try& t) { t.write([&] { load(); }); },
         {},
         [] {
             write(admission_counter_file(), "500\r\n");
             next_admission_number = 500;
             auto_admission_numbers = true;
             write(hostel_file(), record_bytes(hostel(10000000.0f, "OAKS")));
             write_learners({learner(10000000, "OAKS")});
         },
         true,
         hostel_file,
         122,
         load_apart,
         nullptr,
         nullptr,
         {},
         // The hostel window stores the learner's record as it read it, with a new room; the
         // renumbering then puts the new number into that record.
         [](const QByteArray& found) {
             hostel_record r = record_from_bytes<hostel_record>(found);
             r.KH_KAMER.set(QStringLiteral("14"));
             return record_bytes(r);
         },
         [](const QByteArray& others, const QByteArray&, const QByteArray& new_record) {
             hostel_record r = record_from_bytes<hostel_record>(others);
             r.KH_T_NR = record_from_bytes<hostel_record>(new_record).KH_T_NR;
             return record_bytes(r);
         }},
        {"hostel_record_added",
         [this](write_try& t) { t.write([&] { load(); }); },
         {},
         [] {
             write(hostel_file(), record_bytes(hostel(1001.0f, "OAKS")));
             write_learners({learner(1001, "OAKS"), learner(1002, "PINES")});
         },
         true,
         hostel_file,
         122,
         load_apart},
    };
    for (const write_path& path : paths) {
        SCOPED_TRACE(path.name);
        run_write_faults(path, root());
    }
}

} // namespace

} // namespace tavro::test
