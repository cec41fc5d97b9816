/*
 * Turns the bytes of a settings text into pairs of codes, taking eight entries a pass, four for
 * the activity and four for its level, until the reader is at its end.
 */
#include "common/records/extramural_codes.h"

#include "platform/settings_text.h"
#include "platform/value.h"

namespace tavro {

namespace {

extramural_code read_code(settings_reader& reader)
{
    reader.next(); // not used
    extramural_code code;
    code.afrikaans = reader.next_text();
    code.english = reader.next_text();
    // An entry that holds no number counts as 0 points.
    code.points = to_int32(reader.next().number().value_or(0));
    return code;
}

} // namespace

std::vector<extramural_code_pair> read_extramural_codes(const QByteArray& bytes)
{
    std::vector<extramural_code_pair> pairs;
    settings_reader reader(bytes);
    while (!reader.at_end()) {
        extramural_code_pair pair;
        pair.activity = read_code(reader);
        pair.level = read_code(reader);
        pairs.push_back(pair);
    }
    return pairs;
}

} // namespace tavro
