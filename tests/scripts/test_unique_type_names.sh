#!/usr/bin/env bash
# Every program links most of the areas together, so a type defined in two headers of the same
# namespace is two different definitions of one name: undefined behaviour that neither the
# compiler nor the linker reports. Types at namespace level start in the first column.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
twice=$(grep -rHnE '^(struct|class|enum class|enum|union) +[A-Za-z_][A-Za-z_0-9]* *(final *)?(:[^:]|\{|$)' \
            --include='*.h' ruvavo |
        sed -E 's/^([^:]+):([0-9]+):(enum class|struct|class|enum|union) +([A-Za-z_0-9]+).*/\4 \1:\2/' |
        sort | awk '{ n[$1]++; at[$1] = at[$1] " " $2 } END { for (t in n) if (n[t] > 1) print t ":" at[t] }')
if [[ -n "$twice" ]]; then
    echo "Types defined in more than one header:"
    echo "$twice"
    exit 1
fi
echo "ok: every type at namespace level is defined in one header"
