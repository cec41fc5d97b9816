#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tavro {

// One outcome of promosie_boodskappe.txt: its code as the file gives it ("*" and "#" for the
// FET endorsements), the long and short text of the first and of the second language pair,
// and the flag the rules read per outcome.
struct promotion_message {
    QString code;
    std::array<QString, 4> texts;
    bool flag = false;

    bool operator==(const promotion_message&) const = default;
};

// The grade's outcomes in file order, each under its key: the trimmed code, "P8" for "*" and
// "P9" for "#". Keys compare without regard to letter case.
struct promotion_message_collection {
    std::vector<std::pair<QString, promotion_message>> items;

    const promotion_message* find(const QString& key) const;
    bool add(const QString& key, const promotion_message& message); // False for a repeated key

    bool operator==(const promotion_message_collection&) const = default;
};
extern promotion_message_collection promotion_messages;
// The number of outcomes after a load.
extern std::int16_t outcome_count;

// Loads the folder's promosie_boodskappe.txt (supplied from program_folder when missing,
// converted from the older prm_boodskappe.txt, replaced from program_folder when damaged)
// into promotion_messages. Needs working_grade, working_year, province_code and
// ui_language_afrikaans of the folder's grade and year.
void load_promotion_messages(const QString& folder);
// The fixed texts of the main outcomes of a "GT" school before 2016, grades 7 to 9 and 10 to
// 12, written into the messages file of grade_year_path.
void update_promotion_messages_p4();
void update_promotion_messages_ssf();

// The template's content, as the install step writes it into the program folder.
QByteArray promotion_messages_template();
bool write_promotion_messages_template(const QString& folder);

} // namespace tavro
