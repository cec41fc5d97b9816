#pragma once

#include <QString>

namespace tavro {

struct leaver_learner;
class sk125_d1_opsie4;

// The parent named in the third signature block of a leaver letter.
extern QString document_parent_name;

// The reference letter of one learner, in the document's language: the date, a centred text
// block (title, the name line, the period of attendance, the quality of schoolwork and the
// attendance, in the tense of a learner still at the school or one who left), the subjects in
// two columns, the extra-mural activities (going on over pages under the learner's heading),
// the remarks in rich text and the letter's signature blocks, the third naming this learner's
// parent. Its page ends with the footer.
void print_reference_letter(leaver_learner& learner, const sk125_d1_opsie4& options);

// The reference letter's options dialog, loaded at its first use.
sk125_d1_opsie4& reference_letter_options();

} // namespace tavro
