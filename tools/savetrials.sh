#!/usr/bin/env bash
# The long proof of the saves, run by hand (the test command's fault tests stay short): kill-during-save
# trials over all five tables. In each trial a child process opens one table of a generated pool of 1,000
# players, changes it as the program would (a scoring pass, players added and removed, every record or a
# single field edited, sometimes with the file touched so the whole table is rewritten) and saves it, and is
# killed with SIGKILL at a random moment of that save; the file is then opened with the program's own loader
# and must hold exactly the old or exactly the new table.
#
#   tools/savetrials.sh [TRIALS_PER_TABLE] [SEED]     default 220 trials per table (1,100 in all), seed 2026
#
# Builds tarvesta-savetrial (tests/pool/savetrial.cpp) in build/ (or $BUILD_DIR), works in a temporary folder on
# disk (or $TRIAL_DIR), prints one line per table and the totals, and fails when any trial failed; the
# trials' lines are kept in the temporary folder's log when one does.
set -euo pipefail
cd "$(dirname "$0")/.."

trials=${1:-220}
seed=${2:-2026}
build=${BUILD_DIR:-build}
tables=(master points teams players setup)

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target tarvesta-savetrial >/dev/null

work=$(mktemp -d "${TRIAL_DIR:-${TMPDIR:-/tmp}}/tarvesta-savetrials.XXXXXX")
keep=0
trap '[[ $keep -eq 1 ]] || rm -rf "$work"' EXIT

start=$SECONDS
failed=0
for table in "${tables[@]}"; do
    mkdir -p "$work/$table"
    status=0
    "$build/tests/pool/tarvesta-savetrial" "$table" "$trials" "$seed" "$work/$table" >"$work/$table.log" 2>&1 || status=$?
    summary=$(grep '^summary ' "$work/$table.log" || true)
    if [[ $status -ne 0 || -z $summary ]]; then
        failed=1
        echo "== $table FAILED (exit $status):"
        grep -E 'FAILED|tarvesta-savetrial:|child:' "$work/$table.log" | head -20
    fi
    echo "${summary:-summary $table: none}"
done

totals=$(cat "$work"/*.log | sed -n 's/^summary //p' | awk '
    { for (i = 2; i <= NF; ++i) { split($i, kv, "="); sum[kv[1]] += kv[2] } }
    END { printf "trials %d, killed before the save ended %d (a rollback journal left by %d), file held the old table %d times and the new %d, failures %d",
                 sum["trials"], sum["killed"], sum["journals"], sum["old"], sum["new"], sum["failures"] }')
echo "== $totals; $((SECONDS - start)) s"
if [[ $failed -ne 0 ]]; then
    keep=1
    echo "== the trials' lines are in $work"
    exit 1
fi
