#!/usr/bin/env bash
# The benchmark smoke run passes a benchmark that runs to its end and prints a ratio with its
# goal, and fails one that crashes, stops with an error, hangs or prints no ratio, and a build
# without benchmarks. The benchmarks are stand-ins, each a shell script.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# check <label> <expected exit: pass|fail> <body of the stand-in, or "none">
check() {
    local label="$1" expected="$2" body="$3" build="$scratch/$1" status=0
    mkdir -p "$build/bench"
    if [ "$body" != none ]; then
        printf '#!/bin/sh\n%s\n' "$body" >"$build/bench/bench_case"
        chmod +x "$build/bench/bench_case"
    fi
    TAVRO_BUILD_DIR="$build" TAVRO_JOBS=1 TAVRO_BENCH_SMOKE_TIMEOUT=2 "$repo/scripts/bench-smoke" \
        >"$build/out" 2>&1 || status=$?
    if { [ "$expected" = pass ] && [ "$status" = 0 ]; } || { [ "$expected" = fail ] && [ "$status" != 0 ]; }; then
        echo "ok: $label"
    else
        echo "FAIL: $label: expected it to $expected, exit $status"; sed 's/^/    /' "$build/out"
        failures=$((failures + 1))
    fi
}

ratio='echo "timed / baseline: 1.20 (goal at most 1.3)"'
check ratio-with-goal pass "$ratio"
check small-ratio pass 'echo "rebuild / one pass: 0.001 (goal under 0.1)"'
check smoke-asked pass '[ "$TAVRO_BENCH_SMOKE" = 1 ] || exit 3; '"$ratio"
check exit-code fail "$ratio; exit 1"
check crash fail "$ratio; kill -SEGV \$\$"
check hang fail "$ratio; exec sleep 30"
check error-occurred fail "$ratio; echo 'BM_Case/manual_time ERROR OCCURRED: the mark was not stored'"
check no-ratio-printed fail 'echo "timed 1.2 s, baseline 1.0 s"'
check ratio-without-goal fail 'echo "processor time, timed / baseline: 1.20"'
check baseline-took-no-time fail "$ratio; echo 'other / baseline: no ratio (goal under 1)'"
check no-benchmarks fail none
exit $((failures > 0))
