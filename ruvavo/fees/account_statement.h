#pragma once

#include "common/datafiles/fees_records.h"
#include "platform/workbook/workbook.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavro {

// What the statement takes from the debtor account window: its debtor, the seven total boxes
// and the rows of its transactions grid below the titles (columns 0 to 5 as shown).
struct statement_source {
    debtor_record debtor{};
    std::array<QString, 7> totals;
    std::vector<std::array<QString, 6>> rows;
};

// The statement as one worksheet named after the debtor number. Every formula carries its
// computed value, so a reader that does not recalculate still sees the sums.
workbook account_statement_workbook(const statement_source& source);
// funds_data_path\email\<trimmed DD_REK_NR>.xlsx.
QString account_statement_file(const debtor_record& debtor);

// Writes the statement and mails it to the debtor's mail_address through the school's selected
// mail account. Nothing for a blank address; a debtor number that is no plain name, a failed
// save or a failed mail end with a message saying so. True when the mail layer took the message.
bool mail_account_statement(const statement_source& source);

} // namespace tavro
