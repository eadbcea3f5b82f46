#!/usr/bin/env bash
# Builds the Debian packages of Quendra (build/package/*_VERSION_ARCH.deb,
# installing to /usr): the program quendra, the library libquendra1, its
# development files libquendra-dev and the Python module python3-quendra.
# Checks them with lintian (any error fails; the whole report is in
# build/package/lintian.txt), asks apt whether they would install (their
# dependencies all Debian packages or each other) and runs both programs and
# the module from the unpacked packages: the versions, the tool and the
# module identifying a text with the starter database shipped, and the tool
# listing the translation pairs through its companion program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree="$root/build/package"
"$root/scripts/setup.sh"

# Debian's hardening flags, as its own packages are built with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
"$root/scripts/build.sh" "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUENDRA_BUILD_TESTS=OFF -DQUENDRA_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_STRIP="$root/packaging/strip" >/dev/null
rm -f "$tree"/*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
packages=("$tree"/quendra_*.deb "$tree"/libquendra1_*.deb "$tree"/libquendra-dev_*.deb "$tree"/python3-quendra_*.deb)
for package in "${packages[@]}"; do
    echo "== $(basename "$package")"
    dpkg-deb --field "$package" Package Version Architecture Section Depends Recommends Suggests
done

echo "== lintian"
status=0
lintian --display-level ">=info" "${packages[@]}" >"$tree/lintian.txt" 2>&1 || status=$?
cat "$tree/lintian.txt"
if grep -q '^E: ' "$tree/lintian.txt" || ((status != 0 && status != 2)); then
    echo "lintian found errors" >&2
    exit 1
fi

echo "== its dependencies are Debian's"
apt-get install --simulate --no-install-recommends "${packages[@]}" | grep -E '^(Inst|Conf) '

echo "== the unpacked package runs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for package in "${packages[@]}"; do
    dpkg-deb --extract "$package" "$work"
done
# Unpacked, not installed: the library is found where it was unpacked.
export LD_LIBRARY_PATH="$work/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
"$work/usr/bin/quendra" --version  # needs no display
"$work/usr/bin/quendra-cli" --version
# An installed program keeps its database in the user's data folder: a fresh one here.
answer=$(echo "Každý má právo na vzdělání." | XDG_DATA_HOME="$work/home" "$work/usr/bin/quendra-cli" identify)
echo "identify: $answer"
[[ $answer == czc$'\t'* ]]
# The commands that need the network run in the tool's companion, found where the package puts it.
pairs=$("$work/usr/bin/quendra-cli" translate --list | grep -c Apertium)
echo "translate --list: $pairs Apertium pairs"
((pairs > 0))
python=$(PYTHONPATH="$work/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    'import quendra; print(quendra.Identifier().identify("Dobrý den, jak se máte?").code)')
echo "python3: $python"
[[ $python == czc ]]
