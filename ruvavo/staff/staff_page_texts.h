#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavro {

struct staff_general_record;

// What the staff detail pages show, worked out without widgets.

// The caption of every page: post number, title, the names with the first in full, surname,
// each trimmed and one blank apart (an empty title leaves two blanks).
QString staff_page_caption(const staff_general_record& general);

// A stored telephone "(code)number" split for the code and number boxes. Without a ")" the
// number box keeps the whole text; otherwise the code is what stands before the first ")",
// without "(", and the number all after it, as it stands.
struct telephone_parts {
    QString code;
    QString number;
};
telephone_parts split_telephone(const QString& stored);

// A whole amount of the record with two decimals, "," grouping the thousands: "0.00" for 0.
QString money_text(double amount);
// The same while the box has the focus: no digit before the point for an amount below 1
// (".00" for 0).
QString money_text_focused(double amount);
// A typed amount, "," and blanks ignored; nothing when the text is no number.
std::optional<double> read_money_text(const QString& text);

// The yes/no lists, "JA"/"NEE" or "YES"/"NO".
QStringList yes_no_items(bool afrikaans);
// The type-of-post list of the appointments history; a pick keeps the item's first letter.
QStringList appointment_type_items(bool afrikaans);

} // namespace tavro
