#!/usr/bin/env bash
# Installs what building, running and testing Quendra needs, from Debian's
# packages. Safe to run again: it installs only what is missing.
set -euo pipefail
# The local translation engine and the two pairs its tests use.
"$(dirname "$0")/translation-server.sh" --install-only apertium-eng-spa apertium-eo-en

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-httpserver-dev qt6-websockets-dev libpugixml-dev
    qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core
    clang libclang-rt-dev
    help2man appstream desktop-file-utils dpkg-dev file lintian
    time zsh
    python3-dev python3-pybind11 python3-pytest python3-distributed
    wrk
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
