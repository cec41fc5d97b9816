# shellcheck shell=bash
# Sourced by the source checks that find a pattern in the programs' code and let stand only the
# hits listed in an exceptions file beside them. A line of that file is "<file glob> <word>",
# then the reason; a hit is listed when its file matches the glob and the word stands within
# three lines of it (where the code names what the hit is for).
shopt -s extglob

# unlisted_hits <pattern> <exceptions file> <file the rule's own code is in>: prints every hit
# of the extended regular expression in the programs' sources, "file:line: text", that is not
# listed, in file and line order. Run from the repository's top folder.
unlisted_hits() {
    local pattern=$1 exceptions=$2 own_file=$3 glob word file line text context i listed
    local -a globs=() words=()
    while read -r glob word _; do
        [[ -z "$glob" || "$glob" == \#* ]] && continue
        globs+=("$glob")
        words+=("$word")
    done <"$exceptions"
    while IFS=: read -r file line text; do
        [[ "$file" == "$own_file" ]] && continue
        context=$(sed -n "$((line > 3 ? line - 3 : 1)),$((line + 3))p" "$file")
        listed=0
        for i in "${!globs[@]}"; do
            # shellcheck disable=SC2053
            if [[ "$file" == ${globs[$i]} ]] && grep -qF -- "${words[$i]}" <<<"$context"; then
                listed=1
                break
            fi
        done
        ((listed)) || echo "$file:$line: $(sed 's/^[ \t]*//' <<<"$text")"
    done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" ruvavo backup setup common | sort -t: -k1,1 -k2,2n)
}

# check_unlisted <pattern> <exceptions file> <own file> <heading> <verdict>: fails with the
# heading and every unlisted hit, or passes with the verdict.
check_unlisted() {
    local -a hits
    mapfile -t hits < <(unlisted_hits "$1" "$2" "$3")
    if ((${#hits[@]} > 0)); then
        echo "$4"
        printf '%s\n' "${hits[@]}"
        exit 1
    fi
    echo "$5"
}
