#!/usr/bin/env bash
# A walk over a data file's records up to the count an earlier open took misses the records
# another workstation appended since, and reads past the ones it cut off: a walk counts the file
# first (recount(), as read_each does), or opens it afresh just before. The walks that stand
# otherwise are in walk_count_exceptions.txt beside this script, each with a word found within
# three lines of the walk and the reason.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"
# shellcheck source=listed_exceptions.sh
source "$here/listed_exceptions.sh"

# A loop whose condition runs to a key's record_count.
pattern='for \(.*<= *[a-zA-Z_0-9().]+(\.|->)record_count'

check_unlisted "$pattern" "$here/walk_count_exceptions.txt" common/datafiles/random_file.cpp \
    "Walks over a count taken earlier, with no fresh count, and not listed exceptions:" \
    "ok: every walk over a data file counts it first, or is a listed exception"
