#!/usr/bin/env bash
# A record written back after a read, with no lock between, loses what another workstation
# stored in between: a store through a record number goes through change_record or
# change_owned_record (common/datafiles/record_change.h), which hold the record's lock from the
# read to the write. The writes that stand beside them are in record_store_exceptions.txt beside
# this script, each with a word found within three lines of the write and the reason.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"

# A key's write(n) (one plain argument), write_or_report(file, n), the layer's write_record(number, n, buffer).
pattern='(\.|->)write\([^(),"*]*\)|\bwrite_or_report\([a-z_]+, [a-z0-9_+]+\)|(^|[^.>:a-z_])write_record\([a-z_.]+, [a-z_]+, '

declare -a globs words
while read -r glob word _; do
    [[ -z "$glob" || "$glob" == \#* ]] && continue
    globs+=("$glob")
    words+=("$word")
done <"$here/record_store_exceptions.txt"

excepted() {
    local file=$1 line=$2 context i
    context=$(sed -n "$((line > 3 ? line - 3 : 1)),$((line + 3))p" "$file")
    for i in "${!globs[@]}"; do
        # shellcheck disable=SC2053
        [[ "$file" == ${globs[$i]} ]] && grep -qF -- "${words[$i]}" <<<"$context" && return 0
    done
    return 1
}

unlocked=()
while IFS=: read -r file line text; do
    [[ "$file" == common/datafiles/record_change.cpp ]] && continue
    excepted "$file" "$line" && continue
    unlocked+=("$file:$line: $(sed 's/^[ \t]*//' <<<"$text")")
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" ruvavo backup setup common | sort -t: -k1,1 -k2,2n)

if ((${#unlocked[@]} > 0)); then
    echo "Record writes outside change_record/change_owned_record, and not listed exceptions:"
    printf '%s\n' "${unlocked[@]}"
    exit 1
fi
echo "ok: every record written back after a read holds its lock from the read, or is a listed exception"
