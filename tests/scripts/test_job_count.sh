#!/usr/bin/env bash
# The build and the test run take their number of jobs from TAVRO_JOBS, else every core; a
# count that is no number stops them before they start. The tools they call are stand-ins that
# note their arguments.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
for tool in cmake ctest; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$fake" >"$fake/$tool"
done
printf '#!/bin/sh\necho "install ok installed"\n' >"$fake/dpkg-query"
# One test binary for the shuffled run, one benchmark for the smoke run.
mkdir -p "$fake/build/tests/some" "$fake/build/bench"
printf '#!/bin/sh\necho "test_some $*" >>"%s/calls"\n' "$fake" >"$fake/build/tests/some/test_some"
printf '#!/bin/sh\necho "bench_some $TAVRO_BENCH_SMOKE" >>"%s/calls"\necho "a / b: 1.00 (goal at most 2)"\n' \
    "$fake" >"$fake/build/bench/bench_some"
chmod +x "$fake"/* "$fake/build/tests/some/test_some" "$fake/build/bench/bench_some"
export PATH="$fake:$PATH" TAVRO_BUILD_DIR="$fake/build"

failures=0
# expect <what> <pattern> <command...>: the command succeeds and a noted call matches.
expect() {
    local what="$1" pattern="$2"
    shift 2
    : >"$fake/calls"
    if ! "$@" >"$fake/out" 2>&1; then
        echo "FAIL: $what: the command failed"; sed 's/^/    /' "$fake/out"; failures=$((failures + 1))
    elif ! grep -Eq -- "$pattern" "$fake/calls"; then
        echo "FAIL: $what: no call matches '$pattern'"; sed 's/^/    /' "$fake/calls"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

cores=$(nproc)
expect "build, jobs named" "^cmake --build .* --parallel 3$" env TAVRO_JOBS=3 "$repo/scripts/build"
expect "build, every core" "^cmake --build .* --parallel $cores$" env -u TAVRO_JOBS "$repo/scripts/build"
expect "test run, its build" "^cmake --build .* --parallel 2$" env TAVRO_JOBS=2 "$repo/scripts/test"
if grep -Eq -- "^cmake -S .* -DTAVRO_BUILD_BENCH=ON" "$fake/calls"; then
    echo "ok: test run, its build takes the benchmarks"
else
    echo "FAIL: test run, its build takes the benchmarks"; sed 's/^/    /' "$fake/calls"; failures=$((failures + 1))
fi
if grep -Eq -- "^bench_some 1$" "$fake/calls"; then
    echo "ok: test run, its benchmark smoke run"
else
    echo "FAIL: test run, its benchmark smoke run"; sed 's/^/    /' "$fake/calls"; failures=$((failures + 1))
fi
if grep -Eq -- "^ctest .*--parallel 2 .*--label-exclude real_display" "$fake/calls"; then
    echo "ok: test run, its offscreen tests"
else
    echo "FAIL: test run, its offscreen tests"; sed 's/^/    /' "$fake/calls"; failures=$((failures + 1))
fi
if grep -Eq -- "^test_some --gtest_shuffle" "$fake/calls"; then
    echo "ok: test run, its shuffled run"
else
    echo "FAIL: test run, its shuffled run"; sed 's/^/    /' "$fake/calls"; failures=$((failures + 1))
fi

: >"$fake/calls"
if env TAVRO_JOBS=many "$repo/scripts/build" >"$fake/out" 2>&1; then
    echo "FAIL: a count that is no number was taken"; failures=$((failures + 1))
elif [ -s "$fake/calls" ] || ! grep -q TAVRO_JOBS "$fake/out"; then
    echo "FAIL: a count that is no number: the build started, or the message names no TAVRO_JOBS"
    sed 's/^/    /' "$fake/out" "$fake/calls"; failures=$((failures + 1))
else
    echo "ok: a count that is no number is refused"
fi
exit $((failures > 0))
