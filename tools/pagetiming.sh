#!/usr/bin/env bash
# How long headless Chromium takes to show a pool page, for the README's figures:
#   - drawn: from the start of loading until the page's script has drawn everything (the page notes it in
#     its data-drawn-ms attribute);
#   - shown: the time a screenshot of the page takes, less the time a screenshot of an empty page takes
#     (the browser's own start), so loading, drawing, layout and painting;
#   - processor: the same difference in processor time (user and system, every process of the browser),
#     which a busy machine changes less than it changes the time on the clock.
# Each figure is the median of RUNS runs (5 by default), with the load before and after.
#
#   bash tools/pagetiming.sh PAGE.html [RUNS]
set -euo pipefail
page=$(realpath "$1")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '<!DOCTYPE html><title>empty</title>' >"$work/empty.html"

chromium_run() {
    rm -rf "$work/profile"
    chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
        --window-size=1280,900 "$@" 2>/dev/null
}

seconds() {
    local start end
    start=$(date +%s.%N)
    chromium_run --screenshot="$work/shot.png" "file://$1" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

processor_seconds() {
    local TIMEFORMAT='%U %S'
    { time chromium_run --screenshot="$work/shot.png" "file://$1" >/dev/null; } 2>"$work/time"
    awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
}

median() {
    sort -n | awk '{ all[NR] = $1 } END { print all[int((NR + 1) / 2)] }'
}

echo "Before: $(uptime)"
echo "Page: $page ($(stat -c %s "$page") bytes)"
drawn=$(for _ in $(seq "$runs"); do
    chromium_run --dump-dom "file://$page" | grep -o 'data-drawn-ms="[0-9]*"' | grep -o '[0-9]*'
done | median)
empty=$(for _ in $(seq "$runs"); do seconds "$work/empty.html"; done | median)
full=$(for _ in $(seq "$runs"); do seconds "$page"; done | median)
emptyCpu=$(for _ in $(seq "$runs"); do processor_seconds "$work/empty.html"; done | median)
fullCpu=$(for _ in $(seq "$runs"); do processor_seconds "$page"; done | median)
echo "drawn: ${drawn} ms after the page began to load"
shown=$(awk -v a="$empty" -v b="$full" 'BEGIN { printf "%d", (b - a) * 1000 }')
echo "shown: ${shown} ms (screenshot ${full} s, of an empty page ${empty} s)"
cpu=$(awk -v a="$emptyCpu" -v b="$fullCpu" 'BEGIN { printf "%d", (b - a) * 1000 }')
echo "processor: ${cpu} ms (screenshot ${fullCpu} s, of an empty page ${emptyCpu} s)"
echo "After: $(uptime)"
