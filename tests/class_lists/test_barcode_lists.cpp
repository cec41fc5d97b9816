/*
 * Prints the barcode lists of two classes and checks them twice: first from the recorded drawing
 * calls, then from a PDF whose bars a separate reader program decodes. The fixture opens a learner
 * table and builds a list that ties row positions to their PD_T_NR numbers. Both tests print
 * through one shared helper that builds and prints a list for each class and gender inside a
 * single job. They differ in the device under the printer, which the PDF test swaps before the job
 * begins.
 */
#include "tests/class_lists/class_list_test.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/code39.h"
#include "common/printing/end_report.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/class_lists/barcode_lists.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "ruvavo/class_lists/class_list_state.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tavro::test {

namespace {

class BarcodeLists : public class_list_test {
protected:
    void SetUp() override
    {
        class_list_test::SetUp();
        install_code39_face();
        for (int i : {0, 1, 2, 3, 10})
            choices.opsie[static_cast<std::size_t>(i)] = true;
        // Rows one and three give no PD_GESLAG and are expected on the M lists, while V and F both
        // belong to VF. Botha stays in mixed case to show that the caption keeps it although the
        // bars read back as capitals.
        open_learners(table, {{{"PD_T_NR", 12345678.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_VAN", QStringLiteral("Botha")}},
                              {{"PD_T_NR", 502.0}, {"PD_KLAS", QStringLiteral("8A")}, {"PD_GESLAG", QStringLiteral("V")}, {"PD_VAN", QStringLiteral("NKOSI")}},
                              {{"PD_T_NR", 503.0}, {"PD_KLAS", QStringLiteral("8B")}, {"PD_VAN", QStringLiteral("SMIT")}},
                              {{"PD_T_NR", 504.0}, {"PD_KLAS", QStringLiteral("8B")}, {"PD_GESLAG", QStringLiteral("F")}, {"PD_VAN", QStringLiteral("VAN WYK")}}});
        // Each pass goes back to the first row, so move(i) counts from the start of the table. The
        // stored position is one higher: i = 2 gives position 3 with number 503.
        for (int i = 0; i < 4; ++i) {
            table.recordset().move_first();
            table.recordset().move(i);
            listed.push_back({i + 1, leading_number(table.recordset().field(u"PD_T_NR").text_or_empty()), QString()});
        }
    }

    void TearDown() override
    {
        set_symbol_face(QString::fromLatin1(code39_face), {});
        table.close_database();
        class_list_test::TearDown();
    }

    // The four lists of two classes with genders apart, on the open job.
    void print_four_lists()
    {
        export_to_excel = false;
        print_job_state[0] = -1;
        begin_print_job();
        for (const char* entry : {" 8A : MNR SMIT (2 LRNRS)", " 8B : ME NKOSI (2 LRNRS)"}) {
            for (const char* gender : {"M", "VF"}) {
                // A result of zero or less skips the printing. Here two classes times two genders
                // give four lists of one learner each.
                if (build_barcode_list(state, table, choices, listed, QString::fromLatin1(entry),
                                       QString::fromLatin1(gender)) > 0)
                    print_built_barcode_list(state);
            }
        }
        EXPECT_EQ(current_printer().font().size, 10);
        end_report(false);
    }

    data_control table{QStringLiteral("ppl_dta")};
    class_list_state state;
    class_list_choices choices;
    std::vector<listed_learner> listed;
};

// Already in string order, so the sorted output of the reader can be compared with it directly.
const QStringList four_lists{"12345678 BOTHA", "502 NKOSI", "503 SMIT", "504 VAN WYK"};

TEST_F(BarcodeLists, GendersApartGiveFourListsInOrderWithEveryDigit)
{
    print_four_lists();
    // The greedy start makes the capture the last quoted piece of a text call. Captions that do
    // not begin with a digit, such as headings, are dropped below.
    static const QRegularExpression caption(QStringLiteral("^text .*\"([^\"]*)\"$"));
    QStringList captions;
    for (const QString& call : printed().calls()) {
        const QRegularExpressionMatch m = caption.match(call);
        if (m.hasMatch() && m.captured(1).front().isDigit())
            captions << m.captured(1);
    }
    EXPECT_EQ(captions, (QStringList{"12345678 Botha", "502 NKOSI", "503 SMIT", "504 VAN WYK"}));
    EXPECT_GT(printed().calls().filter(QRegularExpression("^fill ")).size(), 4 * 20) << "bars";
}

TEST_F(BarcodeLists, ABarcodePageInAPdfReadsBackAsTheListsLines)
{
    const QString zbarimg = QStringLiteral("/usr/bin/zbarimg");
    if (!QFile::exists(zbarimg) || !QFile::exists(QStringLiteral("/usr/bin/pdftoppm")))
        GTEST_SKIP() << "zbarimg or pdftoppm is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("barcodes.pdf"));
    // Must come before print_four_lists, which begins the job itself.
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    print_four_lists();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess::execute(QStringLiteral("/usr/bin/pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, dir.filePath("page")});
    QStringList read;
    for (const QString& png : QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        QProcess zbar;
        zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(png)});
        zbar.waitForFinished(30000);
        read += QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The reader need not report the codes of a page from top to bottom, so order is left out of
    // the comparison.
    read.sort();
    EXPECT_EQ(read, four_lists);
}

} // namespace

} // namespace tavro::test
