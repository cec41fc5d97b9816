/*
 * Stores a value in the staff record held in the "PRSALG" buffer by field number, then writes the
 * whole record to its file. A table gives the place, width and kind of the member behind a number;
 * store converts the value to that kind and copies its bytes into the buffer. A refused value
 * leaves by exception before the write, so the file keeps what it had. Both public functions work
 * on the buffer and current record number of keys::PRSALG, so the caller must have the right
 * record loaded there first.
 */
#include "common/records/staff_general.h"

#include "common/records/staff_files.h"
#include "common/services/date_text.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/record_layout.h"

#include <cstddef>
#include <cstring>
#include <optional>

namespace tavro {

namespace {

// The kind decides how many bytes store copies: text fills the member's width, an integer takes 2
// bytes and a date 8 (a double holding a day count).
enum class member_kind { text, integer, date };

// Fields first to last address one member, or elements 1 and up of an array member.
struct field_member {
    // Both ends are inclusive; a member that is no array has first equal to last.
    int first;
    int last;
    std::size_t offset; // of the member, or of element 0 of an array
    std::size_t width;  // of the member or of one element
    member_kind kind;
    bool is_array;

    // Element 0 has no field number, hence the + 1. Field 150 is element 1 of appointment_date:
    // 2944 + 1 * 8 = 2952; field 159 is element 10, at 3024. The field must lie within first to
    // last, since nothing here checks it.
    std::size_t offset_of(int field) const
    {
        return is_array ? offset + static_cast<std::size_t>(field - first + 1) * width : offset;
    }
};

using R = staff_general_record;

// Offset and width come from the struct itself, so a changed member width reaches this table
// without an edit here.
#define STAFF_TEXT(field, member)                                                                            \
    {                                                                                                        \
        field, field, offsetof(R, member), sizeof(R::member), member_kind::text, false                       \
    }
#define STAFF_INTEGER(field, member)                                                                         \
    {                                                                                                        \
        field, field, offsetof(R, member), sizeof(R::member), member_kind::integer, false                    \
    }
#define STAFF_DATE(field, member)                                                                            \
    {                                                                                                        \
        field, field, offsetof(R, member), sizeof(R::member), member_kind::date, false                       \
    }
// The width is that of one element, which is why the array types must offer value_type. The range
// must hold one number fewer than the array has elements: qualification has 9 and takes the 8
// numbers 76 to 83.
#define STAFF_ARRAY(first, last, member, kind)                                                               \
    {                                                                                                        \
        first, last, offsetof(R, member), sizeof(decltype(R::member)::value_type), member_kind::kind, true   \
    }

// Numbers 52 to 61 name no member: the children's names and birth dates lie between contact_number
// and bank_name and cannot be set by number. The kind given must agree with the member's type,
// because integers and dates are copied with their own size, whatever the width column says.
const field_member field_members[] = {
    STAFF_TEXT(1, post_number),
    STAFF_TEXT(2, status_mark),
    STAFF_TEXT(3, surname),
    STAFF_TEXT(4, first_names),
    STAFF_TEXT(5, title),
    STAFF_TEXT(6, maiden_name),
    STAFF_TEXT(7, persal_number),
    STAFF_TEXT(8, gender),
    STAFF_TEXT(9, id_number),
    STAFF_DATE(10, birth_date),
    STAFF_TEXT(11, marital_status),
    STAFF_TEXT(12, breadwinner_mark),
    STAFF_TEXT(13, union_name),
    STAFF_TEXT(14, appointing_body),
    STAFF_TEXT(15, population_group),
    STAFF_TEXT(16, home_language),
    STAFF_TEXT(17, disability),
    STAFF_TEXT(18, tenure),
    STAFF_TEXT(19, language_ability),
    STAFF_INTEGER(20, reqv_level),
    STAFF_TEXT(21, class_name),
    STAFF_TEXT(22, register_class),
    STAFF_TEXT(23, postal_address_1),
    STAFF_TEXT(24, postal_address_2),
    STAFF_TEXT(25, postal_address_3),
    STAFF_TEXT(26, postal_code),
    STAFF_TEXT(27, home_address_1),
    STAFF_TEXT(28, home_address_2),
    STAFF_TEXT(29, home_address_3),
    STAFF_TEXT(30, home_postal_code),
    STAFF_TEXT(31, home_phone),
    STAFF_TEXT(32, work_phone),
    STAFF_TEXT(33, cell_phone),
    STAFF_TEXT(34, other_phone),
    STAFF_TEXT(35, language_mark),
    STAFF_TEXT(36, church),
    STAFF_TEXT(37, email_address),
    STAFF_INTEGER(38, ict_level),
    STAFF_TEXT(39, spouse_name),
    STAFF_TEXT(40, spouse_id_number),
    STAFF_TEXT(41, spouse_home_phone),
    STAFF_TEXT(42, spouse_email_address),
    STAFF_TEXT(43, spouse_work_phone),
    STAFF_TEXT(44, spouse_cell_phone),
    STAFF_TEXT(45, spouse_other_phone),
    STAFF_TEXT(46, medical_aid_name),
    STAFF_TEXT(47, medical_aid_number),
    STAFF_TEXT(48, medical_aid_main_member),
    STAFF_TEXT(49, main_member_id_number),
    STAFF_TEXT(50, contact_person),
    STAFF_TEXT(51, contact_number),
    STAFF_TEXT(62, bank_name),
    STAFF_TEXT(63, branch_number),
    STAFF_TEXT(64, bank_phone),
    STAFF_TEXT(65, bank_fax),
    STAFF_TEXT(66, bank_contact_person),
    STAFF_TEXT(67, account_type),
    STAFF_TEXT(68, account_number),
    STAFF_TEXT(69, tax_number),
    STAFF_TEXT(70, contract_mark),
    STAFF_INTEGER(71, salary),
    STAFF_TEXT(72, tax_deduction_mark),
    STAFF_INTEGER(73, tax_amount),
    STAFF_TEXT(74, payment_type),
    STAFF_TEXT(75, account_holder),
    STAFF_ARRAY(76, 83, qualification, text),
    STAFF_ARRAY(84, 91, qualification_institution, text),
    STAFF_ARRAY(92, 99, qualification_year, integer),
    STAFF_ARRAY(100, 107, qualification_subjects, text),
    STAFF_ARRAY(108, 115, qualification_kind, text),
    STAFF_TEXT(116, sace_number),
    STAFF_TEXT(117, highest_qualification),
    STAFF_DATE(118, department_appointment_date),
    STAFF_DATE(119, school_appointment_date),
    STAFF_ARRAY(120, 129, appointment_institution, text),
    STAFF_ARRAY(130, 139, appointment_post_type, text),
    STAFF_ARRAY(140, 149, appointment_tenure, text),
    STAFF_ARRAY(150, 159, appointment_date, date),
    STAFF_INTEGER(160, years_at_school),
    STAFF_INTEGER(161, years_in_province),
    STAFF_INTEGER(162, years_outside_education),
    STAFF_INTEGER(163, years_in_education),
    STAFF_INTEGER(164, years_as_department_head),
    STAFF_INTEGER(165, years_as_deputy_principal),
    STAFF_INTEGER(166, years_as_senior_deputy),
    STAFF_INTEGER(167, years_as_principal),
    STAFF_ARRAY(168, 172, other_school_institution, text),
    STAFF_ARRAY(173, 177, other_school_from_date, date),
    STAFF_ARRAY(178, 182, other_school_to_date, date),
    STAFF_ARRAY(183, 187, other_school_years, integer),
    STAFF_ARRAY(188, 197, taught_subject, text),
    STAFF_ARRAY(198, 207, taught_grade, text),
    STAFF_ARRAY(208, 217, taught_years, integer),
    STAFF_ARRAY(218, 222, activity_name, text),
    STAFF_ARRAY(223, 227, activity_team, text),
    STAFF_ARRAY(228, 232, activity_years, integer),
    STAFF_ARRAY(233, 237, outside_place, text),
    STAFF_ARRAY(238, 242, outside_position, text),
    STAFF_ARRAY(243, 247, outside_years, integer),
};

#undef STAFF_TEXT
#undef STAFF_INTEGER
#undef STAFF_DATE
#undef STAFF_ARRAY

// These two must stay equal to the numbers of salary and tax_amount in the table; integer_of uses
// them to pick the message for an amount that does not fit.
constexpr int salary_field = 71;
constexpr int tax_amount_field = 73;

// Gives null for a number outside 1 to 247 and for 52 to 61. The ranges do not overlap, so the
// order of the table does not affect the result.
const field_member* member_of(int field)
{
    for (const field_member& m : field_members) {
        if (field >= m.first && field <= m.last)
            return &m;
    }
    return nullptr;
}

// Being noreturn, it lets integer_of and date_of end on a call to it without a return value.
[[noreturn]] void refuse(const QString& afrikaans, const QString& english)
{
    throw staff_field_error(in_language(afrikaans, english));
}

QString field_label(int field)
{
    return QString::number(field);
}

// An empty text counts as blank too, as does one of tabs or other white space, which trimmed()
// strips.
bool is_blank_text(const value& v)
{
    return v.is_text() && v.text_or_empty().trimmed().isEmpty();
}

// Blank input is settled before the number is read, so that clearing an entry box gives 0 rather
// than the "not a number" error.
std::int16_t integer_of(int field, const value& v)
{
    if (v.is_empty() || is_blank_text(v))
        return 0;
    const auto number = v.number();
    if (!number) {
        const QString shown = v.text_or_empty();
        refuse(QStringLiteral("VELD ") + field_label(field) + QStringLiteral(": '") + shown +
                   QStringLiteral("' IS NIE 'N GETAL NIE."),
               QStringLiteral("FIELD ") + field_label(field) + QStringLiteral(": '") + shown +
                   QStringLiteral("' IS NOT A NUMBER."));
    }
    // Rounding comes before the range check, so the limits apply to the rounded number: 32767.4
    // becomes 32767 and fits, while 32767.5 goes to the even 32768 and is refused. At the other
    // end -32768.5 rounds to -32768 and fits.
    const double whole = round_half_even(*number);
    if (whole >= -32768 && whole <= 32767)
        return static_cast<std::int16_t>(whole);
    const QString amount = double_text(whole);
    if (field == salary_field || field == tax_amount_field) {
        // The file keeps these amounts in 2 bytes; a larger one would be stored wrapped.
        const bool salary = field == salary_field;
        const QString text = in_language(
            (salary ? QStringLiteral("DIE SALARIS ") : QStringLiteral("DIE BELASTINGBEDRAG ")) + amount +
                QStringLiteral(" PAS NIE IN DIE PERSONEELLÊER NIE: DIT HOU SLEGS BEDRAE VAN "
                               "-32768 TOT 32767. NIKS IS GESTOOR NIE."),
            (salary ? QStringLiteral("THE SALARY ") : QStringLiteral("THE TAX AMOUNT ")) + amount +
                QStringLiteral(" DOES NOT FIT THE STAFF FILE, WHICH HOLDS AMOUNTS FROM -32768 TO "
                               "32767 ONLY. NOTHING WAS SAVED."));
        // The user sees the text here, and the exception then carries the same text, so a caller
        // that shows the message as well repeats it.
        message_box(text, dialog_buttons::ok, dialog_icon::exclamation);
        throw staff_field_error(text);
    }
    refuse(QStringLiteral("VELD ") + field_label(field) + QStringLiteral(": ") + amount +
               QStringLiteral(" VAL BUITE -32768 TOT 32767."),
           QStringLiteral("FIELD ") + field_label(field) + QStringLiteral(": ") + amount +
               QStringLiteral(" IS OUTSIDE -32768 TO 32767."));
}

// A date or number is taken as a day count without rounding; what is neither goes through
// read_date_text if it is text. Values of other types end in the refusal below.
double date_of(int field, const value& v)
{
    if (v.is_empty() || is_blank_text(v))
        return zero_date;
    if (v.is_date() || v.is_number())
        return *v.number();
    if (v.is_text()) {
        if (const auto date = read_date_text(v.text_or_empty()))
            return date->days;
    }
    const QString shown = v.text_or_empty();
    refuse(QStringLiteral("VELD ") + field_label(field) + QStringLiteral(": '") + shown +
               QStringLiteral("' IS NIE 'N DATUM NIE."),
           QStringLiteral("FIELD ") + field_label(field) + QStringLiteral(": '") + shown +
               QStringLiteral("' IS NOT A DATE."));
}

// Converts first and stores only then, so a refused value leaves the buffer as it was.
void store(char* record, const field_member& m, int field, const value& v)
{
    // Null and empty differ here: an empty value clears the field, a null is refused for members
    // of every kind.
    if (v.is_null())
        refuse(QStringLiteral("VELD ") + field_label(field) + QStringLiteral(": GEEN WAARDE NIE."),
               QStringLiteral("FIELD ") + field_label(field) + QStringLiteral(": NO VALUE."));
    char* at = record + m.offset_of(field);
    switch (m.kind) {
    case member_kind::text:
        encode_fixed_text(at, m.width, v.text_or_empty());
        break;
    case member_kind::integer: {
        const std::int16_t n = integer_of(field, v);
        // Copied as bytes because the record is packed and its numbers can lie at odd addresses
        // (reqv_level is at offset 187), where writing through an int16 pointer would be
        // undefined.
        std::memcpy(at, &n, sizeof n);
        break;
    }
    case member_kind::date: {
        const double days = date_of(field, v);
        std::memcpy(at, &days, sizeof days);
        break;
    }
    }
}

// The table's offsets count bytes from the start of the record, so the buffer is handed out as
// plain bytes.
char* general_buffer()
{
    return reinterpret_cast<char*>(&keys::PRSALG.record);
}

// A failed write does not undo the buffer: it keeps the new values while the exception reports
// that the file did not take them.
void write_general_record()
{
    const int n = keys::PRSALG.current_record;
    if (keys::PRSALG.write(n))
        return;
    refuse(QStringLiteral("DIE PERSONEELREKORD ") + QString::number(n) +
               QStringLiteral(" KON NIE IN prs_alg_random.txt GESKRYF WORD NIE."),
           QStringLiteral("THE STAFF RECORD ") + QString::number(n) +
               QStringLiteral(" COULD NOT BE WRITTEN TO prs_alg_random.txt."));
}

} // namespace

// The text is held twice: as UTF-8 for what() and as a QString, which callers can show without
// converting it back.
staff_field_error::staff_field_error(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

void set_staff_field(int field_number, const value& v)
{
    // If store throws, the write below is not reached. Otherwise the full 4103 bytes go out,
    // including other changes already made in the buffer.
    if (const field_member* m = member_of(field_number))
        store(general_buffer(), *m, field_number, v);
    write_general_record();
}

void clear_staff_record()
{
    // Walks the same table as set_staff_field, so what has no number is left alone. The empty
    // value becomes blanks, 0 or the zero date according to the member's kind.
    for (const field_member& m : field_members) {
        for (int field = m.first; field <= m.last; ++field)
            store(general_buffer(), m, field, value());
    }
    // One write after the loop saves the 237 cleared fields together; going through
    // set_staff_field would write the record once per field.
    write_general_record();
}

} // namespace tavro
