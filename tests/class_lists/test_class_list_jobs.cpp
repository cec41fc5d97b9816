// Print jobs of the class-list form as a user runs them, on a workstation without a printer: the
// printer choice, the file the job goes into and what its end says.

#include "tests/class_lists/class_list_test.h"

#include "common/printing/kies_drukker.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "tests/support/paper_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace tavro::test {

namespace {

class ClassListJobs : public class_list_test {
protected:
    void SetUp() override
    {
        class_list_test::SetUp();
        install_class_list_form();
        write_classes({{"11A", "MNR SMIT", 1}, {"11B", "ME NKOSI", 2}});
        data_control table{QStringLiteral("ppl_dta")};
        open_learners(
            table,
            {{{"PD_T_NR", 1101.0},
              {"PD_KLAS", QStringLiteral("11A")},
              {"PD_VAN", QStringLiteral("ABRAHAMS")}},
             {{"PD_T_NR", 1102.0}, {"PD_KLAS", QStringLiteral("11B")}, {"PD_VAN", QStringLiteral("BOTHA")}},
             {{"PD_T_NR", 1103.0}, {"PD_KLAS", QStringLiteral("11B")}, {"PD_VAN", QStringLiteral("CELE")}}});
        table.close_database();
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
        report_title = QStringLiteral("CLASS LISTS");
        print_grade_name = QStringLiteral("11");
        printed().set_refuse(true); // no printer installed
    }

    void TearDown() override
    {
        l_ruvavo_kies_druk::report_windows = {};
        class_list_test::TearDown();
    }

    // The next printer choice: what it says, then a click on the button.
    void answer_printer_choice(const char* button)
    {
        on_modal("tavro::kies_drukker", [this, name = QString::fromLatin1(button)](QWidget& w) {
            auto& d = static_cast<kies_drukker&>(w);
            shown_heading = d.drukwerk_naam->text();
            QTest::mouseClick(d.findChild<QPushButton*>(name), Qt::LeftButton);
        });
    }

    // Yes to a PDF in place of the printer, and the file typed.
    static void answer_pdf_offer(const QString& file)
    {
        dialogs().answer(dialog_answer::yes);
        dialogs().answer_text(file);
    }

    // The file the last save dialog proposed.
    static QString proposed_file()
    {
        for (auto call = dialogs().calls().rbegin(); call != dialogs().calls().rend(); ++call) {
            if (call->kind == dialog_kind::save_file)
                return call->start.section(u'\\', -1);
        }
        return QString();
    }

    QString shown_heading;
};

// After a workbook export typed "classlist", each job shows and proposes its own heading, named
// for all the classes it holds.
TEST_F(ClassListJobs, EveryJobIsHeadedAndNamedForWhatItHolds)
{
    const QString grade = QStringLiteral("11");
    choose_classes_next({0});
    set_options_next();
    sk125_d2_prg* form = open_form();
    ASSERT_NE(form, nullptr);
    answer_printer_choice("kies_excel");
    dialogs().answer_text(QStringLiteral("C:\\EXPORT\\classlist"));
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    EXPECT_EQ(shown_heading, QStringLiteral("CLASS LIST : ") + grade + QStringLiteral("/11A 2026"));
    EXPECT_EQ(proposed_file(), QStringLiteral("CLASS LIST ") + grade + QStringLiteral(" 11A 2026"));
    EXPECT_EQ(dialogs().texts().last(),
              QStringLiteral("EXPORT OF classlist TO C:\\EXPORT\\classlist.xlsx COMPLETE !!"));

    // Two classes on paper.
    const QString both = QStringLiteral("CLASS LISTS : ") + grade + QStringLiteral("/11A 11B 2026");
    choose_classes_next({0, 1});
    set_options_next();
    QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
    answer_printer_choice("druk_ok");
    answer_pdf_offer(QStringLiteral("C:\\EXPORT\\lists"));
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    EXPECT_EQ(shown_heading, both);
    EXPECT_EQ(proposed_file(), QStringLiteral("CLASS LISTS ") + grade + QStringLiteral(" 11A 11B 2026.pdf"));
    ASSERT_TRUE(dialogs().texts().last().endsWith(QStringLiteral("SAVED AS C:\\EXPORT\\lists.pdf")))
        << dialogs().texts().last().toStdString();
    if (QFile::exists(QStringLiteral("/usr/bin/pdfinfo"))) {
        EXPECT_EQ(pdf_info(host(QStringLiteral("EXPORT/lists.pdf")), QStringLiteral("Title")), both);
    }

    // The gallery and the barcode lists in Afrikaans, each under its own kind.
    ui_language_afrikaans = true;
    const struct {
        int option;
        QString heading;
    } kinds[] = {{6, QStringLiteral("FOTO GALLERY : ") + grade + QStringLiteral("/11B 2026")},
                 {7, QStringLiteral("STAWEKODELYS : ") + grade + QStringLiteral("/11B 2026")}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.option);
        choose_classes_next({1});
        set_options_next([&k](sk125_d2_opsies& o) {
            o.do_opsie[6]->setChecked(k.option == 6);
            o.do_opsie[7]->setChecked(k.option == 7);
        });
        answer_printer_choice("druk_stop");
        QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
        EXPECT_EQ(shown_heading, k.heading);
    }
}

// A photo that cannot be read costs its learner the photo only, on a list with photos and on a
// gallery alike, on paper or in a workbook, and the run's end names learner, file and reason.
TEST_F(ClassListJobs, ADamagedPhotoIsNamedAtTheEndOfTheRun)
{
    printed().set_refuse(false);
    ASSERT_TRUE(create_folder_path(admin_data_path + QStringLiteral("\\fotos")));
    ASSERT_TRUE(write_file(admin_data_path + QStringLiteral("\\fotos\\1102.jpg"),
                           QByteArray("\xFF\xD8\xFF\xE0").append(96, 'x')));
    const struct {
        const char* label;
        bool afrikaans;
        std::function<void(sk125_d2_opsies&)> options;
        const char* note;
        bool workbook = false;
    } runs[] = {
        {"list with photos", false,
         [](sk125_d2_opsies& o) {
             o.do_opsie[6]->setChecked(false);
             o.do_druk_opsie[15]->setChecked(true);
         },
         "PLEASE NOTE:\r\nBOTHA, SIPHO THABO (1102): PRINTED WITHOUT PHOTO: %1 IS NOT A READABLE PICTURE"},
        {"gallery", true, [](sk125_d2_opsies& o) { o.do_opsie[6]->setChecked(true); },
         "LET WEL:\r\nBOTHA, SIPHO THABO (1102): GEDRUK SONDER FOTO: %1 IS NIE 'N LEESBARE PRENT NIE"},
        {"gallery in a workbook", false, [](sk125_d2_opsies& o) { o.do_opsie[6]->setChecked(true); },
         "PLEASE NOTE:\r\nBOTHA, SIPHO THABO (1102): PRINTED WITHOUT PHOTO: %1 IS NOT A READABLE PICTURE", true},
    };
    sk125_d2_prg* form = nullptr;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.label);
        ui_language_afrikaans = run.afrikaans;
        dialogs().clear();
        printed().clear();
        choose_classes_next({1});
        set_options_next(run.options);
        answer_printer_choice(run.workbook ? "kies_excel" : "druk_ok");
        if (run.workbook)
            dialogs().answer_text(QStringLiteral("C:\\EXPORT\\gallery"));
        if (!form) {
            form = open_form();
            ASSERT_NE(form, nullptr);
        } else {
            QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
        }
        if (form->kolom_opskrif_raam->isVisible())
            QTest::mouseClick(form->kor_ok, Qt::LeftButton);
        const QString told = dialogs().texts().last();
        EXPECT_TRUE(told.endsWith(
            QString::fromLatin1(run.note).arg(admin_data_path + QStringLiteral("\\fotos\\1102.jpg"))))
            << told.toStdString();
        if (run.workbook) {
            // Not complete: a photo was left out.
            EXPECT_TRUE(told.startsWith(
                QStringLiteral("EXPORT OF gallery TO C:\\EXPORT\\gallery.xlsx WITH OMISSIONS\r\n")))
                << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("COMPLETE"))) << told.toStdString();
            EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::exclamation);
        } else {
            EXPECT_TRUE(printed().text().contains(QStringLiteral("BOTHA"))) << "the learner is listed";
            EXPECT_TRUE(told.startsWith(run.afrikaans ? QStringLiteral("GEDRUK MET WEGLATINGS (")
                                                      : QStringLiteral("PRINTED WITH OMISSIONS (")))
                << told.toStdString();
        }
    }
}

} // namespace

} // namespace tavro::test
