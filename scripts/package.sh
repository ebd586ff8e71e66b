#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages: libwmlwriter0 (the two shared libraries),
# libwmlwriter-dev (headers, pkg-config file, CMake package, the unversioned
# links) and wmlwriter-tools (wmlreplay), with CPack's DEB generator, from a
# Release build configured for /usr (build/package) with Debian's hardened
# build flags, and checks them with lintian, which must report no error or
# warning. Installs what a fresh Debian machine lacks first (with apt-get,
# when run as root).
#
# Usage: scripts/package.sh [OUT_DIR]     (default build/package/debian)
# Install them with: apt-get install ./OUT_DIR/*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages build package

build=build/package
out=${1:-$build/debian}
# Debian's build flags, with every hardening feature (stack protector,
# fortified functions, read-only relocations bound at load).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DWMLWRITER_WARNINGS_AS_ERRORS=ON -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
# Everything, in parallel: CPack builds whatever is not yet built, one job at a time.
cmake --build "$build" -j "${PACKAGE_JOBS:-$(nproc)}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.deb
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || {
  cat "$out/cpack.log" >&2
  exit 1
}
rm -rf "$out/_CPack_Packages"
for deb in "$out"/*.deb; do
  echo "$deb"
  dpkg-deb -f "$deb" Package Version Depends | sed 's/^/  /'
done
# Packages that lintian finds an error or a warning in are not finished.
if ! lintian --fail-on error,warning "$out"/*.deb >"$out/lintian.log" 2>&1; then
  grep -v '^running with root privileges' "$out/lintian.log" >&2
  exit 1
fi
echo "lintian: no error or warning"
