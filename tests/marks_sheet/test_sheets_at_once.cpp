#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/promotion_record.h"
#include "common/records/learner_history_record.h"
#include "ruvavo/marks_sheet/typed_marks.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/marks_sheet/sheet_data.h"
#include "tests/support/other_workstation.h"

#include <QMap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace tavro::test {
namespace {

struct keyed_file {
    const char* name;
    qsizetype length;
    bool by_subject; // one record a learner's subject, else one a learner
};

const keyed_file keyed_files[] = {
    {"pnt_dta_random.txt", sizeof(marks_record), true},
    {"Ppl_prom_random.txt", sizeof(promotion_record), false},
    {"Ppl_pig_random.txt", sizeof(grade_position_record), false},
    {"Ppl_hst_random.txt", sizeof(learner_history_record), false},
};

// The learner number a record begins with, and its subject in the marks file.
QString record_key(const QByteArray& record, bool by_subject)
{
    const QString learner = QString::number(qFromLittleEndian<float>(record.constData()));
    if (!by_subject)
        return learner;
    return learner + u':' + record_from_bytes<marks_record>(record).PD_VAK_NR.get().trimmed();
}

constexpr int rounds = 8;
constexpr float kept_learners = 2; // 1001 and 1002, whose records the walks leave alone
constexpr float first_walked = 1001 + kept_learners;

class SheetsAtOnce : public marks_sheet_test, protected sheet_data {
protected:
    // Grade 12 of 2025 with four new learners a round besides the two kept: the new ones have no
    // marks or history records yet, the kept ones every record a sheet's opening adds.
    void SetUp() override
    {
        marks_sheet_test::SetUp();
        sample_school_options options;
        options.year = 2025;
        options.grades = {QStringLiteral("12")};
        options.grade_files = true;
        options.academic_files = true;
        options.families = false;
        options.learners_per_grade = int(kept_learners) + 4 * rounds;
        make_school(options);
        choose_grade(QStringLiteral("12"));
        const qsizetype length = sizeof(marks_record);
        const QByteArray marks = file_bytes(grade_file("pnt_dta_random.txt"));
        for (qsizetype at = 0; at + length <= marks.size(); at += length)
            subjects[qFromLittleEndian<float>(marks.constData() + at)] << record_key(marks.mid(at, length), true);
        for (const keyed_file& f : keyed_files) {
            const QByteArray whole = file_bytes(grade_file(f.name));
            QByteArray kept;
            for (qsizetype at = 0; at + f.length <= whole.size(); at += f.length)
                if (qFromLittleEndian<float>(whole.constData() + at) < first_walked)
                    kept += whole.mid(at, f.length);
            ASSERT_TRUE(write_file(grade_file(f.name), kept));
        }
        for (float learner = 1001; learner < first_walked; ++learner)
            with_sheet(learner, [](sk127_prg_punte&) {}, false);
        dialogs().clear();
    }

    // The mark typed for a learner's subject: the tens name the learner, the units the subject.
    static QString mark_of(float learner, const QString& code)
    {
        static const QStringList codes = {"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO"};
        const qsizetype unit = codes.indexOf(code);
        return QString::number(10 + 10 * (int(learner) % 8) + (unit < 0 ? 9 : int(unit)));
    }

    // The learner's sheet opened, a mark typed into the first cycle of every subject as a
    // typist does (a pause between marks, Enter storing each and going down), and closed by Esc.
    // Nothing is said, and the sheet shows each typed mark in its row and no other.
    static void type_marks(float learner)
    {
        with_sheet(learner, [learner](sk127_prg_punte& sheet) {
            QTableWidget* grid = sheet.vak_pnt_grid;
            const QStringList subjects = sheet.grids().ppl_a_vakke;
            ASSERT_FALSE(subjects.isEmpty());
            grid->setFocus();
            grid->setCurrentCell(1, 6);
            for (const QString& code : subjects) {
                const QString mark = mark_of(learner, code);
                QTest::keyClicks(grid, mark.left(1));
                QTest::keyClicks(sheet.punt_raam, mark.mid(1));
                QTest::keyClick(sheet.punt_raam, Qt::Key_Return);
                QTest::qWait(2);
            }
            for (int row = 1; row <= subjects.size(); ++row) {
                const QString mark = mark_of(learner, subjects[row - 1]);
                for (int column = 6; column < grid->columnCount(); ++column) {
                    if (slot_of_column(marks_grid_kind::raw, column) == 0)
                        continue;
                    const QString shown = grid->item(row, column) ? grid->item(row, column)->text() : QString();
                    EXPECT_EQ(shown, column == 6 ? mark + QStringLiteral(".0") : QString())
                        << learner << " " << subjects[row - 1].toStdString() << " column " << column;
                }
            }
            QTest::keyClick(&sheet, Qt::Key_Escape);
        });
        EXPECT_EQ(dialogs().texts(), QStringList()) << learner;
        dialogs().clear();
    }

    // What is wrong in the files once the learners before `walked_to` are walked: a record lost
    // or doubled in any file, a record of a learner not walked yet, or a walked learner's marks
    // record not holding just his typed mark.
    QStringList faults(float walked_to) const
    {
        QStringList found;
        for (const keyed_file& f : keyed_files) {
            QMap<QString, int> expected;
            for (float learner = 1001; learner < walked_to; ++learner) {
                if (!f.by_subject)
                    expected[QString::number(learner)] = 1;
                else
                    for (const QString& key : subjects.value(learner))
                        expected[key] = 1;
            }
            QMap<QString, int> count;
            const QByteArray now = file_bytes(grade_file(f.name));
            for (qsizetype at = 0; at + f.length <= now.size(); at += f.length) {
                const QByteArray record = now.mid(at, f.length);
                ++count[record_key(record, f.by_subject)];
                const auto marks = record_from_bytes<marks_record>(record);
                if (!f.by_subject || marks.PD_T_NR < first_walked)
                    continue;
                for (int slot = 1; slot <= 20; ++slot) {
                    const QString held = marks.PD_PNT[std::size_t(slot)].get().trimmed();
                    const QString typed =
                        slot == 1 ? mark_of(marks.PD_T_NR, marks.PD_VAK_NR.get().trimmed()) + ".0" : QString();
                    if (held != typed)
                        found << record_key(record, true) + " slot " + QString::number(slot) + " holds " + held;
                }
            }
            for (auto e = expected.begin(); e != expected.end(); ++e)
                if (count.value(e.key()) != e.value())
                    found << QLatin1String(f.name) + u' ' + e.key() + " x" + QString::number(count.value(e.key()));
            for (auto c = count.begin(); c != count.end(); ++c)
                if (!expected.contains(c.key()))
                    found << QLatin1String(f.name) + u' ' + c.key() + " x" + QString::number(c.value());
        }
        return found;
    }

    // Each learner's marks keys, as the sample school gave them.
    QMap<float, QStringList> subjects;
};

// Two workstations opening marks sheets at one moment, each on a learner with no records yet,
// and typing a mark into every subject: every learner ends with one record in each file, each
// typed mark in its own learner's record, and neither sheet says anything or shows another's
// marks.
TEST_F(SheetsAtOnce, TwoWorkstationsTypingIntoNewLearnersKeepEveryRecordAndMark)
{
    const auto learner_of = [](int round, int i) { return first_walked + float(4 * round + i); };
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        release_all_file_numbers();
        for (int round = 0; round < rounds; ++round) {
            for (int i : {1, 3}) {
                self.reached();
                type_marks(learner_of(round, i));
            }
            self.reached();
        }
    });
    int wrong = 0;
    QStringList first;
    for (int round = 0; round < rounds; ++round) {
        // Each pair of sheets opens at one moment.
        for (int i : {0, 2}) {
            ASSERT_TRUE(other.await_reached());
            other.go_on();
            type_marks(learner_of(round, i));
        }
        ASSERT_TRUE(other.await_reached());
        const QStringList found = faults(learner_of(round + 1, 0));
        if (!found.isEmpty()) {
            ++wrong;
            if (first.isEmpty())
                first = found;
        }
        other.go_on();
    }
    EXPECT_TRUE(other.finished()) << "the other workstation said something, or showed a mark wrong";
    EXPECT_EQ(wrong, 0) << "rounds that lost, doubled or misplaced a record or mark: "
                        << first.join(u'|').toStdString();
}

} // namespace
} // namespace tavro::test
