#!/usr/bin/env bash
# Workstations give admission numbers from one counter file: a write of it decided on a value read
# earlier gives two learners one number. Every write goes through change_admission_counter
# (common/records/learner_row_check.cpp), which reads the counter again under its lock, as the
# carry of the school's counter to a workstation that has none judges again under that lock.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"

found=$(grep -rnE '(write_file|write_file_replacing|copy_file|append_file|delete_file|rename_file)\(.*(admission_counter_file\(\)|skl_dta_tnr)' \
            --include='*.cpp' --include='*.h' common ruvavo backup platform tools |
            grep -v '^common/records/learner_row_check\.cpp:' || true)
if [ -n "$found" ]; then
    echo "Admission counter writes outside change_admission_counter:"
    echo "$found"
    exit 1
fi
echo "ok: every write of the admission counter reads it again under its lock"
