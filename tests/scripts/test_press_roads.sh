#!/usr/bin/env bash
# Every control that acts on a mouse press acts from the keyboard too: the windows give such a
# control its act through the press roads (common/windows/press_roads.h), which take the keys
# with the mouse. A mouse handler of a window's own, or a list's or grid's click signal, leaves
# the act to the mouse alone. The few that stand beside a road, or act on no press of the user's
# (the idle clock), are in press_road_exceptions.txt beside this script, each with the word that
# names the control (within three lines of the handler) and the reason.
set -euo pipefail
shopt -s extglob
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"

pattern='MouseButton(Press|Release|DblClick)|mouse(Press|Release|DoubleClick)Event|::(item|cell)(Clicked|DoubleClicked|Pressed)\b|Q(AbstractItem|List|Tree|Table)(View|Widget)?::(clicked|pressed|doubleClicked)\b'

declare -a globs words
while read -r glob word _; do
    [[ -z "$glob" || "$glob" == \#* ]] && continue
    globs+=("$glob")
    words+=("$word")
done <"$here/press_road_exceptions.txt"

# The hit's line and the three on each side: where the control a handler is for is named.
excepted() {
    local file=$1 line=$2 context i
    context=$(sed -n "$((line > 3 ? line - 3 : 1)),$((line + 3))p" "$file")
    for i in "${!globs[@]}"; do
        [[ "$file" == ${globs[$i]} ]] && grep -qF -- "${words[$i]}" <<<"$context" && return 0
    done
    return 1
}

mouse_only=()
while IFS=: read -r file line text; do
    [[ "$file" == common/windows/press_roads.cpp ]] && continue
    excepted "$file" "$line" && continue
    mouse_only+=("$file:$line: $(sed 's/^[ \t]*//' <<<"$text")")
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" ruvavo backup setup common | sort -t: -k1,1 -k2,2n)

if ((${#mouse_only[@]} > 0)); then
    echo "Mouse handlers outside the press roads, and not listed exceptions:"
    printf '%s\n' "${mouse_only[@]}"
    exit 1
fi
echo "ok: every control that acts on a mouse press acts through a press road or is a listed exception"
