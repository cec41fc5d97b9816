/*
 * Runs the heading, family and remarks blocks of a learner's printout and checks what reaches a
 * recording printer. The fixture makes a sample school, opens the learner table and the family
 * file, fills the status lists and starts a print job. A test then places the table on a learner
 * or fills the global family buffer, moves the printer and calls one block. Results come from the
 * recorded calls, from golden files, or from the grid that the family block leaves in the store.
 * Paths, letter margin, current learner and family record are globals, so a test sets those it
 * depends on before printing.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/records/family_code_lists.h"
#include "common/records/family_file.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/family_block.h"
#include "ruvavo/learner_printouts/learner_heading.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/remarks_block.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

using namespace tavro;

namespace {

class LearnerBlocks : public test::suite_test {
protected:
    void SetUp() override
    {
        // The order matters: the school's files must exist and the paths must point at them before
        // the table and the family file can be opened.
        suite_test::SetUp();
        sample_school_options o;
        o.grades = {QStringLiteral("11")};
        o.learner_details = true;
        o.document_files = true;
        make_school(o);
        use_sample_school_paths(2026, QStringLiteral("11"));
        ASSERT_TRUE(open_table_on_data_control(grade_year_path, learners, true));
        open_data_files(QStringLiteral("GSN"), family_data_path);
        // Must not be 0: the grid tests tell a shaded row from a plain one by a back colour other
        // than 0.
        grid_shade_colour = 0xE0E0E0;
        fill_family_status_lists(store.status_afr[0], store.status_eng[0], store.status_afr[1], store.status_eng[1]);
        begin_print_job();
    }

    // The table is closed before the base fixture takes down its own set-up, so no database is
    // still open at that point.
    void TearDown() override
    {
        learners.close_database();
        suite_test::TearDown();
    }

    // Puts the learner table on learner n (from 0) of the sample, current_learner_number too.
    void go_to(int n, const std::function<void(dbase_table&)>& change = {})
    {
        dbase_table& t = learners.recordset();
        // Going to the first record makes n count from there, wherever an earlier call left the
        // table.
        t.move_first();
        t.move(n);
        // An empty std::function tests false, so without a change the record is never put into
        // edit mode.
        if (change) {
            t.edit();
            change(t);
            t.update();
        }
        // Takes the sample's records to be in learner number order from 1001, so go_to(1) makes
        // 1002 current. Table and global have to name the same learner.
        current_learner_number = static_cast<float>(1001 + n);
    }

    // Keeps text, picture and page calls in printing order and drops the rest, so the heading's
    // golden files do not change with other drawing calls.
    static QStringList texts()
    {
        QStringList t;
        for (const QString& call : test::printed().calls())
            if (call.startsWith(QStringLiteral("text ")) || call.startsWith(QStringLiteral("picture ")) ||
                call.startsWith(QStringLiteral("page ")))
                t << call;
        return t;
    }

    // The quotes on both sides ask for a whole printed text: REMARKS alone would not match
    // "LEARNER REMARKS".
    static bool printed_text(const QString& text)
    {
        return test::printed().text().contains(u'"' + text + u'"');
    }

    // A family record with the fields the block shows, in the family buffer.
    static void set_family(std::int16_t status, std::int16_t children, std::int16_t learners_in_school)
    {
        // A reference to the shared buffer itself, so the assignments below replace whatever a
        // former case left there.
        family_record& f = keys::GSN.record;
        // Zeroing overwrites the whole record, so it has to come before any member is blanked or
        // set.
        f = zeroed_record<family_record>();
        blank_members(f, &family_record::surname, &family_record::initials, &family_record::title,
                      &family_record::reference_number, &family_record::notes_name);
        f.surname.set(u"BOTHA");
        f.initials.set(u"AB");
        f.title.set(u"MNR");
        f.reference_number.set(u"F1");
        f.postal_address_1.set(u"POSBUS 12");
        f.home_phone.set(u"012 555 0101");
        f.parent1_name.set(u"JAN BOTHA");
        f.parent2_name.set(u"ANNA BOTHA");
        f.family_status_code = status;
        f.children_in_family = children;
        f.learners_in_school = learners_in_school;
        // The arrays are used from index 1. Child i goes into grade i + 2, so KIND 1 shows as 3/A
        // and KIND 5 as 7/A. Ten are filled whatever learners_in_school says, which leaves that
        // count to decide how many print.
        for (std::size_t i = 1; i <= 10; ++i) {
            f.learner_surnames[i].set(u"BOTHA");
            f.learner_names[i].set(QStringLiteral("KIND %1").arg(i));
            f.learner_grades[i].set(QString::number(i + 2));
            f.learner_classes[i].set(u"A");
        }
    }

    // Stores the RTF as one quoted item ended by CR LF. A failed ASSERT here returns from this
    // helper only; the calling test runs on.
    static void write_remarks(const QString& folder, const QString& name, const QByteArray& rtf)
    {
        const QString remarks = join_suite_path(folder, QStringLiteral("opmerkings"));
        ASSERT_TRUE(create_folder_path(remarks));
        ASSERT_TRUE(write_file(join_suite_path(remarks, name), '"' + rtf + "\"\r\n"));
    }

    // Each case's block on a page of its own.
    static void fresh_page()
    {
        printer& p = current_printer();
        // The first case finds an untouched page and stays on it, so no empty page is recorded
        // ahead of it.
        if (p.page_has_output())
            p.new_page();
        p.move_to(0, 2);
    }

    data_control learners{QStringLiteral("ppl_dta")};
    print_form_store store;
};

TEST_F(LearnerBlocks, HeadingLineWithPhoto)
{
    go_to(0);
    current_printer().move_to(0, 8);
    print_learner_heading(learners);
    EXPECT_TRUE(test::matches_golden(texts().join(u'\n') + u'\n', QStringLiteral("learner_printouts/heading_photo.txt")));
    EXPECT_EQ(print_job_state[0], 0);
}

// Saves an ID number of 0 and an empty class into the second learner's record before printing, so
// the heading has to cope with them as stored data.
TEST_F(LearnerBlocks, HeadingWithoutPhotoIdRemainderOrClass)
{
    go_to(1, [](dbase_table& t) {
        t.set_field(u"PD_ID_NR", 0);
        t.set_field(u"PD_KLAS", QString());
    });
    current_printer().move_to(0, 8);
    print_learner_heading(learners);
    EXPECT_TRUE(test::matches_golden(texts().join(u'\n') + u'\n', QStringLiteral("learner_printouts/heading_plain.txt")));
    EXPECT_FALSE(test::printed().text().contains(QStringLiteral("picture ")));
}

// The photo file exists but its bytes are no image. That may cost the picture and nothing else:
// the name must still be printed.
TEST_F(LearnerBlocks, UnreadablePhotoPrintsNoPhoto)
{
    ASSERT_TRUE(write_file(QStringLiteral("C:\\KORVANDIS\\ADMIN\\fotos\\1001.bmp"), "not a picture"));
    go_to(0);
    print_learner_heading(learners);
    EXPECT_FALSE(test::printed().text().contains(QStringLiteral("picture ")));
    EXPECT_TRUE(test::printed().text().contains(QStringLiteral("BOTHA, ANNA MARIE")));
}

TEST_F(LearnerBlocks, FamilyBlockFullAndShortForms)
{
    struct form_case {
        bool short_form;
        bool afrikaans;
        int rows;
        // Rows expected to be half-height shaded separators. The short form ends at row 17, so of
        // 6, 18, 22 and 26 it has just row 6.
        QList<int> shaded;
        const char* status;
    };
    for (const form_case& c : {form_case{false, true, 28, {6, 18, 22, 26}, "BEIDE OUERS"},
                               form_case{true, false, 18, {6}, ""},
                               form_case{false, false, 28, {6, 18, 22, 26}, "BOTH PARENTS"}}) {
        SCOPED_TRACE(c.rows);
        set_family(1, 3, 0);
        fresh_page();
        // The block takes language first and short form second, the reverse of form_case, so
        // swapping them would still compile.
        print_family_block(store, {c.afrikaans, c.short_form, false, false, {}});
        const report_grid& g = store.druk_grid[0];
        ASSERT_EQ(g.rows(), c.rows);
        for (int row = 0; row < g.rows(); ++row) {
            const bool shaded = c.shaded.contains(row);
            EXPECT_EQ(g.cell(row, 0).back_colour != 0, shaded) << row;
            if (shaded) {
                EXPECT_EQ(g.row_height(row), report_grid::default_row_height / 2) << row;
            }
        }
        // Rows 19 and 27 exist in the full form alone; the short form has 18 rows, 0 to 17.
        if (!c.short_form) {
            EXPECT_EQ(g.text(19, 1), c.status);
            EXPECT_EQ(g.text(27, 1), " 3");
        }
        EXPECT_EQ(g.text(0, 1), "MNR AB BOTHA");
    }
}

// Compares the entire recording, not the selection made by texts(), so a change in any recorded
// call shows up here.
TEST_F(LearnerBlocks, FamilyBlockPrintout)
{
    set_family(11, 3, 5);
    current_printer().move_to(0, 10);
    print_family_block(store, {false, false, true, false, {}});
    EXPECT_TRUE(test::matches_golden(test::printed().text(), QStringLiteral("learner_printouts/family_block.txt")));
}

// Learners fill four cells a row, in two rows at most. With 5, KIND 1 to 4 take the first row and
// KIND 5 stands alone in the second, so one cell is filled. With 9 or 10 the list stops after 8,
// so four are filled. With 0 there is still one row, empty.
TEST_F(LearnerBlocks, FamilyLearnerRows)
{
    struct learners_case {
        std::int16_t n;
        QStringList last_rows; // column 0 of the learner rows
        int last_row_filled;   // filled cells of the last row
    };
    for (const learners_case& c :
         {learners_case{0, {""}, 0}, learners_case{5, {"BOTHA, KIND 1 (3/A)", "BOTHA, KIND 5 (7/A)"}, 1},
          learners_case{9, {"BOTHA, KIND 1 (3/A)", "BOTHA, KIND 5 (7/A)"}, 4},
          learners_case{10, {"BOTHA, KIND 1 (3/A)", "BOTHA, KIND 5 (7/A)"}, 4}}) {
        SCOPED_TRACE(c.n);
        set_family(1, 3, c.n);
        fresh_page();
        print_family_block(store, {false, true, true, false, {}});
        const report_grid& g = store.druk_grid[0];
        // The short form's 18 rows come first, so the learner rows start at row 18.
        ASSERT_EQ(g.rows(), 18 + c.last_rows.size());
        for (int i = 0; i < c.last_rows.size(); ++i)
            EXPECT_EQ(g.text(18 + i, 0), c.last_rows[i]);
        int filled = 0;
        // Column 2 is skipped; the four learner cells of a row are columns 0, 1, 3 and 4.
        for (int col : {0, 1, 3, 4})
            filled += g.text(g.rows() - 1, col).isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, c.last_row_filled);
    }
}

TEST_F(LearnerBlocks, FamilyBlockStartingLowEndsOnTheNextPage)
{
    set_family(1, 3, 0);
    printer& p = current_printer();
    // Starts 12 units above the bottom, too little for the block's rows, so it has to ask for a
    // page part way.
    p.move_to(0, p.scale_height() - 12);
    int new_pages = 0;
    // The callback turns the page and prints the heading, then the block carries on from where the
    // printer was left. One call is expected, so the rest must fit on page 2.
    print_family_block(store, {false, false, false, false, [&new_pages] {
                                   ++new_pages;
                                   printer& next = current_printer();
                                   next.new_page();
                                   next.move_to(0, 8);
                                   next.print(QStringLiteral("LEARNER HEADING"));
                               }});
    EXPECT_EQ(new_pages, 1);
    const QString out = test::printed().text();
    EXPECT_TRUE(out.contains(QStringLiteral("page 2")));
    // The sum works for either language: the label that is absent gives -1 and shifts the other's
    // position by one. If both were absent the sum would be -2 and the check would fail.
    EXPECT_GT(out.indexOf(QStringLiteral("KINDERS IN GESIN")) + out.indexOf(QStringLiteral("CHILDREN IN FAMILY")),
              out.indexOf(QStringLiteral("page 2")))
        << "the last row prints on the next page";
}

TEST_F(LearnerBlocks, RemarksOfNoFileAndNoFamily)
{
    // -1 means that the learner has no family record; the family heading is still expected.
    current_family_record_number = -1;
    go_to(0);
    current_printer().move_to(0, 20);
    print_remarks_files(store, false, QStringLiteral("1001"));
    QStringList headings;
    for (const QString& call : texts())
        headings << call.section(u'"', 3, 3);
    EXPECT_EQ(headings, (QStringList{"FAMILY REMARKS"}));
    EXPECT_NEAR(current_printer().current_y(), 24, 0.1)
        << "a line above the heading, and two lines below the line after it";
    // The test does not make this folder itself; printing remarks has to leave it in place even
    // when it holds nothing to print.
    EXPECT_TRUE(folder_exists(grade_year_path + QStringLiteral("\\opmerkings")));
}

TEST_F(LearnerBlocks, RemarksOfAMedicalFileThenTheFamily)
{
    write_remarks(grade_year_path, QStringLiteral("Leerder Medies.1001"),
                  "{\\rtf1\\ansi {\\b Allergic} to bee stings.\\par}");
    // The learner number is the file's extension, so this neighbour differs from the wanted file
    // by its last digit alone.
    write_remarks(grade_year_path, QStringLiteral("Leerder Medies.1002"), "{\\rtf1 Not this learner.}");
    current_family_record_number = -1;
    letter_left = 5;
    current_printer().move_to(0, 20);
    print_remarks_files(store, false, QStringLiteral("1001"));
    const QString out = test::printed().text();
    EXPECT_LT(out.indexOf(QStringLiteral("\"MEDICAL REMARKS\"")), out.indexOf(QStringLiteral("\"FAMILY REMARKS\"")));
    EXPECT_FALSE(out.contains(QStringLiteral("LEARNER REMARKS")));
    EXPECT_TRUE(out.contains(QStringLiteral("Allergic")));
    EXPECT_FALSE(out.contains(QStringLiteral("Not this learner")));
    // Column 5 at 120 units a column gives the 600 in the recorded call.
    EXPECT_TRUE(out.contains(QStringLiteral("text 600 ")) ) << "heading and text start at column 5";
    EXPECT_TRUE(store.teks_area.isEmpty());
}

TEST_F(LearnerBlocks, FamilyRemarksOnlyFromAPlainStoredName)
{
    write_remarks(family_data_path, QStringLiteral("BOTHA7.txt"), "{\\rtf1 Family note.}");
    write_remarks(family_data_path, QStringLiteral("12345.txt"), "{\\rtf1 Wrong family.}");
    // Only the first name may lead to a file. The second points out of the folder, the third is
    // all digits and is refused although 12345.txt exists, and the last is empty. The family
    // heading prints in all four cases.
    for (const char* name : {"BOTHA7", "..\\x", "12345", ""}) {
        SCOPED_TRACE(name);
        // Without this the note printed for BOTHA7 would still be found in the later cases.
        test::printed().clear();
        set_family(1, 3, 0);
        keys::GSN.record.notes_name.set(QString::fromLatin1(name));
        ASSERT_TRUE(keys::GSN.write(1));
        // Taken after the record is written, so the comparison at the end shows changes made by
        // printing alone.
        const QByteArray family_file = read_file(join_suite_path(family_data_path, QStringLiteral("Gsn_Cmp_random.txt"))).value();
        current_family_record_number = 1;
        print_remarks_files(store, true, QStringLiteral("1001"));
        const QString out = test::printed().text();
        EXPECT_TRUE(out.contains(QStringLiteral("\"GESINSOPMERKINGS\"")));
        EXPECT_EQ(out.contains(QStringLiteral("Family note")), qstrcmp(name, "BOTHA7") == 0);
        EXPECT_FALSE(out.contains(QStringLiteral("Wrong family")));
        EXPECT_EQ(read_file(join_suite_path(family_data_path, QStringLiteral("Gsn_Cmp_random.txt"))).value(), family_file)
            << "nothing is written";
    }
}

// An empty file has no item to read, yet its presence is enough for the heading; with no file at
// all the heading is left out.
TEST_F(LearnerBlocks, RemarksFileWithoutItemPrintsItsHeadingAlone)
{
    ASSERT_TRUE(create_folder_path(grade_year_path + QStringLiteral("\\opmerkings")));
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\opmerkings\\Leerder Algemeen.1001"), QByteArray()));
    current_family_record_number = -1;
    print_remarks_files(store, false, QStringLiteral("1001"));
    EXPECT_TRUE(printed_text(QStringLiteral("LEARNER REMARKS")));
}

} // namespace
