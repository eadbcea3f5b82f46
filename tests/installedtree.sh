#!/usr/bin/env bash
# Programs of their own against the installed library: installedtree.sh
# SOURCE BUILD LIBDIR [FLAGS]. Installs the build into a fresh prefix, builds
# examples/cpp as a separate CMake project that finds Quendra there, and the
# C example and the C++ one of docs/library.md with cc and c++ over
# pkg-config alone; each must tell a Czech greeting as Czech. FLAGS are the
# sanitizers' when the library was built with them.
set -euo pipefail
source=$1 build=$2 libdir=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
greeting="Dobrý den, jak se máte?"

expect_czech() {  # what, answer
    echo "$1: $2"
    [[ $2 == czc$'\t'* ]] || { echo "$1 did not answer czc" >&2; exit 1; }
}

# The installed programs link the installed library, the one these programs link.
library=$(realpath "$prefix/$libdir/libquendra.so.1")
for program in bin/quendra bin/quendra-cli libexec/quendra/quendra-cli-network; do
    linked=$(ldd "$prefix/$program" | awk '$1 == "libquendra.so.1" {print $3}')
    [[ -n $linked && $(realpath "$linked") == "$library" ]] ||
        { echo "$program does not link $library but \"$linked\"" >&2; exit 1; }
done
# The installed tool runs its companion for the commands that need the network.
pairs=$("$prefix/bin/quendra-cli" translate --list)
[[ $pairs == *$'\tApertium'* ]] || { echo "the installed quendra-cli does not list the pairs: $pairs" >&2; exit 1; }

cmake -S "$source/examples/cpp" -B "$work/cpp" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cpp" >/dev/null
expect_czech "examples/cpp (CMake)" "$(echo "$greeting" | "$work/cpp/identify_lines")"

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
export LD_LIBRARY_PATH="$prefix/$libdir"
# shellcheck disable=SC2046,SC2086
cc $flags -Wall -Werror "$source/examples/c/identify.c" $(pkg-config --cflags --libs quendra) -o "$work/identify"
expect_czech "examples/c (cc, pkg-config)" "$("$work/identify" "$greeting")"

# The C++ example of docs/library.md, as written there.
sed -n '/^```cpp$/,/^```$/{/^```/d;p}' "$source/docs/library.md" >"$work/example.cpp"
[[ -s $work/example.cpp ]] || { echo "docs/library.md has no C++ example" >&2; exit 1; }
# shellcheck disable=SC2046,SC2086
c++ $flags -std=c++17 -Wall -Werror "$work/example.cpp" $(pkg-config --cflags --libs quendra) -o "$work/example"
expect_czech "docs/library.md (c++, pkg-config)" "$("$work/example" "$greeting")"
