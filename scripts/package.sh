#!/usr/bin/env bash
# Builds the Debian package of Quendra (build/package/quendra_VERSION_ARCH.deb,
# installing to /usr), checks it with lintian (any error fails; the whole
# report is in build/package/lintian.txt), asks apt whether it would install
# (its dependencies all Debian packages) and runs both programs from the
# unpacked package: the versions, and the tool identifying a text with the
# starter database it ships.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree="$root/build/package"
"$root/scripts/setup.sh"

# Debian's hardening flags, as its own packages are built with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
"$root/scripts/build.sh" "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUENDRA_BUILD_TESTS=OFF -DQUENDRA_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_STRIP="$root/packaging/strip" >/dev/null
rm -f "$tree"/quendra_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
package=$(ls "$tree"/quendra_*.deb)
echo "== $(basename "$package")"
dpkg-deb --field "$package" Package Version Architecture Depends Recommends Suggests

echo "== lintian"
status=0
lintian --display-level ">=info" "$package" >"$tree/lintian.txt" 2>&1 || status=$?
cat "$tree/lintian.txt"
if grep -q '^E: ' "$tree/lintian.txt" || ((status != 0 && status != 2)); then
    echo "lintian found errors" >&2
    exit 1
fi

echo "== its dependencies are Debian's"
apt-get install --simulate --no-install-recommends "$package" | grep -E '^(Inst|Conf) '

echo "== the unpacked package runs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$package" "$work"
"$work/usr/bin/quendra" --version  # needs no display
"$work/usr/bin/quendra-cli" --version
# An installed program keeps its database in the user's data folder: a fresh one here.
answer=$(echo "Každý má právo na vzdělání." | XDG_DATA_HOME="$work/home" "$work/usr/bin/quendra-cli" identify)
echo "identify: $answer"
[[ $answer == czc$'\t'* ]]
