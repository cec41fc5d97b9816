/*
 * Checks what the class list and photo gallery code puts into the cells of a report grid. Each
 * test writes the learner, hostel, family or subject records it needs, ticks columns, prepares the
 * grid, adds learners one at a time and compares cell texts, pictures and sizes with what it
 * expects. The fixture's learner table, list state and choices are shared by the helpers, so
 * fixture data, ticked columns and grid must be ready before a row is added. The family test uses
 * no grid: it loads a family by key and asks about the working grade.
 */
#include "tests/class_lists/class_list_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/table_templates.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/additional_data.h"
#include "common/records/family_record.h"
#include "common/records/hostel_record.h"
#include "common/records/learner_history.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/packed_member.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/class_lists/class_list_rows.h"
#include "ruvavo/class_lists/family_position.h"

#include <QDate>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <map>

namespace tavro::test {

namespace {

using fields = learner_fields;

// One child to be written to a family record by family_bytes, which puts the first child of its
// vector in slot 1, not slot 0.
struct child {
    QString grade;
    QDate born; // null: no birth date
};

class ClassListRows : public class_list_test {
protected:
    void SetUp() override
    {
        class_list_test::SetUp();
        reset_lurits_lookup();
    }

    void TearDown() override
    {
        // The learner table is closed before the base fixture tears down, so that the control does
        // not still hold it open at that point.
        table.close_database();
        class_list_test::TearDown();
    }

    void write_learners(const std::vector<learner_fields>& learners) { open_learners(table, learners); }

    // Replaces the hostel file with the given records, in the given order, as tuples of learner
    // number, hostel, room and laundry number. The order matters to a test that gives one learner
    // two records.
    void write_hostel(const std::vector<std::tuple<float, QString, QString, QString>>& records)
    {
        // The key is closed before its file is overwritten and opened again afterwards, so that
        // the rows read the new records and not the file opened earlier. A failed ASSERT leaves
        // only this helper, with the key still closed, and the test runs on.
        close_data_file(keys::KHDTA.file_number);
        QByteArray bytes;
        for (const auto& [number, hostel, room, laundry] : records) {
            auto r = zeroed_record<hostel_record>();
            r.KH_T_NR = number;
            r.KH_KOSHUIS.set(hostel);
            r.KH_KAMER.set(room);
            r.KH_WASGOED.set(laundry);
            bytes += record_bytes(r);
        }
        ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\k_h_dta_random.txt"), bytes));
        open_data_files(QStringLiteral("KHDTA"), grade_year_path);
    }

    // Builds one family record. A count of -1 stores the number of children given; any other count
    // from 0 up is stored as it is, so that a test can fill more slots than the record claims, as
    // BOTHA does with three children and a count of 2.
    static QByteArray family_bytes(const QString& surname, const QString& initials, const QString& title,
                                   const std::vector<child>& children, int count = -1)
    {
        auto f = zeroed_record<family_record>();
        f.surname.set(surname);
        f.initials.set(initials);
        f.title.set(title);
        f.learners_in_school = static_cast<std::int16_t>(count < 0 ? children.size() : count);
        f.parent1_cell_phone.set(QStringLiteral("082 555 0101"));
        f.parent1_email.set(QStringLiteral("ouer@example.co.za"));
        // Slots 1 to 10 are filled and slot 0 stays zeroed, because the record's children are
        // numbered from 1.
        for (std::size_t i = 0; i < children.size() && i < 10; ++i) {
            f.learner_surnames[i + 1].set(surname);
            f.learner_grades[i + 1].set(children[i].grade);
            f.learner_birth_dates.set(i + 1,
                                      children[i].born.isNull() ? 0 : serial_of_date(children[i].born));
        }
        return record_bytes(f);
    }

    // Replaces the whole family file, so all the families of a test go into one call, joined.
    // Unlike write_hostel it leaves the key closed.
    static void write_families(const QByteArray& bytes)
    {
        close_data_file(keys::GSN.file_number);
        ASSERT_TRUE(write_file(family_data_path + QStringLiteral("\\Gsn_Cmp_random.txt"), bytes));
    }

    // A list grid as the printing prepares it: the heading row and the columns.
    void prepare_grid(int columns)
    {
        // The grid starts with its heading row alone, so the first learner added lands in row 1.
        // The row number goes back to 0 along with it, or a second list in the same test would not
        // start again at 1.
        state.druk_grid = report_grid(1, columns);
        state.druk_grid.set_fixed_rows(1);
        state.list_row_number = 0;
    }

    // Ticks catalogue columns and sets n, the number of ticked columns that may get cells, which
    // can differ from how many are ticked. Ticks from an earlier call stay. The positions become
    // "1" to "15", so the optional cells follow one another without gaps.
    void tick(std::initializer_list<int> columns, int n)
    {
        for (int i : columns)
            choices.columns[static_cast<std::size_t>(i)] = true;
        choices.column_count = n;
        for (int r = 0; r < 15; ++r)
            choices.positions[static_cast<std::size_t>(r)] = QString::number(r + 1);
    }

    // Adds the row of learner `position` (from 1) of the table.
    void add_row(int position)
    {
        // The second move is relative, so the cursor must first return to the start: position 3
        // moves two records on from the first, whatever row was read before.
        table.recordset().move_first();
        table.recordset().move(position - 1);
        add_class_list_row(state, table, choices, QStringLiteral("row"));
    }

    QStringList row_texts(int row) const
    {
        QStringList texts;
        for (int c = 0; c < state.druk_grid.cols(); ++c)
            texts << state.druk_grid.text(row, c);
        return texts;
    }

    // GoogleTest builds a new fixture object for each test, so the table control, state and
    // choices start afresh, while the keys and the working grade are globals.
    data_control table{QStringLiteral("ppl_dta")};
    class_list_state state;
    class_list_choices choices;
};

TEST_F(ClassListRows, TheFamilyTestComparesTheGradesOfTheEldestAndYoungestChild)
{
    // The lookup keys below are surname, initials and title run together: SMIT, AB and MNR give
    // SMITABMNR. For BOTHA the count of 2 hides the third child, born in 2007 in grade 12, so the
    // grade 9 child of 2011 is the eldest.
    write_families(family_bytes("SMIT", "AB", "MNR", {{"7", {2013, 2, 1}}, {"12", {2008, 5, 3}}, {"9", {2011, 1, 9}}}) +
                   family_bytes("NAIDOO", "P", "ME", {{"9", {2011, 4, 4}}, {"9", {2011, 4, 4}}, {"7", {2013, 1, 1}}}) +
                   family_bytes("MOLOI", "T", "MNR", {{"12", {2008, 1, 1}}, {"10", {}}}) +
                   family_bytes("SMIT", "AB", "MNR", {{"9", {2000, 1, 1}}}) + // a later record of a key
                   family_bytes("VENTER", "", "", {}) +
                   family_bytes("   ", "XY", "DR", {{"9", {2011, 1, 1}}}) +
                   family_bytes("BOTHA", "C", "ME", {{"9", {2011, 1, 1}}, {"8", {2012, 1, 1}}, {"12", {2007, 1, 1}}}, 2));
    struct test_case {
        const char* key;
        const char* grade;
        bool found;
        bool eldest;
        bool youngest;
        int children;
    };
    const test_case cases[] = {
        {"SMITABMNR", "12", true, true, false, 3},
        {"SMITABMNR", "7", true, false, true, 3},
        {"SMITABMNR", "9", true, false, false, 3},
        {"smitabmnr", "12", true, true, false, 3}, // other capitals
        {"NAIDOOPME", "9", true, true, false, 3},  // twins, both eldest
        {"MOLOITMNR", "10", true, true, false, 2}, // no birth date counts as eldest
        {"VENTER", "9", true, false, false, 0},    // no children: found, empty table
        {"XYDR", "9", false, false, false, 0},     // a family without a surname is never found
        {"BOTHACME", "9", true, true, false, 2},   // only the slots of the family's count
        {"NOBODY", "9", false, false, false, 0},
    };
    for (const test_case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " grade " + c.grade);
        // The eldest and youngest checks compare with this global, so it is set anew for each
        // case. MOLOI's undated child has serial 0, which comes before any 2008 date and makes
        // grade 10 the eldest.
        working_grade = QString::fromLatin1(c.grade);
        EXPECT_EQ(load_family_children(state, QString::fromLatin1(c.key)), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(static_cast<int>(state.knd_matriks.size()), c.children);
        EXPECT_EQ(eldest_in_working_grade(state), c.eldest);
        EXPECT_EQ(youngest_in_working_grade(state), c.youngest);
    }
    // SMIT is loaded again because the loop ended on a key that is not found. The front child is
    // the one of 2008 although slot 1 holds the one of 2013, so the children stand in order of
    // birth. The later SMIT record would have given 2000.01.01.
    ASSERT_TRUE(load_family_children(state, QStringLiteral("SMITABMNR")));
    EXPECT_EQ(state.knd_matriks.front().birth_date, "2008.05.03") << "the first record of a key wins";
}

// A grade list has one more fixed cell than a class list, the class 11A after the gender. The
// optional cells therefore start at column 5 instead of 4, and the grid needs 9 columns instead of
// 8 for the same four optional ones.
TEST_F(ClassListRows, ClassAndGradeListsPlaceTheFixedAndOptionalCells)
{
    write_learners({{{"PD_T_NR", 12345.0}, {"PD_AKTIEF", QStringLiteral("*")}, {"PD_SPAN", QStringLiteral("R1")}}});
    tick({3}, 4);
    for (const bool grade_list : {false, true}) {
        SCOPED_TRACE(grade_list ? "grade list" : "class list");
        choices.grade_list = grade_list;
        prepare_grid(grade_list ? 9 : 8);
        add_row(1);
        const QStringList expected = grade_list
                                         ? QStringList{"1", "12345*", "DLAMINI , SIPHO THABO", "M", "11A", "R1", "", "", ""}
                                         : QStringList{"1", "12345*", "DLAMINI , SIPHO THABO", "M", "R1", "", "", ""};
        EXPECT_EQ(row_texts(1), expected);
        EXPECT_EQ(state.list_row_number, 1);
        EXPECT_EQ(current_learner_number, 12345.0f);
    }
}

TEST_F(ClassListRows, OptionalCellsShowTheirValues)
{
    write_learners({{{"PD_T_NR", 501.0},
                     {"PD_G_DATUM", value(date_value{serial_of_date(QDate(2010, 6, 15))})},
                     {"PD_OGP_ST", QStringLiteral("9")},
                     {"PD_OGP_JR", 2019.0},
                     {"PD_IK_TOT", QStringLiteral("105")},
                     {"PD_IK_VB", QStringLiteral("98")},
                     {"PX_SEL_NR", QStringLiteral("083 123 4567")},
                     {"PD_ID_NR", QStringLiteral("1234567")}},
                    {{"PD_T_NR", 502.0}}});
    // Learner 502 comes first, so a match by place in the file instead of by number would show. Of
    // the two records for 501 the first is expected, NOORD and not SUID.
    write_hostel({{502, "", "", ""}, {501, "NOORD", "12", "W3"}, {501, "SUID", "1", "1"}});
    state.age_reference_date = serial_of_date(QDate(2024, 3, 1));
    tick({1, 4, 10, 12, 13, 20, 21, 23, 24}, 15);
    choices.grade_list = false;
    prepare_grid(3 + 16);
    state.family_record_loaded = false;
    add_row(1);
    add_row(2);
    // The age counts calendar months: June 2010 to March 2024 is 165 months, 13 years and 9
    // months, although the 15th has not been reached on 1 March. The phone number loses its
    // spaces, and its leading 0 becomes +27.
    EXPECT_EQ(row_texts(1).mid(4, 9),
              (QStringList{"2010.06.15", "NOORD/12/W3", "  9:19", "105: 98:   ", "13:09", "0", "", "+27831234567", ""}));
    // Missing values keep their separators and padding, so the parts of a cell stay in line down
    // the column.
    EXPECT_EQ(row_texts(2).mid(4, 9), (QStringList{"", "//", "   :  ", "   :   :   ", "  :00", "0", "", "", ""}));
    // NOORD/12/W3 has 11 characters; with two more that makes 13, and 13 times 120 is a width of
    // at least 1560.
    EXPECT_GE(state.druk_grid.col_width(5), 13 * 120.0) << "a column widens to its text and two characters";
}

// Each case belongs to one learner, numbered from 501, with one subject record. Slots are searched
// from the highest down, and spaces or a leading NUL make a slot blank: in the third case slot 12
// is passed despite its ABC, and slot 4 gives X. The length of 5 is given for that slot because a
// plain literal would end at the NUL.
TEST_F(ClassListRows, TheLastSubjectIsTheLastSlotThatIsNotBlank)
{
    const struct {
        const char* label;
        std::map<int, QByteArray> slots; // five bytes each
        const char* shown;
    } cases[] = {
        {"the highest slot given", {{3, "WISK "}, {7, "FIS  "}}, "FIS"},
        {"blank slots above are passed", {{2, "AB   "}, {20, "     "}}, "AB"},
        {"a NUL first is blank", {{4, " X   "}, {12, QByteArray("\0ABC ", 5)}}, "X"},
        {"the first slot alone", {{1, "  Y  "}}, "Y"},
        {"no slot given", {}, ""},
    };
    std::vector<learner_fields> learners;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        learners.push_back({{"PD_T_NR", 501.0 + static_cast<double>(i)}});
    write_learners(learners);
    // A reference, since the record is put in the key's own buffer and append writes from there.
    auto& file = keys::VAKDTA;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto r = blank_subject_allocation_record();
        r.VD_T_NR = 501.0F + static_cast<float>(i);
        // At most five bytes are copied, the width of a slot, so longer case data cannot run into
        // the next slot.
        for (const auto& [slot, bytes] : cases[i].slots)
            std::memcpy(r.VD_A_VAK[static_cast<std::size_t>(slot)].bytes.data(), bytes.constData(),
                        static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), 5)));
        file.record = r;
        const int n = file.append();
        ASSERT_GT(n, 0);
        // The row finds a learner's subjects through this map, from the learner number as text to
        // the record number that append returned. The key must be plain digits, such as "501".
        state.vak_tnr_lys.insert(QString::number(501 + static_cast<int>(i)), n);
    }
    tick({14}, 1);
    prepare_grid(3 + 2);
    state.family_record_loaded = false;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        add_row(static_cast<int>(i) + 1);
        EXPECT_EQ(row_texts(static_cast<int>(i) + 1).value(4).trimmed(), QString::fromLatin1(cases[i].shown));
    }
}

TEST_F(ClassListRows, OnlyTheFirstNTickedColumnsGetCellsAndPositionsComeFromTheEditor)
{
    write_learners({{{"PD_T_NR", 7.0}, {"PD_SPAN", QStringLiteral("R1")}, {"PD_S_NR", QStringLiteral("REF")},
                     {"PD_JRE_ST", 2.0}, {"PX_RAS_1", QStringLiteral("B1")}, {"PX_RAS_2", QStringLiteral("E2")}}});
    // Six columns are ticked but n is 4, so columns 3, 5, 6 and 7 get cells in catalogue order,
    // while 9 and 17 get none.
    tick({3, 5, 6, 7, 9, 17}, 4);
    prepare_grid(3 + 12);
    add_row(1);
    EXPECT_EQ(row_texts(1).mid(4), (QStringList{"R1", "REF", "B1", "E2", "", "", "", "", "", "", ""}));

    // A position of 5 in the second row; an empty and a wrong one leave their values out.
    choices.positions[1] = QStringLiteral("5");
    choices.positions[2] = QString();
    choices.positions[3] = QStringLiteral("x");
    prepare_grid(3 + 12);
    add_row(1);
    // Position p stands in grid column 3 + p. The first ticked column keeps position 1 and column
    // 4, and REF with position 5 moves to column 8. The third and fourth values have no usable
    // position and disappear without shifting the others.
    EXPECT_EQ(row_texts(1).mid(3), (QStringList{"M", "R1", "", "", "", "REF", "", "", "", "", "", ""}));
    // A position past the last column.
    choices.positions[1] = QStringLiteral("40");
    prepare_grid(3 + 12);
    add_row(1);
    // Position 40 would be column 43 of a grid whose last column is 14, so REF is left out and the
    // rest of the row still gets built.
    EXPECT_EQ(row_texts(1).mid(4, 2), (QStringList{"R1", ""}));
}

// The number is both a cell text and the name of the photo file. Default formatting with six
// significant digits would turn it into 1.23457e+07, which spoils the cell and matches no file.
// Learner 601 has no photo and must keep an empty picture cell.
TEST_F(ClassListRows, AnEightDigitNumberKeepsItsDigitsAndFindsItsPhoto)
{
    write_learners({{{"PD_T_NR", 12345678.0}}, {{"PD_T_NR", 601.0}}});
    const QString photos = admin_data_path + QStringLiteral("\\fotos");
    ASSERT_TRUE(create_folder_path(photos));
    QImage photo(200, 250, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(*host_path(photos + QStringLiteral("\\12345678.jpg")), "JPG"));
    tick({15, 3}, 2);
    prepare_grid(4 + 2);
    add_row(1);
    add_row(2);
    EXPECT_EQ(state.druk_grid.text(1, 1), "12345678");
    // Column 3 comes first in the catalogue, so the photo stands second.
    EXPECT_FALSE(state.druk_grid.cell(1, 5).picture.isNull());
    EXPECT_TRUE(state.druk_grid.cell(2, 5).picture.isNull());
    EXPECT_EQ(state.druk_grid.col_width(5), photo_column_width);
}

// Learner n goes to column (n - 1) % 8 of block (n - 1) / 8, and a block takes four rows: number,
// photo, surname, names. Learner 10 is in block 1, column 1, so the number stands in row 4;
// learner 17 opens block 2 in row 8.
TEST_F(ClassListRows, AGalleryPutsEightLearnersInABlockWithTheirPhotos)
{
    std::vector<fields> learners;
    for (int n = 1; n <= 17; ++n)
        learners.push_back({{"PD_T_NR", 700.0 + n}, {"PD_VAN", QStringLiteral("VAN%1").arg(n)},
                            {"PX_NOEMNM", n == 1 ? QStringLiteral("SIPS") : QString()}});
    write_learners(learners);
    const QString photos = admin_data_path + QStringLiteral("\\fotos");
    ASSERT_TRUE(create_folder_path(photos));
    QImage red(300, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(300, 400, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Learner 702 has both a red bitmap and a blue JPG, so the colour in the middle of the picture
    // tells which file was used.
    ASSERT_TRUE(red.save(*host_path(photos + QStringLiteral("\\702.bmp")), "BMP"));
    ASSERT_TRUE(blue.save(*host_path(photos + QStringLiteral("\\702.jpg")), "JPG"));
    ASSERT_TRUE(blue.save(*host_path(photos + QStringLiteral("\\710.jpg")), "JPG"));

    // The gallery grid starts with no rows at all, since there is no heading and each new block
    // brings its own four.
    state.druk_grid = report_grid(0, 8);
    for (int c = 0; c < 8; ++c)
        state.druk_grid.set_col_width(c, 1030);
    const auto add = [this](int n) {
        table.recordset().move_first();
        table.recordset().move(n - 1);
        add_gallery_learner(state, table, choices);
    };
    for (int n = 1; n <= 10; ++n)
        add(n);
    EXPECT_EQ(state.druk_grid.rows(), 8);
    EXPECT_EQ(state.druk_grid.text(0, 0), "701");
    EXPECT_EQ(state.druk_grid.text(0, 7), "708");
    EXPECT_EQ(state.druk_grid.text(4, 0), "709");
    EXPECT_EQ(state.druk_grid.text(4, 1), "710");
    EXPECT_EQ(state.druk_grid.text(4, 2), "");
    EXPECT_EQ(state.druk_grid.text(2, 0), "VAN1");
    EXPECT_EQ(state.druk_grid.text(3, 0), "SIPHO THABO") << "full names by default";
    const QImage kept = state.druk_grid.cell(1, 1).picture;
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(QColor(kept.pixel(kept.width() / 2, kept.height() / 2)), QColor(Qt::red)) << "the bitmap wins";
    // 1030 / 1440 * 300 is about 214.6, so with one pixel for rounding the picture may be at most
    // 215 wide, down from 300.
    EXPECT_LE(kept.width(), 1030 / 1440.0 * 300 + 1) << "scaled to its cell";
    EXPECT_TRUE(state.druk_grid.cell(1, 0).picture.isNull());
    const double photo_row = state.druk_grid.row_height(1);
    EXPECT_GT(photo_row, 240);
    EXPECT_LE(photo_row, largest_photo_height);
    // Both photos are 300 by 400 in columns of equal width, so their rows must come out equally
    // high.
    EXPECT_EQ(state.druk_grid.row_height(5), photo_row) << "learner 10's photo";

    for (int n = 11; n <= 17; ++n)
        add(n);
    EXPECT_EQ(state.druk_grid.text(8, 0), "717");
    // Row 9 is the photo row of the third block, which holds learner 717 alone, and that learner
    // has no photo file.
    EXPECT_EQ(state.druk_grid.row_height(9), report_grid::default_row_height) << "no photo, no height";

    choices.call_names = true;
    state.druk_grid = report_grid(0, 8);
    // The count is reset together with the grid, so that learner 1 opens a first block again in
    // column 0.
    state.list_row_number = 0;
    add(1);
    add(2);
    EXPECT_EQ(state.druk_grid.text(3, 0), "SIPS");
    // Learner 2 has no call name, so the first word of SIPHO THABO stands in for it.
    EXPECT_EQ(state.druk_grid.text(3, 1), "SIPHO") << "the first word of the names";
}

} // namespace

} // namespace tavro::test
