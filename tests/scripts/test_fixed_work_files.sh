#!/usr/bin/env bash
# A work file whose name is fixed ("<name>.new", "<name>.tmp") is one name for every workstation:
# two that fill it at once garble it, and the folder clean takes away one nobody holds. It is
# filled only under the hold of the file it is made for (conversion_hold, or convert_as_one_change
# around it), which also lets the work be judged again under it. Every source file that names
# such a work file takes that hold, but the write layer's own, listed in
# fixed_work_file_exceptions.txt with their reasons.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"

exceptions=tests/scripts/fixed_work_file_exceptions.txt
listed=$(sed -n 's/^\([^ #][^ ]*\) .*/\1/p' "$exceptions")
# Every named fixed work file outside comments, "file:line:text".
hits=$(grep -rnEi --include='*.cpp' --include='*.h' '\.(new|tmp)"' common ruvavo backup platform setup tools |
           grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)
[ -n "$hits" ] || { echo "no fixed work file found: the pattern no longer matches the code"; exit 1; }
found=""
for file in $(cut -d: -f1 <<<"$hits" | sort -u); do
    grep -qxF "$file" <<<"$listed" && continue
    grep -qE 'conversion_hold|convert_as_one_change' "$file" && continue
    found+=$(grep -F "$file:" <<<"$hits")$'\n'
done
if [ -n "${found//$'\n'/}" ]; then
    echo "Fixed work files named where no hold of their file is taken:"
    printf '%s' "$found"
    exit 1
fi
echo "ok: every fixed work file is filled under its file's hold"
