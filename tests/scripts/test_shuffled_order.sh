#!/usr/bin/env bash
# The shuffled run starts the binaries whose tests took longest in ctest's last run first (so
# that none runs on alone at the end), those without times before them, and each still prints
# its seed; the damage sweep, which ctest runs, is left out. The binaries and ctest are stand-ins.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
build="$fake/build"
for name in test_alpha test_beta test_gamma test_delta test_damage_sweep; do
    mkdir -p "$build/tests/$name"
    printf '#!/bin/sh\necho %s >>"%s/started"\necho "Note: Randomizing tests'"'"' orders with a seed of 42 ."\n' \
        "$name" "$fake" >"$build/tests/$name/$name"
    chmod +x "$build/tests/$name/$name"
done
# ctest's record: alpha's tests took 3 s, beta's 10 s, gamma's 6 s; delta has none.
mkdir -p "$build/Testing/Temporary"
printf 'A.one 1 1.0\nA.two 1 2.0\nB.one 1 10.0\nG.one 1 6.0\nX.gone 1 50.0\n---\nA.one\n' \
    >"$build/Testing/Temporary/CTestCostData.txt"
cat >"$fake/ctest" <<STANDIN
#!/bin/sh
cat <<'JSON'
{"kind": "ctestInfo", "tests": [
 {"name": "A.one", "command": ["$build/tests/test_alpha/test_alpha", "--gtest_filter=A.one"]},
 {"name": "A.two", "command": ["$build/tests/test_alpha/test_alpha", "--gtest_filter=A.two"]},
 {"name": "B.one", "command": ["$build/tests/test_beta/test_beta"]},
 {"name": "G.one", "command": ["$build/tests/test_gamma/test_gamma"]},
 {"name": "D.one"}]}
JSON
STANDIN
chmod +x "$fake/ctest"

failures=0
check() {
    local what="$1" wanted="$2"
    : >"$fake/started"
    if ! PATH="$fake:$PATH" TAVRO_BUILD_DIR="$build" TAVRO_SHUFFLE_JOBS=1 "$repo/scripts/test-shuffled" \
        >"$fake/out" 2>&1; then
        echo "FAIL: $what: the run failed"; sed 's/^/    /' "$fake/out"; failures=$((failures + 1))
    elif [ "$(tr '\n' ' ' <"$fake/started")" != "$wanted" ]; then
        echo "FAIL: $what: started $(tr '\n' ' ' <"$fake/started"), not $wanted"; failures=$((failures + 1))
    elif [ "$(grep -c 'passed .* seed 42 ' "$fake/out")" != 4 ]; then
        echo "FAIL: $what: not every binary's seed"; sed 's/^/    /' "$fake/out"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}
check "longest first, those without times before them" "test_delta test_beta test_gamma test_alpha "
rm "$build/Testing/Temporary/CTestCostData.txt"
check "without ctest's record: by name" "test_alpha test_beta test_delta test_gamma "
exit $((failures > 0))
