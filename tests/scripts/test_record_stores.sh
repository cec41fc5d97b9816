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
# shellcheck source=listed_exceptions.sh
source "$here/listed_exceptions.sh"

# A key's write(n) (one plain argument), write_or_report(file, n), the layer's write_record(number, n, buffer).
pattern='(\.|->)write\([^(),"*]*\)|\bwrite_or_report\([a-z_]+, [a-z0-9_+]+\)|(^|[^.>:a-z_])write_record\([a-z_.]+, [a-z_]+, '

check_unlisted "$pattern" "$here/record_store_exceptions.txt" common/datafiles/record_change.cpp \
    "Record writes outside change_record/change_owned_record, and not listed exceptions:" \
    "ok: every record written back after a read holds its lock from the read, or is a listed exception"
