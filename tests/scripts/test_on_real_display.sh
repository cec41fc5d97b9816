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
    env -u TAVRO_DISPLAY_WM -u TAVRO_DISPLAY_BARE -u TAVRO_REAL_DISPLAYS_REQUIRED "${env[@]}" \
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

# The real displays' script requires them of every test it runs.
if "$repo/scripts/with-real-displays" sh -c '[ -n "$TAVRO_REAL_DISPLAYS_REQUIRED" ]' >"$fake/out" 2>&1; then
    echo "ok: scripts/with-real-displays requires the displays"
else
    echo "FAIL: scripts/with-real-displays does not require the displays"; sed 's/^/    /' "$fake/out"
    failures=$((failures + 1))
fi
exit $((failures > 0))
