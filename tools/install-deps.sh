#!/usr/bin/env bash
# Installs what building, running and testing Tarvesta needs on Debian 12, when it is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlite3-dev libxlsxwriter-dev zlib1g-dev libbenchmark-dev
    libzip-dev libexpat1-dev libcli11-dev libutf8proc-dev
    fonts-liberation poppler-utils unzip
    qt6-qpa-plugins desktop-file-utils appstream help2man lintian
    clang libclang-rt-14-dev clang-format
    chromium
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
