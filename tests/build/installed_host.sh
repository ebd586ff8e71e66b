#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A host built against the installed library alone (the public header and
# pkg-config, then find_package) calls GenerateOOXMLDocument with no document
# and must catch MAVERR 0x8004DA14.
# Usage: installed_host.sh BUILD_DIR WORK_DIR [EXTRA_CXXFLAGS]
set -euo pipefail
build=$1 work=$2 extra=${3:-}
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"

cat >"$work/host.cpp" <<'CPP'
#include <wmlwriter/wmlwriter.h>

#include <cstdio>

int main() {
  try {
    GenerateOOXMLDocument();
  } catch (MAVERR error) {
    if (error == 0x8004DA14) {
      std::puts("caught MAVERR 0x8004DA14");
      return 0;
    }
    std::printf("caught MAVERR 0x%08X\n", static_cast<unsigned>(error));
    return 2;
  } catch (...) {
    std::puts("caught something that is not a MAVERR");
    return 3;
  }
  std::puts("GenerateOOXMLDocument returned without a document");
  return 1;
}
CPP

# The pkg-config file names the prefix it was installed under and no run
# path: a host of a prefix outside the loader's folders is told where the
# libraries are, here by LD_LIBRARY_PATH.
pc=$(dirname "$(find "$work/prefix" -name wmlwriter.pc | head -n 1)")
flags=$(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs wmlwriter | sed "s/ *$//")
if [[ $flags != "-I$work/prefix/include -L$(dirname "$pc") -lwmlwriter -lwmlhost" ]]; then
  echo "pkg-config gives: $flags" >&2
  exit 1
fi
# shellcheck disable=SC2086
g++ -std=c++17 -Wall -Wextra -Werror $extra "$work/host.cpp" $flags -o "$work/host_pkgconfig"
LD_LIBRARY_PATH=$(dirname "$pc") "$work/host_pkgconfig"

mkdir -p "$work/cmake_host"
cat >"$work/cmake_host/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(host LANGUAGES CXX)
find_package(wmlwriter REQUIRED)
add_executable(host ../host.cpp)
target_link_libraries(host PRIVATE wmlwriter::wmlwriter)
CMAKE
cmake -S "$work/cmake_host" -B "$work/cmake_host/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="$extra" -DCMAKE_BUILD_RPATH="$work/prefix/lib" >"$work/cmake_host.log"
cmake --build "$work/cmake_host/build" >>"$work/cmake_host.log"
"$work/cmake_host/build/host"
