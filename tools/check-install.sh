#!/usr/bin/env bash
# Installs the build into a temporary prefix as a packager would and checks what lands there: the programs,
# the menu entry and the metainfo (validated), the icons, the README, copyright and changelog; for every
# installed command a man page, its <binary> in the metainfo and its name in the README's list; then starts the
# program the way the menu entry does, on an empty data folder, and waits for it to create its fresh pool.
#
#   tools/check-install.sh [BUILD_DIR]             the checks above
#   tools/check-install.sh --package [BUILD_DIR]   also builds the Debian package and the .tar.gz with cpack,
#                                                  lists the package's files and dependencies, checks its
#                                                  Description and, when lintian is installed, that lintian
#                                                  finds no error in it (the test command runs this)
#   tools/check-install.sh --install-deb [BUILD_DIR]
#                                                  also installs that package on this machine with apt, starts
#                                                  its menu entry on a fresh data folder, and removes it again
set -euo pipefail
cd "$(dirname "$0")/.."

package=false install_deb=false
while [[ ${1:-} == --* ]]; do
    case $1 in
        --package) package=true ;;
        --install-deb) package=true install_deb=true ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
build=${1:-build}
app_id=org.tarvesta.Tarvesta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-install: $*" >&2; exit 1; }

# Runs the menu entry's command line with the given programs first on PATH and a data folder of its own,
# and waits for the five pool files of a fresh pool to appear.
start_menu_entry() {
    local desktop=$1 bindir=$2 data=$work/data-$RANDOM
    local command
    command=$(sed -n 's/^Exec=//p' "$desktop")
    [[ -n $command ]] || fail "$desktop has no Exec line"
    echo "Starting the menu entry's '$command' on an empty data folder"
    env PATH="$bindir:$PATH" XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen $command >"$work/app.log" 2>&1 &
    local app=$! pool=$data/tarvesta/pool
    for _ in $(seq 100); do
        [[ $(ls "$pool"/*.cds 2>/dev/null | wc -l) -eq 5 && -e $pool/tarvesta.lock ]] && break
        kill -0 $app 2>/dev/null || { cat "$work/app.log"; fail "the program ended at start-up"; }
        sleep 0.1
    done
    kill -0 $app 2>/dev/null || { cat "$work/app.log"; fail "the program ended at start-up"; }
    kill $app
    wait $app 2>/dev/null || true
    for file in master points teams players setup; do
        [[ -s $pool/$file.cds ]] || fail "the fresh pool lacks $file.cds"
    done
    echo "The program started on a fresh pool in $pool"
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
    bin/tarvesta bin/tarvesta-pool bin/tarvesta-odds bin/tarvesta-sheetspdf
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/16x16/apps/$app_id.png share/icons/hicolor/48x48/apps/$app_id.png
    share/icons/hicolor/256x256/apps/$app_id.png share/doc/tarvesta/README.md
    share/doc/tarvesta/copyright share/doc/tarvesta/changelog.gz bin/tarvesta-odds
)
for file in "${expected[@]}"; do
    [[ -e $prefix/$file ]] || fail "the installation lacks $file"
done
for tool in tarvesta-pool tarvesta-odds tarvesta-sheetspdf; do
    "$prefix/bin/$tool" --version >/dev/null || fail "the installed $tool does not start"
done
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
gzip -t "$prefix/share/doc/tarvesta/changelog.gz" || fail "the changelog is not gzip-compressed"
grep -q '^Copyright:' "$prefix/share/doc/tarvesta/copyright" || fail "the copyright file names no copyright"

# Every installed command: its man page, written from its --help; named in the metainfo and the README.
commands=0
for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    page=$prefix/share/man/man1/$name.1.gz
    [[ -f $page ]] || fail "$name has no man page"
    zcat "$page" | grep -q "^\.TH ${name^^} " || fail "the man page of $name is not its own"
    zcat "$page" | grep -q '^\.SH DESCRIPTION' || fail "the man page of $name has no description"
    grep -q "<binary>$name</binary>" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metainfo's <provides> does not name $name"
    sed -n '/^Either way you get/,/^$/p' "$prefix/share/doc/tarvesta/README.md" | grep -q "\`$name\`" ||
        fail "the README's list of installed commands does not name $name"
    commands=$((commands + 1))
done
echo "Installed into a temporary prefix: ${#expected[@]} expected files, menu entry and metainfo valid," \
    "$commands commands each with its man page"
start_menu_entry "$prefix/share/applications/$app_id.desktop" "$prefix/bin"

$package || exit 0
(cd "$build" && cpack >/dev/null)
deb=$(ls -t "$build"/tarvesta_*.deb | head -1)
tgz=$(ls -t "$build"/tarvesta-*.tar.gz | head -1)
echo "Built $(basename "$deb") and $(basename "$tgz")"
dpkg-deb --field "$deb" Depends
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$'
description=$(dpkg-deb --field "$deb" Description)
[[ $description != *";"* ]] || fail "the package's Description holds a semicolon: $description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "a line of the package's Description is over 80 columns"
if command -v lintian >/dev/null; then
    lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' || true
    lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian finds errors in $(basename "$deb")"
    echo "lintian finds no error in $(basename "$deb")"
else
    echo "lintian is not installed: the package was not checked with it"
fi

$install_deb || exit 0
apt-get install -y -qq "$(realpath "$deb")" >/dev/null
trap 'apt-get remove -y -qq tarvesta >/dev/null; rm -rf "$work"' EXIT
start_menu_entry /usr/share/applications/$app_id.desktop /usr/bin
