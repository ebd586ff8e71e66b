#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked source file starts with its SPDX line (after a shebang, if
# it has one): "// SPDX-License-Identifier: MIT" in C++, "#" in scripts and
# CMake files, "/* ... */" in linker version scripts. Source files are the
# C++ sources and headers, the shell and Python scripts, the CMake files
# and their templates (*.in), the version scripts and every file that
# starts with a shebang; data (call scripts, corpora, pictures, texts) and
# documentation carry none. Names every file without it.
# Usage: spdx_lines.sh [SOURCE_DIR]   (default: this source tree)
# Exit status 77 (skipped) outside a git checkout, whose files are the
# tracked ones.
set -euo pipefail
source_dir=${1:-"$(dirname "$0")/../.."}
cd "$source_dir"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "skipped: not a git checkout"; exit 77; }
export LC_ALL=C

has_shebang() {  # path
  [[ $(head -c 2 "$1" | tr -d '\0') == '#!' ]]
}
is_source() {  # path
  case "$1" in
    *.cpp | *.h | *.sh | *.py | *.cmake | *.in | *.map | CMakeLists.txt | */CMakeLists.txt) return 0 ;;
  esac
  has_shebang "$1"
}

missing=()
count=0
while IFS= read -r -d '' file; do
  [[ -f $file && ! -L $file ]] || continue
  is_source "$file" || continue
  count=$((count + 1))
  line=1
  has_shebang "$file" && line=2
  spdx=$(sed -n "${line}p" "$file")
  case "$spdx" in
    '// SPDX-License-Identifier: MIT' | '# SPDX-License-Identifier: MIT' | \
      '/* SPDX-License-Identifier: MIT */') ;;
    *) missing+=("$file") ;;
  esac
done < <(git ls-files -z)

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "source files without the SPDX line as line 1 (2 after a shebang):"
  printf '  %s\n' "${missing[@]}"
  exit 1
fi
echo "all $count tracked source files carry the SPDX line"
