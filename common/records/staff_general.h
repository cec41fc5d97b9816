#pragma once

#include "platform/value.h"

#include <QString>

#include <stdexcept>

namespace tavro {

// A value that does not fit the member it is meant for, or a record that could not be
// written. The text says what went wrong, in the program's language.
class staff_field_error : public std::runtime_error {
public:
    explicit staff_field_error(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Sets one member (or array element) of the "PRSALG" buffer by its field number 1 to 247
// and writes the whole buffer at the current "PRSALG" record. Texts are cut or blank-padded
// to the member's width; integers round halves to even; an empty value (or a text of blanks)
// gives 0 or the zero date. A number that names no member changes nothing but still writes.
// Throws staff_field_error, writing nothing, for a null value, a text that is no number or
// no date, or a number outside -32768 to 32767 (a salary or tax amount that does not fit is
// also shown to the user); and when the write fails.
void set_staff_field(int field_number, const value& v);

// Empties every numbered member of the "PRSALG" buffer (the children and element 0 of each
// array stay) and writes it at the current "PRSALG" record. Throws staff_field_error when the
// write fails.
void clear_staff_record();

} // namespace tavro
