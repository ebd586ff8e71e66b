#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages of a build tree, as a host installs them: CPack makes
# the three packages once; each must hold its files and no other's, depend
# on what it links, and pass lintian without an error or a warning.
# Extracted (dpkg-deb -x) into a temporary root, they must be enough to
# build the example host with pkg-config and, from the development
# package's documentation folder, with CMake; neither host may carry a run
# path, and both, run against the root's libraries, must write the same
# document; the root's wmlreplay must write the sample.
# Usage: debian_packages.sh BUILD_DIR WORK_DIR SOURCE_DIR [EXTRA_CXXFLAGS]
# Exit status 77 (skipped) without dpkg-shlibdeps (Debian's dpkg-dev).
set -euo pipefail
if [[ $# -lt 3 || $# -gt 4 ]]; then
  echo "usage: $0 BUILD_DIR WORK_DIR SOURCE_DIR [EXTRA_CXXFLAGS]" >&2
  exit 2
fi
build=$1 work=$2 source=$3 extra=${4:-}
if ! command -v dpkg-shlibdeps >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "skipped: no dpkg-shlibdeps (Debian's dpkg-dev)"
  exit 77
fi
# scripts/test.sh installs lintian (scripts/deps.sh, group package).
command -v lintian >/dev/null || { echo "lintian not found: install the Debian package lintian"; exit 1; }
export LC_ALL=C
rm -rf "$work" && mkdir -p "$work"
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# ----- the packages -----
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb_of() {  # package name
  local found
  found=$(find "$work/packages" -maxdepth 1 -name "$1_*.deb" | head -n 1)
  [[ -n $found ]] || { echo "no package $1 in $work/packages:" >&2 && ls "$work/packages" >&2 && exit 1; }
  echo "$found"
}
runtime=$(deb_of libwmlwriter0)
development=$(deb_of libwmlwriter-dev)
tools=$(deb_of wmlwriter-tools)
version=$(dpkg-deb -f "$runtime" Version)

# Each package's files (links and files, without folders), with the library
# folder of the build written as LIB.
libdir=$(dpkg-deb -c "$runtime" | sed -n 's|.* \./\(.*\)/libwmlwriter\.so\.0 -> .*|\1|p')
[[ -n $libdir ]] || { echo "libwmlwriter0 has no link libwmlwriter.so.0:" && dpkg-deb -c "$runtime" && exit 1; }
files_of() {
  dpkg-deb -c "$1" | grep -v '^d' | sed -e 's|.* \./||' -e 's| -> .*||' -e "s|^$libdir/|LIB/|" |
    sed -E 's/\.so\.0\.[0-9]+\.[0-9]+$/.so.0.X.Y/' | sort
}
expect_files() {  # package expected-file...
  local expected
  expected=$(printf '%s\n' "${@:2}" | sort)
  if [[ $(files_of "$1") != "$expected" ]]; then
    fail "$(basename "$1") holds other files than expected:"
    diff <(echo "$expected") <(files_of "$1") | sed 's/^/  /'
  fi
}
package_files() {  # package name: what every package holds besides its own files
  echo "usr/share/doc/$1/copyright usr/share/doc/$1/changelog.Debian.gz usr/share/doc/$1/changelog.gz"
  echo "usr/share/lintian/overrides/$1"
}
# shellcheck disable=SC2046
expect_files "$runtime" LIB/libwmlwriter.so.0 LIB/libwmlwriter.so.0.X.Y LIB/libwmlhost.so.0 \
  LIB/libwmlhost.so.0.X.Y $(package_files libwmlwriter0)
dev_doc=usr/share/doc/libwmlwriter-dev
dev_files=(LIB/libwmlwriter.so LIB/libwmlhost.so LIB/pkgconfig/wmlwriter.pc
  LIB/cmake/wmlwriter/wmlwriterConfig.cmake LIB/cmake/wmlwriter/wmlwriterConfigVersion.cmake
  LIB/cmake/wmlwriter/wmlwriterTargets.cmake $(package_files libwmlwriter-dev)
  $dev_doc/host-guide.md $dev_doc/call-scripts.md $dev_doc/examples/host_example.cpp
  $dev_doc/examples/CMakeLists.txt)
dev_files+=("$(files_of "$development" | grep '^LIB/cmake/wmlwriter/wmlwriterTargets-' || true)")
while read -r header; do dev_files+=("usr/include/${header#"$source"/include/}"); done \
  < <(find "$source/include" -type f)
expect_files "$development" "${dev_files[@]}"
# shellcheck disable=SC2046
expect_files "$tools" usr/bin/wmlreplay usr/share/man/man1/wmlreplay.1.gz \
  $(package_files wmlwriter-tools)

# Each package's copyright file is the machine-readable form with the MIT
# licence, and its Debian changelog names the package's version first.
for package in "$runtime" "$development" "$tools"; do
  name=$(dpkg-deb -f "$package" Package)
  copyright=$(dpkg-deb --fsys-tarfile "$package" | tar -xO "./usr/share/doc/$name/copyright")
  [[ $copyright == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"* &&
     $copyright == *$'\nLicense: MIT\n'* ]] || fail "$name: copyright is not DEP-5 with the MIT licence"
  first=$(dpkg-deb --fsys-tarfile "$package" | tar -xO "./usr/share/doc/$name/changelog.Debian.gz" |
    gzip -dc | head -n 1)
  [[ $first == "wmlwriter ($version) "* ]] || fail "$name: the Debian changelog starts with: $first"
done

# The runtime package's symbols file names every symbol version of the two
# version scripts.
symbols=$(dpkg-deb -I "$runtime" symbols)
for node in $(sed -n 's/^\([A-Z_]*_[0-9.]*\) {.*/\1/p' "$source/src/wmlwriter.map" "$source/hostrt/wmlhost.map"); do
  [[ $symbols == *"(symver)$node "* ]] || fail "libwmlwriter0's symbols file lacks $node: $symbols"
done

# lintian, with every tag above the informational ones failing the test.
# The one tag suppressed here is a property of this build tree, not of the
# packages: a build configured for /usr/local (the test builds) has the
# plain library folder lib/, whereas scripts/package.sh configures for /usr,
# where the pkg-config file goes to the multiarch folder that lintian wants
# (and scripts/package.sh runs lintian on those packages without it).
suppressed=()
[[ $libdir == usr/lib ]] && suppressed=(--suppress-tags pkg-config-unavailable-for-cross-compilation)
if ! lintian --fail-on error,warning "${suppressed[@]}" "$runtime" "$development" "$tools" \
    >"$work/lintian.log" 2>&1; then
  fail "lintian reports errors or warnings:"
  grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/  /'
fi

# The libraries depend on the Debian libraries they link; the others on
# exactly this version of the libraries.
depends=$(dpkg-deb -f "$runtime" Depends)
depended_on=$(sed -e 's/ ([^)]*)//g' -e 's/, */\n/g' <<<"$depends")  # the names alone
for library in libxml2 zlib1g libminizip1 libc6 libstdc++6; do
  grep -qxF "$library" <<<"$depended_on" || fail "libwmlwriter0 does not depend on $library: $depends"
done
for package in "$development" "$tools"; do
  depends=$(dpkg-deb -f "$package" Depends)
  [[ $depends == *"libwmlwriter0 (= $version)"* ]] ||
    fail "$(basename "$package") does not depend on libwmlwriter0 (= $version): $depends"
done

# ----- a host built against the extracted packages -----
root=$work/root
for package in "$runtime" "$development" "$tools"; do dpkg-deb -x "$package" "$root"; done
export LD_LIBRARY_PATH=$root/$libdir
resolves_into_root() {  # program [env options for ldd]
  local outside
  outside=$(env "${@:2}" ldd "$1" | grep -E 'libwml(writer|host)\.so' | grep -v " => $root/" || true)
  [[ -z $outside ]] || fail "$1 loads the libraries from outside the root: $outside"
}

# The pkg-config file names /usr as it is and no run path; found in the
# root, pkg-config puts the root before its paths.
pc=$root/$libdir/pkgconfig/wmlwriter.pc
[[ $(sed -n 's/^prefix=//p' "$pc") == /usr ]] || fail "wmlwriter.pc: $(grep '^prefix=' "$pc")"
flags=$(PKG_CONFIG_PATH=${pc%/*} pkg-config --cflags --libs wmlwriter)
[[ $flags != *rpath* && $flags != *..* && $flags != *"-I"* && $flags != *"-L"* ]] ||
  fail "pkg-config gives more than the libraries for a system installation: $flags"
flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=${pc%/*} pkg-config --cflags --libs wmlwriter)
[[ $flags == *"-I$root/usr/include"* && $flags == *"-L$root/"* ]] ||
  fail "pkg-config does not point into the root: $flags"
no_run_path() {  # program
  local paths
  paths=$(readelf -d "$1" | grep -E '\((RPATH|RUNPATH)\)' || true)
  [[ -z $paths ]] || fail "$1 carries a run path: $paths"
}
# shellcheck disable=SC2086
g++ -std=c++17 -Wall -Wextra -Werror $extra "$source/examples/host_example.cpp" $flags \
  -o "$work/host_pkgconfig"
resolves_into_root "$work/host_pkgconfig"
no_run_path "$work/host_pkgconfig"
"$work/host_pkgconfig" "$work/pkgconfig.docx"

# The example and its build file as the development package installs them.
# CMake's own run path of a build tree is turned off, so that a run path in
# the host could only come from the package.
cmake -S "$root/$dev_doc/examples" -B "$work/cmake_host/build" -DCMAKE_PREFIX_PATH="$root/usr" \
  -DCMAKE_SKIP_BUILD_RPATH=ON -DCMAKE_CXX_FLAGS="$extra" >"$work/cmake_host.log"
cmake --build "$work/cmake_host/build" >>"$work/cmake_host.log"
resolves_into_root "$work/cmake_host/build/host_example"
no_run_path "$work/cmake_host/build/host_example"
cmp "$source/examples/host_example.cpp" "$root/$dev_doc/examples/host_example.cpp" ||
  fail "the installed example is not examples/host_example.cpp"
"$work/cmake_host/build/host_example" "$work/cmake.docx"

for document in pkgconfig cmake; do
  [[ $(head -c 2 "$work/$document.docx") == PK ]] || fail "$document.docx is no ZIP package"
done
cmp "$work/pkgconfig.docx" "$work/cmake.docx" || fail "the two hosts wrote different documents"

# The tool finds the root's libraries from its own place.
env -u LD_LIBRARY_PATH "$root/usr/bin/wmlreplay" --sample "$work/sample.docx"
resolves_into_root "$root/usr/bin/wmlreplay" -u LD_LIBRARY_PATH

[[ $status -eq 0 ]] && echo "three packages, clean for lintian; the example host builds and runs from them, without a run path"
exit $status
