#include "tests/class_lists/class_list_test.h"

#include "common/datafiles/random_file.h"
#include "common/records/learner_history_record.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "tests/support/other_workstation.h"

#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace tavro::test {
namespace {

constexpr qsizetype history_length = sizeof(learner_history_record);

class ClassListsAtOnce : public class_list_test {
protected:
    // Grade 11 of 2026 with forty learners, the class lists printed for real, and the history
    // file holding only the first learner's record: a grade list adds every other listed
    // learner's.
    void SetUp() override
    {
        class_list_test::SetUp();
        sample_school_options options;
        options.grade_files = true;
        options.learners_per_grade = 40;
        make_school(options);
        use_sample_school_paths(2026, QStringLiteral("11"));
        write_classes({{"11A", "MNR SMIT", 20}, {"11B", "ME NKOSI", 20}});
        sk125_d2_prg::print_class_list = [](sk125_d2_prg& form, const QString& entry, const QString& gender) {
            tavro::print_class_list(form, entry, gender);
        };
        const QByteArray whole = file_bytes(history_file());
        ASSERT_GE(whole.size(), history_length);
        first_only = whole.left(history_length);
        ASSERT_TRUE(write_file(history_file(), first_only));
        // The learners a grade list gives a record.
        print_grade_list(dir.filePath(QStringLiteral("alone.pdf")));
        listed = history_count();
        ASSERT_GT(listed.size(), 20);
        ASSERT_TRUE(write_file(history_file(), first_only));
        dialogs().clear();
    }

    static QString history_file() { return grade_year_path + QStringLiteral("\\Ppl_hst_random.txt"); }

    // How many records each learner has in the history file.
    static QMap<float, int> history_count()
    {
        QMap<float, int> count;
        const QByteArray bytes = file_bytes(history_file());
        for (qsizetype at = 0; at + history_length <= bytes.size(); at += history_length)
            ++count[qFromLittleEndian<float>(bytes.constData() + at)];
        return count;
    }

    // The class-list form opened on the grade list as a user asks for it, waiting at its
    // column headings.
    static sk125_d2_prg* open_grade_list()
    {
        choose_classes_next({});
        set_options_next();
        dialogs().answer(dialog_answer::yes);
        sk125_d2_prg* form = sk125_d2_prg::show_form(nullptr);
        EXPECT_NE(form, nullptr);
        return form;
    }

    // OK at the headings and PRINT in the printer choice, the list going into a PDF file. The
    // user is told it is complete, and nothing else; the file holds it.
    static void print_waiting(sk125_d2_prg* form, const QString& pdf)
    {
        ASSERT_NE(form, nullptr);
        current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
        dialogs().clear();
        press_on_printer_choice("druk_ok");
        QTest::mouseClick(form->kor_ok, Qt::LeftButton);
        ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(dialogs().texts()[0].startsWith(QStringLiteral("PRINTING COMPLETE (")))
            << dialogs().texts()[0].toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        form->close();
    }

    static void print_grade_list(const QString& pdf) { print_waiting(open_grade_list(), pdf); }

    QTemporaryDir dir;
    QByteArray first_only;
    QMap<float, int> listed;
};

// Two workstations printing the grade list at one moment, each adding the records its learners
// lack to the history file: every learner ends with one record, both are told the truth, and the
// next class list finds the file whole.
TEST_F(ClassListsAtOnce, EveryLearnerEndsWithOneHistoryRecord)
{
    constexpr int rounds = 16;
    QTemporaryDir runtime;
    other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
        release_all_file_numbers();
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            sk125_d2_prg* form = open_grade_list();
            self.reached();
            print_waiting(form, runtime.filePath(QStringLiteral("ben.pdf")));
            self.reached();
        }
    });
    int wrong = 0;
    QString first;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(other.await_reached());
        ASSERT_TRUE(write_file(history_file(), first_only));
        other.go_on();
        sk125_d2_prg* form = open_grade_list();
        // Both press OK at one moment.
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        print_waiting(form, dir.filePath(QStringLiteral("anna.pdf")));
        ASSERT_TRUE(other.await_reached());
        const QMap<float, int> count = history_count();
        if (count != listed) {
            ++wrong;
            if (first.isEmpty())
                for (auto l = listed.begin(); l != listed.end(); ++l)
                    if (count.value(l.key()) != 1)
                        first += QString::number(l.key()) + " x" + QString::number(count.value(l.key())) + u' ';
        }
        other.go_on();
    }
    EXPECT_TRUE(other.finished()) << "the other workstation was told something untrue";
    EXPECT_EQ(wrong, 0) << "rounds that doubled or lost a learner's record: " << first.toStdString();
    // The next class list reads the file as whole.
    print_grade_list(dir.filePath(QStringLiteral("next.pdf")));
    EXPECT_EQ(history_count(), listed);
}

} // namespace
} // namespace tavro::test
