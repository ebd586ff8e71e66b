#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, with apt-get, the Debian packages of the given list that this
# machine lacks. Needs root for the install itself; without root it only
# names what is missing.
# Usage: source scripts/deps.sh; ensure_packages build|test|readers|fuzz|package|scaleout
set -euo pipefail

# pandoc makes wmlreplay's manual page from its Markdown source.
packages_build=(cmake g++ make pkg-config libxml2-dev zlib1g-dev libminizip-dev
                libgtest-dev libgmock-dev nlohmann-json3-dev pandoc)
packages_test=(libxml2-utils clang-format clang-tidy gcc-multilib g++-multilib dpkg-dev file)
# The Debian packages: CPack's DEB generator runs dpkg-shlibdeps and file;
# lintian checks the packages.
packages_package=(dpkg-dev file lintian)
# The scale-out tests: a one-node Slurm cluster and GNU parallel over SSH,
# in a network namespace of their own (ip of iproute2).
packages_scaleout=(slurmctld slurmd slurm-client munge openssh-server openssh-client parallel iproute2)
# Real readers for the end-to-end checks (npm then installs mammoth, and
# docx-preview with puppeteer-core, which drives Debian's chromium).
packages_readers=(libreoffice-writer-nogui python3-docx poppler-utils pandoc nodejs npm chromium)
# The call-sequence fuzzer: clang with libFuzzer and the sanitizer runtimes.
packages_fuzz=(clang-14 libclang-rt-14-dev)

# A Node.js that came from outside Debian's archive carries its own npm,
# and Debian's npm package cannot be installed beside it.
provided_by_command() {
  case "$1" in
    npm) command -v npm >/dev/null ;;
    *) return 1 ;;
  esac
}

missing_packages() {
  local package
  for package in "$@"; do
    provided_by_command "$package" && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      echo "$package"
  done
}

ensure_packages() {
  local list=() group
  for group in "$@"; do
    local name="packages_${group}[@]"
    list+=("${!name}")
  done
  local missing
  missing=$(missing_packages "${list[@]}")
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "missing packages (run as root to install them): $missing" >&2
  fi
}
