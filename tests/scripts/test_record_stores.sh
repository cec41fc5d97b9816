#!/usr/bin/env bash
# A record written back after a read, with no lock between, loses what another workstation
# stored in between: a store through a record number goes through change_record or
# change_owned_record (common/datafiles/record_change.h), which hold the record's lock from the
# read to the write, or makes its read and its write under a held_store of its function, or fills
# a file judged empty under the appends' lock (fill_while_empty, fill_while_no_record, on the
# write's line). The writes that stand beside them are in record_store_exceptions.txt beside
# this script, each with a word found within three lines of the write and the reason.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"
# shellcheck source=listed_exceptions.sh
source "$here/listed_exceptions.sh"

# A key's write(n) (one plain argument), write_or_report(file, n), the layer's write_record(number, n, buffer).
pattern='(\.|->)write\([^(),"*]*\)|\bwrite_or_report\([a-z_]+, [a-z0-9_+]+\)|(^|[^.>:a-z_])write_record\([a-z_.]+, [a-z_]+, '

# Whether the function the hit stands in (from the last line before it that opens a function
# body, "{" alone at the line's start) takes a held_store before it.
under_held_store() {
    local file=$1 line=$2 start
    start=$(awk -v n="$line" 'NR < n && /^\{/ { s = NR } END { print s + 0 }' "$file")
    ((start > 0)) && sed -n "${start},${line}p" "$file" | grep -qE '\bheld_store [a-z_]+\('
}

bad=()
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=$(sed -n "${line}p" "$file")
    if grep -qE '\bfill_while_(empty|no_record)\(' <<<"$text" || under_held_store "$file" "$line"; then
        continue
    fi
    bad+=("$hit")
done < <(unlisted_hits "$pattern" "$here/record_store_exceptions.txt" common/datafiles/record_change.cpp)

if ((${#bad[@]} > 0)); then
    echo "Record writes outside change_record/change_owned_record and held_store, and not listed exceptions:"
    printf '%s\n' "${bad[@]}"
    exit 1
fi
echo "ok: every record written back after a read holds its lock from the read, or is a listed exception"
