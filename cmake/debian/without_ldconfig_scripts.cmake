# SPDX-License-Identifier: MIT
# CPack's post-build step for the Debian packages: CPack gives a package of
# shared libraries a postinst and a postrm that call ldconfig, which Debian
# replaced with the ldconfig trigger (the runtime package's triggers file).
# Repacks each package whose maintainer scripts do nothing else without them.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(changed OFF)
  foreach(script postinst postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(EXISTS "${path}")
      file(READ "${path}" content)
      string(REGEX REPLACE "#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|ldconfig|fi"
             "" rest "${content}")
      string(STRIP "${rest}" rest)
      if(NOT rest STREQUAL "")
        message(FATAL_ERROR "${package}: ${script} does more than call ldconfig:\n${content}")
      endif()
      file(REMOVE "${path}")
      set(changed ON)
    endif()
  endforeach()
  if(changed)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
