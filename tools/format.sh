#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format, or checks that they are formatted.
#
#   tools/format.sh          format every source in place
#   tools/format.sh check    list the sources that are not formatted and fail when there are any
set -euo pipefail
cd "$(dirname "$0")/.."

sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- '*.h' '*.cpp'
    else
        find . -path './build*' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0
    fi
}

if [[ ${1:-} == check ]]; then
    unformatted=$(sources | xargs -0 clang-format --dry-run 2>&1 | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
    if [[ -n $unformatted ]]; then
        echo "Not formatted as .clang-format says (run bash tools/format.sh):"
        echo "$unformatted"
        exit 1
    fi
    echo "Every source is formatted."
else
    sources | xargs -0 clang-format -i
fi
