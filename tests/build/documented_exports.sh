#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every function a version script exports is declared, under its own name
# and within its class or namespace, in a public header of the given folder,
# so that a library exports nothing a host could not have read about.
# Usage: documented_exports.sh VERSION_SCRIPT HEADER_DIR
set -euo pipefail
if [[ $# -ne 2 || ! -f "$1" || ! -d "$2" ]]; then
  echo "usage: $0 VERSION_SCRIPT HEADER_DIR" >&2
  exit 2
fi
map=$1 headers=$2
status=0
while read -r signature; do
  qualified=${signature%%(*}            # "wmlhost::Reset", "buff_of<char>::~buff_of"
  name=${qualified##*::}                # "Reset", "~buff_of", "operator="
  scope=${qualified%"$name"}; scope=${scope%::}
  scope=${scope##*::}; scope=${scope%%<*} # "wmlhost", "buff_of", "" at global scope
  # The name as declared: a constructor or destructor of a specialisation is
  # declared by its class's bare name.
  declared=${name%%<*}
  if ! grep -rqF -- "$declared(" "$headers"; then
    echo "exported but not declared in $headers: $signature"
    status=1
  elif [[ -n $scope ]] && ! grep -rqE "(namespace|class|struct) $scope\b" "$headers"; then
    echo "exported from a scope that no header declares: $signature"
    status=1
  fi
done < <(sed -n 's/^[[:space:]]*"\(.*\)";[[:space:]]*$/\1/p' "$map")
[[ $status -eq 0 ]] && echo "every export of $(basename "$map") is declared in $headers"
exit $status
