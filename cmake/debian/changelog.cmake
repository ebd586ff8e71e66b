# SPDX-License-Identifier: MIT
# Writes the changelogs of the Debian packages into OUTPUT_DIR, gzipped as
# Debian wants them: changelog.gz, CHANGELOG.md itself, and
# changelog.Debian.gz, generated from it: one entry for every released
# version up to VERSION ("## [0.1.0] - 2026-12-24"), newest first, each
# pointing to changelog.gz.
# Usage: cmake -DCHANGELOG=CHANGELOG.md -DVERSION=0.1.0 -DREVISION=1
#              -DMAINTAINER="Name <address>" -DOUTPUT_DIR=dir -P changelog.cmake
foreach(variable CHANGELOG VERSION REVISION MAINTAINER OUTPUT_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "changelog.cmake needs -D${variable}=")
  endif()
endforeach()

file(STRINGS "${CHANGELOG}" headings REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9-]+$")
set(text "")
set(found_current OFF)
foreach(heading IN LISTS headings)
  string(REGEX MATCH "^## \\[([0-9.]+)\\] - ([0-9-]+)$" matched "${heading}")
  set(version "${CMAKE_MATCH_1}")
  set(date "${CMAKE_MATCH_2}")
  if(version VERSION_GREATER VERSION)
    continue()
  endif()
  if(version VERSION_EQUAL VERSION)
    set(found_current ON)
  endif()
  execute_process(COMMAND date -u -R -d "${date} 00:00:00 UTC" OUTPUT_VARIABLE when
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND text
         "wmlwriter (${version}-${REVISION}) unstable; urgency=medium\n\n"
         "  * Upstream release ${version}: changelog.gz beside this file lists its\n"
         "    changes.\n\n"
         " -- ${MAINTAINER}  ${when}\n\n")
endforeach()
if(NOT found_current)
  message(FATAL_ERROR "${CHANGELOG} has no section \"## [${VERSION}] - YYYY-MM-DD\" "
                      "for the version of the header")
endif()
string(STRIP "${text}" text)
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/changelog.Debian" "${text}\n")
file(COPY_FILE "${CHANGELOG}" "${OUTPUT_DIR}/changelog")
# -n: no name or time stamp in the gzip header, so the packages are reproducible.
execute_process(COMMAND gzip -9nf "${OUTPUT_DIR}/changelog.Debian" "${OUTPUT_DIR}/changelog"
                COMMAND_ERROR_IS_FATAL ANY)
