/*
 * Checks set_staff_field and clear_staff_record against a table of byte positions, comparing raw
 * record bytes instead of reading members back. The fixture opens the staff file and reads record
 * 2 into the shared buffer keys::PRSALG.record; a call then changes that buffer and writes it to
 * the file, and the tests look at one or both. The read has to come first, because the calls name
 * no record themselves. Several tests first fill the buffer with a known byte, so that a write
 * outside the intended member shows up.
 */
#include "tests/records/records_test.h"

#include "common/records/staff_files.h"
#include "common/records/staff_general.h"
#include "common/services/language.h"
#include "platform/value.h"

#include <cstring>

namespace tavro::test {

namespace {

// The numbered members of the 4103-byte record: fields, offset of the member (element 0 of an
// array), width of the member or element, kind (text, integer, date).
struct numbered_member {
    int first;
    int last;
    int offset;
    int width;
    char kind;

    bool is_array() const { return last > first; }
    // Element 0 of an array has no field number, so the first numbered element lies one width past
    // offset. Field 76 is at 1170 + 1 * 30 = 1200 and field 83 at 1170 + 8 * 30 = 1410, which ends
    // at 1440, where the next array begins.
    int offset_of(int field) const { return is_array() ? offset + (field - first + 1) * width : offset; }
};

// Numbers 52 to 61 are absent, which leaves bytes 760 to 987 outside the table. The last array has
// elements 0 to 5 of 2 bytes from 4091 on and so ends at 4103, the record length.
const numbered_member numbered_members[] = {
    {1, 1, 0, 5, 't'},         {2, 2, 5, 1, 't'},         {3, 3, 6, 30, 't'},
    {4, 4, 36, 30, 't'},       {5, 5, 66, 5, 't'},        {6, 6, 71, 30, 't'},
    {7, 7, 101, 10, 't'},      {8, 8, 111, 1, 't'},       {9, 9, 112, 13, 't'},
    {10, 10, 125, 8, 'd'},     {11, 11, 133, 1, 't'},     {12, 12, 134, 1, 't'},
    {13, 13, 135, 30, 't'},    {14, 14, 165, 1, 't'},     {15, 15, 166, 5, 't'},
    {16, 16, 171, 5, 't'},     {17, 17, 176, 5, 't'},     {18, 18, 181, 1, 't'},
    {19, 19, 182, 5, 't'},     {20, 20, 187, 2, 'i'},     {21, 21, 189, 5, 't'},
    {22, 22, 194, 5, 't'},     {23, 23, 199, 25, 't'},    {24, 24, 224, 25, 't'},
    {25, 25, 249, 25, 't'},    {26, 26, 274, 4, 't'},     {27, 27, 278, 25, 't'},
    {28, 28, 303, 25, 't'},    {29, 29, 328, 25, 't'},    {30, 30, 353, 4, 't'},
    {31, 31, 357, 15, 't'},    {32, 32, 372, 15, 't'},    {33, 33, 387, 12, 't'},
    {34, 34, 399, 15, 't'},    {35, 35, 414, 1, 't'},     {36, 36, 415, 5, 't'},
    {37, 37, 420, 50, 't'},    {38, 38, 470, 2, 'i'},     {39, 39, 472, 30, 't'},
    {40, 40, 502, 13, 't'},    {41, 41, 515, 15, 't'},    {42, 42, 530, 50, 't'},
    {43, 43, 580, 15, 't'},    {44, 44, 595, 12, 't'},    {45, 45, 607, 15, 't'},
    {46, 46, 622, 30, 't'},    {47, 47, 652, 20, 't'},    {48, 48, 672, 30, 't'},
    {49, 49, 702, 13, 't'},    {50, 50, 715, 30, 't'},    {51, 51, 745, 15, 't'},
    {62, 62, 988, 30, 't'},    {63, 63, 1018, 15, 't'},   {64, 64, 1033, 15, 't'},
    {65, 65, 1048, 15, 't'},   {66, 66, 1063, 30, 't'},   {67, 67, 1093, 10, 't'},
    {68, 68, 1103, 15, 't'},   {69, 69, 1118, 15, 't'},   {70, 70, 1133, 1, 't'},
    {71, 71, 1134, 2, 'i'},    {72, 72, 1136, 1, 't'},    {73, 73, 1137, 2, 'i'},
    {74, 74, 1139, 1, 't'},    {75, 75, 1140, 30, 't'},   {76, 83, 1170, 30, 't'},
    {84, 91, 1440, 30, 't'},   {92, 99, 1710, 2, 'i'},    {100, 107, 1728, 30, 't'},
    {108, 115, 1998, 1, 't'},  {116, 116, 2007, 15, 't'}, {117, 117, 2022, 15, 't'},
    {118, 118, 2037, 8, 'd'},  {119, 119, 2045, 8, 'd'},  {120, 129, 2053, 50, 't'},
    {130, 139, 2603, 30, 't'}, {140, 149, 2933, 1, 't'},  {150, 159, 2944, 8, 'd'},
    {160, 160, 3032, 2, 'i'},  {161, 161, 3034, 2, 'i'},  {162, 162, 3036, 2, 'i'},
    {163, 163, 3038, 2, 'i'},  {164, 164, 3040, 2, 'i'},  {165, 165, 3042, 2, 'i'},
    {166, 166, 3044, 2, 'i'},  {167, 167, 3046, 2, 'i'},  {168, 172, 3048, 30, 't'},
    {173, 177, 3228, 8, 'd'},  {178, 182, 3276, 8, 'd'},  {183, 187, 3324, 2, 'i'},
    {188, 197, 3336, 8, 't'},  {198, 207, 3424, 3, 't'},  {208, 217, 3457, 2, 'i'},
    {218, 222, 3479, 30, 't'}, {223, 227, 3659, 20, 't'}, {228, 232, 3779, 2, 'i'},
    {233, 237, 3791, 30, 't'}, {238, 242, 3971, 20, 't'}, {243, 247, 4091, 2, 'i'},
};

constexpr int record_length = 4103;
// Neither a blank nor a zero byte, so a member that was cleared can be told from one that was left
// alone.
constexpr char untouched = '\xAB';

// Copies the number as it lies in memory, in the byte order of the machine, so the comparisons
// rely on the file holding numbers in that same form.
template <typename T> QByteArray bytes_of_number(T n)
{
    return QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
}

// The last argument cuts a text that is longer than width. The one-byte members need this: for
// field 2 the text F2 is expected as F.
QByteArray blank_padded(const QByteArray& text, int width)
{
    return text.leftJustified(width, ' ', true);
}

void fill_buffer(char c)
{
    // The cast to void* marks the overwriting of the object's raw bytes as intended. Only memory
    // changes here; the file follows with the next write.
    std::memset(static_cast<void*>(&keys::PRSALG.record), c, sizeof keys::PRSALG.record);
}

QByteArray buffer_bytes()
{
    return record_bytes(keys::PRSALG.record);
}

} // namespace

class SetStaffField : public staff_test {
protected:
    void SetUp() override
    {
        staff_test::SetUp();
        open_staff_files(QStringLiteral("PRSALG"));
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on with a
        // buffer that was not loaded.
        ASSERT_TRUE(keys::PRSALG.read(2));
    }

    QByteArray record_on_file() const
    {
        // Records follow one another without a file header, so record 2 starts one record length
        // in, at byte 4103.
        return file_bytes(staff_file(QStringLiteral("prs_alg_random.txt"))).mid(record_length, record_length);
    }
};

// Every field starts from a freshly filled buffer, so what an earlier field stored cannot hide a
// stray write by a later one.
TEST_F(SetStaffField, EveryFieldLandsAtItsOffsetAndNowhereElse)
{
    int fields = 0;
    for (const numbered_member& m : numbered_members) {
        for (int field = m.first; field <= m.last; ++field, ++fields) {
            SCOPED_TRACE(field);
            fill_buffer(untouched);
            value v;
            QByteArray expected;
            switch (m.kind) {
            case 't':
                v = QStringLiteral("F%1").arg(field);
                expected = blank_padded(QByteArray("F") + QByteArray::number(field), m.width);
                break;
            case 'i':
                v = QString::number(field * 100);
                // The highest integer field is 247, giving 24700, so the cast to 16 bits loses
                // nothing and each integer field gets a value of its own.
                expected = bytes_of_number<std::int16_t>(static_cast<std::int16_t>(field * 100));
                break;
            default:
                v = date_value{40000.0 + field};
                expected = bytes_of_number(40000.0 + field);
                break;
            }
            set_staff_field(field, v);

            QByteArray record = record_on_file();
            const int at = m.offset_of(field);
            EXPECT_EQ(record.mid(at, m.width), expected);
            // With the member's own bytes set back to the fill byte, the whole record must equal
            // the fill; a single byte written before or after the member fails the next check.
            record.replace(at, m.width, QByteArray(m.width, untouched));
            EXPECT_EQ(record, QByteArray(record_length, untouched));
        }
    }
    // Fields 1 to 51 and 62 to 247 make 51 + 186 = 237, so a row dropped from the table is
    // noticed.
    EXPECT_EQ(fields, 237);
}

// A number is stored as its digits without a leading blank, and an empty value as blanks. The ü
// takes one byte, FC, so the padding still ends at the member's width. The 16 digits given to
// field 9 keep their first 13.
TEST_F(SetStaffField, TextsArePaddedOrCutToTheirWidth)
{
    const struct {
        int field;
        value v;
        int offset;
        QByteArray stored;
    } cases[] = {
        {3, QStringLiteral("Smith"), 6, blank_padded("Smith", 30)},
        {9, QStringLiteral("8001015009087123"), 112, "8001015009087"},
        {1, value(std::int16_t{7}), 0, "7    "},
        {2, value(), 5, " "},
        {6, QStringLiteral("Müller"), 71, blank_padded("M\xFCller", 30)},
        {76, QStringLiteral("BA (Hons) Afrikaans en Nederlands"), 1200, "BA (Hons) Afrikaans en Nederla"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        set_staff_field(c.field, c.v);
        EXPECT_EQ(record_on_file().mid(c.offset, c.stored.size()), c.stored);
    }
}

TEST_F(SetStaffField, UnnumberedFieldsChangeNothingButStillWrite)
{
    for (int field : {0, 52, 55, 61, 248, -1}) {
        SCOPED_TRACE(field);
        // Adding 1 keeps the remainder from going negative for field -1, which gets 'a'; field 55
        // gets 56 % 26 = 4, an 'e'. The file has to match this fill afterwards, which shows that
        // the write took place.
        fill_buffer(static_cast<char>('a' + (field + 1) % 26));
        const QByteArray before = buffer_bytes();
        set_staff_field(field, QStringLiteral("x"));
        EXPECT_EQ(buffer_bytes(), before);
        EXPECT_EQ(record_on_file(), before);
    }
}

// A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The range applies after
// rounding: 32767.4 is accepted as 32767. Empty text and an empty value both count as 0.
TEST_F(SetStaffField, IntegersRoundHalvesToEven)
{
    const struct {
        value v;
        std::int16_t stored;
    } cases[] = {
        {QStringLiteral("13"), 13}, {value(2.5), 2}, {value(3.5), 4},           {QStringLiteral(" 7 "), 7},
        {QStringLiteral(""), 0},    {value(), 0},    {value(-32768.0), -32768}, {value(32767.4), 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        set_staff_field(20, c.v);
        EXPECT_EQ(record_on_file().mid(187, 2), bytes_of_number(c.stored));
    }
}

// A null is refused even for text, unlike the empty value(), which is stored as blanks or 0. The
// refusal must come before the buffer is touched, or the next successful write would carry the bad
// value into the file.
TEST_F(SetStaffField, AValueThatDoesNotFitIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* label;
        int field;
        value v;
    } cases[] = {
        {"letters for an integer", 20, QStringLiteral("abc")},
        {"a number with letters", 38, QStringLiteral("12a")},
        {"above the 2-byte range", 160, value(32768.0)},
        {"below the 2-byte range", 92, value(-32769.0)},
        {"null text", 3, value::null()},
        {"null integer", 20, value::null()},
        {"no date", 10, QStringLiteral("abc")},
        {"an impossible date", 118, QStringLiteral("2020/02/31")},
    };
    // This write makes buffer and file equal, so both can be compared with the same bytes after
    // each refusal.
    set_staff_field(3, QStringLiteral("Smith"));
    const QByteArray on_file = record_on_file();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(set_staff_field(c.field, c.v), staff_field_error);
        EXPECT_EQ(buffer_bytes(), on_file);
        EXPECT_EQ(record_on_file(), on_file);
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// Fields 71 and 73 throw like the other integers but also show a message. The first refusal runs
// before the language is switched, so its text is the English one.
TEST_F(SetStaffField, ASalaryOrTaxAmountThatDoesNotFitIsRefusedWithAMessage)
{
    const QByteArray on_file = record_on_file();
    EXPECT_THROW(set_staff_field(71, value(40000.0)), staff_field_error);
    ui_language_afrikaans = true;
    EXPECT_THROW(set_staff_field(73, QStringLiteral("-40000")), staff_field_error);
    EXPECT_EQ(record_on_file(), on_file);
    ASSERT_EQ(dialogs().texts().size(), 2);
    EXPECT_EQ(dialogs().texts()[0], u"THE SALARY 40000 DOES NOT FIT THE STAFF FILE, WHICH HOLDS AMOUNTS FROM "
                                    u"-32768 TO 32767 ONLY. NOTHING WAS SAVED.");
    EXPECT_TRUE(dialogs().texts()[1].startsWith(u"DIE BELASTINGBEDRAG -40000 PAS NIE"));

    set_staff_field(71, value(32767.0));
    EXPECT_EQ(record_on_file().mid(1134, 2), bytes_of_number<std::int16_t>(32767));
}

TEST_F(SetStaffField, DatesTakeTheZeroDateWhenEmpty)
{
    const double march_15 = serial_of_date(QDate(2020, 3, 15));
    const struct {
        value v;
        double stored;
    } cases[] = {
        {value(), zero_date},
        {QStringLiteral("   "), zero_date},
        {QStringLiteral("2020/03/15"), march_15},
        {QStringLiteral("2020.03.15"), march_15},
        {value(date_value{march_15}), march_15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Puts another date in place first, so an empty value passes only if it really overwrites
        // the member with the zero date.
        set_staff_field(118, value(date_value{1.0}));
        set_staff_field(118, c.v);
        EXPECT_EQ(record_on_file().mid(2037, 8), bytes_of_number(c.stored));
    }
}

TEST_F(SetStaffField, WithoutAnOpenFileTheWriteFails)
{
    close_data_file(keys::PRSALG.file_number);
    EXPECT_THROW(set_staff_field(3, QStringLiteral("Smith")), staff_field_error);
    EXPECT_THROW(clear_staff_record(), staff_field_error);
}

TEST_F(SetStaffField, ClearStaffRecordEmptiesEveryNumberedMember)
{
    fill_buffer(untouched);
    clear_staff_record();

    // Array elements 0 are never reached by offset_of, so they are expected to keep the fill byte,
    // as is the gap between fields 51 and 62.
    QByteArray expected(record_length, untouched);
    for (const numbered_member& m : numbered_members) {
        for (int field = m.first; field <= m.last; ++field)
            expected.replace(m.offset_of(field), m.width, QByteArray(m.width, m.kind == 't' ? ' ' : '\0'));
    }
    const QByteArray record = record_on_file();
    EXPECT_EQ(record, expected);
    // The removed mark is blank: the record counts as a current staff member.
    EXPECT_EQ(record.mid(5, 1), " ");
    // The children's names and birth dates have no field numbers and stay.
    EXPECT_EQ(record.mid(760, 228), QByteArray(228, untouched));
}

} // namespace tavro::test
