#!/usr/bin/env bash
# Installs what is needed, builds, and runs every check: the formatting, the tests, an installation into a
# temporary prefix, the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and each
# fuzzer for a bounded time. Prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh

phases=()
report() {
    echo
    echo "== Phase timings"
    for line in "${phases[@]}"; do echo "   $line"; done
}
trap report EXIT

phase() {
    local name=$1
    shift
    local start=$SECONDS status=0
    echo "== $name"
    "$@" || status=$?
    local verdict=""
    [[ $status -eq 0 ]] || verdict="   FAILED"
    phases+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))$verdict")
    return $status
}

sanitizer_build() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESTA_GUI=OFF \
        -DTARVESTA_BENCHMARKS=OFF -DTARVESTA_SANITIZE=ON >/dev/null
    cmake --build build-asan
}

sanitizer_tests() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan -L core --output-on-failure
}

phases+=("$(printf '%-22s %5d s' "deps and build" "$SECONDS")")
phase "format" bash tools/format.sh check
phase "tests" ctest --test-dir build --output-on-failure
phase "install" bash tools/check-install.sh --package build
phase "sanitizer build" sanitizer_build
phase "sanitizer tests" sanitizer_tests
phase "fuzzer build" bash tools/fuzz.sh build
phase "fuzzing" bash tools/fuzz.sh run 60
