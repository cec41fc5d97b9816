#!/usr/bin/env bash
# A number read from a text or a stored field may be anything a damaged file or a user holds
# ("1E20", "-1E20", an infinity, a NaN), and a plain cast of one past an integer's range is
# undefined (x86 gives the lowest integer). Such numbers become integers through truncate_to
# (platform/truncation.h), or to_int32/to_int16 where they round, which saturate. This refuses a
# bare integer cast whose operand starts with a call of one of the number readers, on the cast's
# own line. It cannot see a reader's number kept in a variable first, a cast split over lines,
# or an implicit conversion (int n = some_double): those are for review.
# The few that stand are listed in number_cast_exceptions.txt beside this script, each with a
# word found within three lines of the cast and the reason.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"
# shellcheck source=listed_exceptions.sh
source "$here/listed_exceptions.sh"

int_type='(unsigned |signed )?(int|long|long long|short|char)|q(u)?int(8|16|32|64)|qsizetype|q(u)?longlong|(std::)?u?int(8|16|32|64)_t|(std::)?size_t|(std::)?ptrdiff_t|useconds_t'
# The readers give a double from a text, a value or a stored field.
reader='leading_number|to_number|field_number|number_field|cell_number|mark_number|stored_number|strict_number|grade_number|grade_value|year_number|extension_number|value_of|value_in|text_to_number'
rounding='std::(trunc|floor|ceil|round|nearbyint|rint)|round_half_even'
operand="\\(\\s*(($rounding)\\(\\s*)?([A-Za-z_][A-Za-z_0-9]*(\\.|->|::))*($reader)\\("
methods='\([^;]*(\.toDouble\(|\.toFloat\(|\.number\(\)\.value_or\(|\*[A-Za-z_.]*number\(\))'
pattern="static_cast<($int_type)>($operand|$methods)|\\(($int_type)\\)\\s*($reader)\\(|\\b($int_type)$operand"

# The pattern must still find the forms it is for.
for sample in 'static_cast<int>(leading_number(text))' 'static_cast<qint64>(std::trunc(leading_number(t)))' \
    'static_cast<std::int16_t>(row.to_number(x))' 'static_cast<long long>(stored.number().value_or(0))' \
    'static_cast<int>(text.toDouble(&ok))' '(int)leading_number(t)' 'int(leading_number(t))'; do
    grep -qE "$pattern" <<<"$sample" || { echo "the check no longer finds: $sample"; exit 1; }
done
for sample in 'static_cast<float>(leading_number(text))' 'truncate_to<int>(leading_number(text))' \
    'static_cast<int>(items.size())'; do
    ! grep -qE "$pattern" <<<"$sample" || { echo "the check refuses what is sound: $sample"; exit 1; }
done

check_unlisted "$pattern" "$here/number_cast_exceptions.txt" platform/truncation.h \
    "Bare integer casts of a number read from a text or field (use truncate_to, to_int32 or to_int16), and not listed exceptions:" \
    "ok: every number read from a text or field becomes an integer through a saturating conversion, or is a listed exception"
