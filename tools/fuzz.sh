#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz/ and
# runs them on a copy of their seed corpora, so the repository is never changed.
#
#   tools/fuzz.sh build                       configure and build the fuzzers only
#   tools/fuzz.sh run [SECONDS] [TARGET...]   run each target for SECONDS (default 60), one after another
#
# Any crash, leak, sanitizer report, hang or broken check fails the command; the input that caused it is
# kept under build-fuzz/findings/. Set FUZZ_KEEP=DIR to keep each target's grown corpus in DIR/<target>,
# and to start from it when it is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

targets_all=(fuzz_tablefile fuzz_scoring fuzz_picks_text fuzz_picks_xlsx fuzz_analysis)

build() {
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DTARVESTA_GUI=OFF -DTARVESTA_BENCHMARKS=OFF -DTARVESTA_FUZZ=ON >/dev/null
    cmake --build build-fuzz --target "${targets_all[@]}" fuzz_seeds
}

# The figures libFuzzer prints at the end of a run, on one line.
summary() {
    local log=$1 corpus=$2
    local runs rate status
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    status=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1)
    echo "executions ${runs:-?}, ${rate:-?} per second, ${status:-no status}," \
        "corpus folder $(find "$corpus" -type f | wc -l) inputs ($(du -sk "$corpus" | cut -f1) KB)"
}

run_target() {
    local target=$1 seconds=$2 work=$3
    local corpus=$work/$target/corpus log=$work/$target/log findings=build-fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    if [[ -n ${FUZZ_KEEP:-} && -d $FUZZ_KEEP/$target ]]; then
        cp -r "$FUZZ_KEEP/$target/." "$corpus/"
    fi
    cp tests/fuzz/corpus/"$target"/* "$corpus/"
    if [[ $target == fuzz_tablefile ]]; then
        build-fuzz/tests/fuzz/fuzz_seeds "$corpus"
    fi
    echo "== $target: ${seconds} s on $(find "$corpus" -type f | wc -l) seed inputs"
    local status=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
        "build-fuzz/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 \
        -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
    if [[ -n ${FUZZ_KEEP:-} ]]; then
        mkdir -p "$FUZZ_KEEP/$target"
        cp -r "$corpus/." "$FUZZ_KEEP/$target/"
    fi
    if [[ $status -ne 0 ]]; then
        echo "== $target FAILED (exit $status); the input is in $findings/:"
        grep -v '^#[0-9]' "$log" | tail -60
        return 1
    fi
    echo "== $target: $(summary "$log" "$corpus")"
}

run() {
    local seconds=${1:-60}
    shift || true
    local targets=("$@")
    [[ ${#targets[@]} -eq 0 ]] && targets=("${targets_all[@]}")
    build >/dev/null
    work=$(mktemp -d)
    # Table files are written and flushed for every input; memory-backed storage makes that cheap.
    local scratch_base=/dev/shm
    [[ -d $scratch_base && -w $scratch_base ]] || scratch_base=$work
    export TARVESTA_FUZZ_SCRATCH
    TARVESTA_FUZZ_SCRATCH=$(mktemp -d "$scratch_base/tarvesta-fuzz.XXXXXX")
    trap 'rm -rf "$work" "$TARVESTA_FUZZ_SCRATCH"' EXIT
    local failed=0
    for target in "${targets[@]}"; do
        run_target "$target" "$seconds" "$work" || failed=1
    done
    return $failed
}

case ${1:-} in
build) build ;;
run) shift; run "$@" ;;
*) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
