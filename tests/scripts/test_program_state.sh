#!/usr/bin/env bash
# A mutable variable at namespace level, or a static one inside a function, of common/ or ruvavo/
# is program-wide state: a window opened later reads what another window left in it. Each must be
# entered as a program-wide value (TAVRO_PROGRAM_VALUES) or as a grade's index
# (TAVRO_GRADE_INDEX), so that the state tables and a window's grade take it; a data-file key
# enters the file it has open itself. The few that are neither stand in program_state_exceptions.txt
# beside this script, each with its reason.
set -euo pipefail
shopt -s extglob
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"

# The lister itself first: every kind of state in the fixture is listed (at the line its
# declaration ends, marked "// listed") and nothing else is.
fixture="$repo/tests/fixtures/scripts/program_state_kinds.cpp"
wanted=$(grep -n '// listed' "$fixture" | cut -d: -f1)
listed=$(awk -f "$here/program_state.awk" "$fixture" | grep -v '^entered ' | cut -d: -f2 | sort -n)
if [[ "$listed" != "$wanted" ]]; then
    echo "The lister does not list the fixture's state as marked:"
    diff <(echo "$wanted") <(echo "$listed") | sed -n 's/^</  missed line/p; s/^>/  listed line/p'
    exit 1
fi

# A data-file key's object enters the file it has open when it is made.
keys_entered=$(grep -c 'enter_program_state' common/datafiles/random_file.cpp || true)

found=$(find common ruvavo \( -name '*.cpp' -o -name '*.h' \) | sort | xargs awk -f "$here/program_state.awk")
entered=$(grep '^entered ' <<<"$found" | cut -d' ' -f2 | sort -u)

declare -a kinds globs
while read -r kind glob _; do
    [[ -z "$kind" || "$kind" == \#* ]] && continue
    kinds+=("$kind")
    globs+=("$glob")
done <"$here/program_state_exceptions.txt"

excepted() {
    local where=$1 declaration=$2 i
    for i in "${!kinds[@]}"; do
        case ${kinds[$i]} in
        name) [[ "$where" == ${globs[$i]} ]] && return 0 ;;
        decl) [[ "$declaration" == ${globs[$i]} ]] && return 0 ;;
        esac
    done
    return 1
}

unentered=()
while read -r at name what declaration; do
    grep -qxF "$name" <<<"$entered" && continue
    [[ "$declaration" == *random_file_of\<* ]] && ((keys_entered > 0)) && continue
    excepted "${at%%:*}:$name" "$declaration" && continue
    unentered+=("$at $name ($what): $declaration")
done < <(grep -v '^entered ' <<<"$found")

if ((${#unentered[@]} > 0)); then
    echo "Program-wide state that is neither entered nor a listed exception:"
    printf '%s\n' "${unentered[@]}"
    exit 1
fi
echo "ok: every program-wide variable is entered or a listed exception"
