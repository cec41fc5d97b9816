#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tavro {

// The letter signature settings: for blocks 1 to 3 their column in the row (0: not printed);
// texts 1 and 2 the captions of block 1, 3 its name, 4 and 5 the captions of block 2, 6 its
// name, 7 and 8 the captions of block 3 (of each caption pair the first is for a letter in
// the user interface's language); and whether a learner's line closes the row. Nothing in
// these programs fills them, so the row prints no block.
extern std::array<std::int16_t, 4> letter_signature_columns;
extern std::array<QString, 10> letter_signature_texts;
extern bool letter_learner_signs;
// The letter being printed is in Afrikaans.
extern bool letter_afrikaans;
// The letter options that a block may ask for: the principal's signature picture in block 2,
// and block 3's name line.
extern bool letter_signature_picture;
extern bool letter_parent_name_line;

// The signature row of a letter, three rows below the current position (on a new page when
// fewer than 6 rows are left); leaves the font at size 10 and the position on the row's first
// line.
void print_letter_signature_blocks(bool& afrikaans, const QString& class_description, QString parent_name,
                                   const QString& learner_name);

void reset_letter_signature_settings();

} // namespace tavro
