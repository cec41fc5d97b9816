#!/usr/bin/env bash
# A real-display test counts as passed only when it ran: without its display a plain run skips
# it (77, which ctest reports as not run), and under scripts/with-real-displays a missing display,
# a test that skipped itself and a filter that ran no test fail. The test binaries are stand-ins
# that print what a gtest binary prints.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
run="$repo/tests/support/on_real_display"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
stand_in() {
    printf '#!/bin/sh\nprintf "%s\\n"\nexit %s\n' "$2" "${3:-0}" >"$fake/$1"
    chmod +x "$fake/$1"
}
stand_in passes '[  PASSED  ] 3 tests.'
stand_in skips '[  SKIPPED ] A.B (0 ms)\n[  PASSED  ] 0 tests.\n[  SKIPPED ] 1 test, listed below:'
stand_in runs_none '[  PASSED  ] 0 tests.'
stand_in fails '[  FAILED  ] A.B' 1

failures=0
# expect <what> <exit status> <environment...> -- <binary>
expect() {
    local what="$1" wanted="$2"
    shift 2
    local env=()
    while [ "$1" != "--" ]; do env+=("$1"); shift; done
    shift
    local got=0
    env -u TAVRO_DISPLAY_WM -u TAVRO_DISPLAY_BARE -u TAVRO_REAL_DISPLAYS_REQUIRED -u TAVRO_DISPLAYS_WM \
        -u TAVRO_DISPLAYS_BARE -u TAVRO_DISPLAY_LOCKS -u CTEST_RESOURCE_GROUP_0_DISPLAY_WM "${env[@]}" \
        "$run" wm "$fake/$1" >"$fake/out" 2>&1 || got=$?
    if [ "$got" -ne "$wanted" ]; then
        echo "FAIL: $what: exit $got, not $wanted"; sed 's/^/    /' "$fake/out"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

expect "no display, a plain run: skipped" 77 -- passes
expect "no display under the real displays: failed" 1 TAVRO_REAL_DISPLAYS_REQUIRED=1 -- passes
expect "a display: passed" 0 TAVRO_DISPLAY_WM=:99 -- passes
expect "under the real displays: passed" 0 TAVRO_DISPLAY_WM=:99 TAVRO_REAL_DISPLAYS_REQUIRED=1 -- passes
expect "a test that skips itself under the real displays: failed" 1 TAVRO_DISPLAY_WM=:99 TAVRO_REAL_DISPLAYS_REQUIRED=1 -- skips
expect "no test run under the real displays: failed" 1 TAVRO_DISPLAY_WM=:99 TAVRO_REAL_DISPLAYS_REQUIRED=1 -- runs_none
expect "a failing test under the real displays: its failure" 1 TAVRO_DISPLAY_WM=:99 TAVRO_REAL_DISPLAYS_REQUIRED=1 -- fails

# Several displays of a kind: a test takes the one ctest gave it, else the first one no other
# test holds, and holds it while it runs.
printf '#!/bin/sh\necho "$DISPLAY" >"%s/display"\necho "[  PASSED  ] 1 test."\n' "$fake" >"$fake/shows"
chmod +x "$fake/shows"
mkdir "$fake/locks"
several=(TAVRO_DISPLAY_WM=:7 "TAVRO_DISPLAYS_WM=:7 :8 :9" TAVRO_DISPLAY_LOCKS="$fake/locks" TAVRO_REAL_DISPLAYS_REQUIRED=1)
on_display() {
    local what="$1" wanted="$2"
    shift 2
    rm -f "$fake/display"
    expect "$what" 0 "$@" -- shows
    if [ "$(cat "$fake/display" 2>/dev/null)" != "$wanted" ]; then
        echo "FAIL: $what: ran on '$(cat "$fake/display" 2>/dev/null)', not '$wanted'"; failures=$((failures + 1))
    fi
}
on_display "the display ctest gave" :9 "${several[@]}" CTEST_RESOURCE_GROUP_0_DISPLAY_WM=id:2,slots:1
on_display "no display given: the first" :7 "${several[@]}"
flock "$fake/locks/wm0.lock" sleep 5 &
holder=$!
sleep 0.5
on_display "no display given: the first that no test holds" :8 "${several[@]}"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
expect "a display ctest gave that is not there: failed" 1 "${several[@]}" CTEST_RESOURCE_GROUP_0_DISPLAY_WM=id:5,slots:1 -- shows

# The real displays' script requires them of every test it runs.
if "$repo/scripts/with-real-displays" sh -c '[ -n "$TAVRO_REAL_DISPLAYS_REQUIRED" ]' >"$fake/out" 2>&1; then
    echo "ok: scripts/with-real-displays requires the displays"
else
    echo "FAIL: scripts/with-real-displays does not require the displays"; sed 's/^/    /' "$fake/out"
    failures=$((failures + 1))
fi
# Two pairs: four displays of their own, each a slot in the resource file that a ctest command
# is given.
printf '#!/bin/sh\necho "ctest $*" >"%s/ctest.args"\necho "$TAVRO_DISPLAYS_WM|$TAVRO_DISPLAYS_BARE" >"%s/lists"\ncat "$TAVRO_DISPLAY_RESOURCES" >"%s/resources"\n' \
    "$fake" "$fake" "$fake" >"$fake/ctest"
chmod +x "$fake/ctest"
if TAVRO_DISPLAY_PAIRS=2 "$repo/scripts/with-real-displays" "$fake/ctest" -L real_display >"$fake/out" 2>&1 &&
    grep -q -- '^ctest -L real_display --resource-spec-file ' "$fake/ctest.args" &&
    [ "$(tr ' |' '\n\n' <"$fake/lists" | sort -u | grep -c '^:[0-9]')" = 4 ] &&
    python3 -c 'import json, sys; r = json.load(open(sys.argv[1]))["local"][0]
assert [s["id"] for s in r["display_wm"]] == ["0", "1"] and [s["id"] for s in r["display_bare"]] == ["0", "1"]' \
        "$fake/resources"; then
    echo "ok: scripts/with-real-displays starts the pairs asked for and gives ctest their slots"
else
    echo "FAIL: scripts/with-real-displays, two pairs"; sed 's/^/    /' "$fake/out" "$fake/ctest.args" "$fake/lists" \
        "$fake/resources" 2>/dev/null
    failures=$((failures + 1))
fi
exit $((failures > 0))
