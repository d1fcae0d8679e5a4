#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build folder side by side, each from seeds made by
# the instrument itself plus any inputs committed under tests/fuzz/corpus/<target>.
#   tests/fuzz/run.sh build/fuzz -max_total_time=60    bounded, as CI runs it
#   tests/fuzz/run.sh build/fuzz -runs=1000000         a long run by hand
# Further arguments go to every target; QUILLHAVEN_FUZZ_TARGETS="StateChunkFuzz ..." runs
# only those. A crash, leak, timeout or sanitizer report stops that target, leaves the
# input in <build>/fuzz-work/artifacts and fails the run.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 fuzz-build-folder [libFuzzer options]" >&2
    exit 2
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"
shift

work="$build/fuzz-work"
targets=()

for target in "$build"/tests/fuzz/*Fuzz; do
    name="$(basename "$target")"
    if [ -z "${QUILLHAVEN_FUZZ_TARGETS:-}" ] || [[ " $QUILLHAVEN_FUZZ_TARGETS " == *" $name "* ]]; then
        targets+=("$target")
        rm -rf "$work/seeds/$name" "$work/logs/$name.log"
    fi
done

mkdir -p "$work/seeds" "$work/logs" "$work/artifacts"
"$build/tests/fuzz/quillhaven-fuzz-seeds" "$work/seeds"

# Sanitizer reports go to the log with a stack; leaks are findings too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

pids=()
names=()

for target in "${targets[@]}"; do
    name="$(basename "$target")"
    corpus="$work/corpus/$name"
    mkdir -p "$corpus" "$work/seeds/$name"
    inputs=("$corpus" "$work/seeds/$name")
    [ -d "$here/corpus/$name" ] && inputs+=("$here/corpus/$name")

    "$target" "$@" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$name-" "${inputs[@]}" > "$work/logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
done

failed=0

for i in "${!pids[@]}"; do
    name="${names[$i]}"
    log="$work/logs/$name.log"

    if wait "${pids[$i]}"; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
        echo "$name: ${runs:-?} runs, no finding"
    else
        failed=1
        echo "$name: FAILED (log $log)"
        grep -E "ERROR|SUMMARY|runtime error|non-finite|Assertion|Test unit written" "$log" | head -20 || true
    fi
done

exit "$failed"
