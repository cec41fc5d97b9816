#!/usr/bin/env bash
# A store through a record number with an owner check (change_owned_record) gives not_owner when
# another workstation's rebuild or reuse moved the record: a caller that lets it pass unlooked at
# drops its data with nothing said. Every such call names not_owner within ten lines after it
# or within eight before it (a loop that finds the owner's record again while the store gives
# not_owner), or is listed in owner_store_exceptions.txt beside this script with a word found in
# those lines and the reason a skip is right. Calls with
# no owner check (nullptr) are refused on a moved file and said; they are not looked at here.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"

globs=()
words=()
while read -r glob word _; do
    [[ -z "$glob" || "$glob" == \#* ]] && continue
    globs+=("$glob")
    words+=("$word")
done <"$here/owner_store_exceptions.txt"

bad=()
while IFS=: read -r file line _; do
    [[ "$file" == common/datafiles/record_change.* ]] && continue
    call=$(sed -n "${line},$((line + 3))p" "$file" | tr -s ' \n' ' ')
    # The owner check is the third argument.
    if grep -qE 'change_owned_record\( *[^,]+, *[^,]+, *nullptr' <<<"$call"; then
        continue
    fi
    after=$(sed -n "$((line > 8 ? line - 8 : 1)),$((line + 10))p" "$file")
    grep -q 'not_owner' <<<"$after" && continue
    listed=0
    for i in "${!globs[@]}"; do
        # shellcheck disable=SC2053
        if [[ "$file" == ${globs[$i]} ]] && grep -qF -- "${words[$i]}" <<<"$after"; then
            listed=1
            break
        fi
    done
    ((listed)) || bad+=("$file:$line: $(sed -n "${line}p" "$file" | sed 's/^[ \t]*//')")
done < <(grep -rnE --include='*.cpp' --include='*.h' 'change_owned_record\(' ruvavo backup setup common | sort -t: -k1,1 -k2,2n)

if ((${#bad[@]} > 0)); then
    echo "Owner-checked stores that let not_owner pass unlooked at, and not listed exceptions:"
    printf '%s\n' "${bad[@]}"
    exit 1
fi
echo "ok: every owner-checked store looks at not_owner, or is a listed exception"
