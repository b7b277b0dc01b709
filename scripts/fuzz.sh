#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own folder and runs each for a bounded
# time. A crash, leak or sanitizer report fails the run; its input is kept under
# BUILD/crashes/. FUZZ_SECONDS (default 30) per target, FUZZ_BUILD (default build-fuzz),
# FUZZ_TARGETS to run only some (e.g. "feed picture"). A target with a dictionary in the
# corpus folder (corpus/NAME.dict) is run with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=(${FUZZ_TARGETS:-scene_loader script feed picture prefs services build_list wav})

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSHIPYARD_FUZZ=ON -DSHIPYARD_BENCH=OFF > /dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

mkdir -p "$build/crashes" "$build/fuzz/logs"
failed=()
for t in "${targets[@]}"; do
    # New inputs go to a working corpus, so the seeds stay as content/ made them.
    work="$build/fuzz/work/$t"
    mkdir -p "$work"
    dict=()
    [ -f "$build/fuzz/corpus/$t.dict" ] && dict=(-dict="$build/fuzz/corpus/$t.dict")
    echo "== fuzz_$t: ${seconds}s"
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$t-" "$work" "$build/fuzz/corpus/$t" > "$build/fuzz/logs/$t.log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/fuzz/logs/$t.log" | tail -1 || true
    else
        failed+=("$t")
        tail -40 "$build/fuzz/logs/$t.log"
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: crashes in ${failed[*]}; inputs under $build/crashes/, logs under $build/fuzz/logs/" >&2
    exit 1
fi
echo "fuzz: no crash in ${targets[*]}"
