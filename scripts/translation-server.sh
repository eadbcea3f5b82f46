#!/usr/bin/env bash
# The local translation engine of Quendra's "Apertium" choice: installs
# apertium-apy and the pair packages of scripts/apertium-packages.list when
# they are missing (safe to run again), then runs the server on the loopback
# address only, in the foreground, until it is stopped (Ctrl+C).
#
#   translation-server.sh [--port PORT] [--no-install]
#       serve the installed pairs on 127.0.0.1:PORT (default 2737, the
#       program's default ApertiumAddress)
#   translation-server.sh --install-only [PACKAGE ...]
#       install apertium-apy and the given pair packages (default: all), nothing else
#   translation-server.sh --port-to-start FOLDER
#       prints the port of the ApertiumAddress in FOLDER/quendra.ini (or the
#       default one) and succeeds when it is a loopback address, apertium-apy
#       is installed and nothing answers there yet: what run.sh asks
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
modes=/usr/share/apertium/modes
port=2737

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install() {
    local wanted=(apertium-apy "$@") missing=() package
    for package in "${wanted[@]}"; do
        installed "$package" || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0
    local as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    # Debian's package also sets up a system service that listens on every
    # interface; the program needs only the loopback server this script runs.
    if [[ " ${missing[*]} " == *" apertium-apy "* ]] && [[ -d /run/systemd/system ]]; then
        "${as_root[@]}" systemctl disable --now apertium-apy.service >/dev/null 2>&1 || true
    fi
}

all_pairs() {
    grep -v '^#' "$root/scripts/apertium-packages.list" | grep .
}

case ${1:-} in
--install-only)
    shift
    if (($# == 0)); then
        mapfile -t pairs < <(all_pairs)
        set -- "${pairs[@]}"
    fi
    install "$@"
    exit 0
    ;;
--port-to-start)
    address=http://127.0.0.1:2737
    if [[ -f $2/quendra.ini ]]; then
        setting=$(sed -n 's/^ApertiumAddress *= *//p' "$2/quendra.ini" | tr -d '\r' | tail -n 1)
        address=${setting:-$address}
    fi
    [[ $address =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?/?$ ]] || exit 1
    port=${BASH_REMATCH[3]:-80}
    installed apertium-apy || exit 1
    # Something answers there already: a server this script did not start.
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        exit 1
    fi
    echo "$port"
    exit 0
    ;;
esac

install_pairs=yes
while (($# > 0)); do
    case $1 in
    --port) port=$2; shift 2 ;;
    --no-install) install_pairs=no; shift ;;
    *) echo "usage: $0 [--port PORT] [--no-install] | --install-only [PACKAGE ...] | --port-to-start FOLDER" >&2; exit 2 ;;
    esac
done
if [[ $install_pairs == yes ]]; then
    mapfile -t pairs < <(all_pairs)
    install "${pairs[@]}"
fi
echo "Apertium on http://127.0.0.1:$port (Ctrl+C stops it)"
exec "$root/scripts/apertium-loopback.py" -p "$port" "$modes"
