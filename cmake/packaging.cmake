# SPDX-License-Identifier: MIT
# Debian packages, one per install component (scripts/package.sh runs
# CPack's DEB generator on a build configured for /usr):
#   libwmlwriter0     runtime      the two shared libraries, by their versioned names
#   libwmlwriter-dev  development  headers, pkg-config file, CMake package, unversioned links
#   wmlwriter-tools   tools        wmlreplay
# The Debian libraries they link (libxml2, zlib1g, libminizip1, the C and C++
# runtimes) become dependencies through dpkg-shlibdeps; the packages of this
# project depend on each other at exactly this version.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME wmlwriter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "wmlwriter developers <wmlwriter@example.org>")
# The summary line of every package; each component's description follows it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# wmlreplay links the two libraries of this project, which no installed
# package provides: dpkg-shlibdeps finds them in the build tree and leaves
# them to the explicit dependency below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/src"
                                                "${PROJECT_BINARY_DIR}/hostrt")
# The runtime package records its libraries' SONAMEs (a shlibs file) and
# lets ldconfig run when it is installed.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(wmlwriter_exact_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libwmlwriter${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "wmlwriter writes .docx documents (WordprocessingML in an OPC ZIP package) from\n\
the calls of a host converter. This package holds the library and the host\n\
runtime it is used with.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libwmlwriter-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (= ${wmlwriter_exact_version})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The development files of wmlwriter: the headers of the library and of its\n\
host runtime, the unversioned library links, the pkg-config file wmlwriter.pc\n\
and the CMake package wmlwriter (find_package(wmlwriter)).")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME wmlwriter-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS
    "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} (= ${wmlwriter_exact_version})")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "The command-line tools of wmlwriter: wmlreplay replays call scripts (JSON\n\
lists of the library's calls) into documents, one script or a batch of them\n\
in parallel processes.")

set(CPACK_COMPONENTS_ALL runtime development)
if(TARGET wmlreplay)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()

# The runtime package updates the loader's cache through Debian's ldconfig
# trigger; CPack's own postinst and postrm, which call ldconfig, are taken
# out again after packaging.
# Its symbols file gives a host package the least version of the runtime
# package that defines the symbol versions it uses: one line for each node
# of the version scripts, "WMLWRITER_0.2" needing 0.2.0.
set(symbols "")
foreach(library_and_map wmlhost:hostrt/wmlhost.map wmlwriter:src/wmlwriter.map)
  string(REPLACE ":" ";" pair "${library_and_map}")
  list(GET pair 0 library)
  list(GET pair 1 map)
  string(APPEND symbols "lib${library}.so.${PROJECT_VERSION_MAJOR} "
         "${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} #MINVER#\n"
         "* Build-Depends-Package: ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}\n")
  file(STRINGS "${PROJECT_SOURCE_DIR}/${map}" nodes REGEX "^[A-Z_]+_[0-9]+\\.[0-9]+ {")
  foreach(node IN LISTS nodes)
    string(REGEX MATCH "^([A-Z_]+_([0-9]+\\.[0-9]+)) {" matched "${node}")
    string(APPEND symbols " (symver)${CMAKE_MATCH_1} ${CMAKE_MATCH_2}.0\n")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${map}")
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/debian/symbols" "${symbols}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/cmake/debian/triggers"
                                               "${PROJECT_BINARY_DIR}/debian/symbols")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian/without_ldconfig_scripts.cmake")
# CPack installs into its staging folder through DESTDIR, so that what is
# written at install time (the pkg-config file) sees the prefix /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)

# Every package's documentation folder holds the copyright file (DEP-5),
# the Debian changelog generated from CHANGELOG.md and CHANGELOG.md itself
# as the upstream changelog, all as Debian names them; its lintian
# overrides say why each tag is overridden.
set(wmlwriter_debian_doc "${PROJECT_BINARY_DIR}/debian")
add_custom_command(
    OUTPUT "${wmlwriter_debian_doc}/changelog.Debian.gz" "${wmlwriter_debian_doc}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
            -DVERSION=${PROJECT_VERSION} -DREVISION=${CPACK_DEBIAN_PACKAGE_RELEASE}
            "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
            -DOUTPUT_DIR=${wmlwriter_debian_doc}
            -P "${PROJECT_SOURCE_DIR}/cmake/debian/changelog.cmake"
    DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/cmake/debian/changelog.cmake"
    COMMENT "Debian changelogs from CHANGELOG.md" VERBATIM)
add_custom_target(debian_changelogs ALL
    DEPENDS "${wmlwriter_debian_doc}/changelog.Debian.gz" "${wmlwriter_debian_doc}/changelog.gz")
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(doc "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright"
                "${wmlwriter_debian_doc}/changelog.Debian.gz" "${wmlwriter_debian_doc}/changelog.gz"
          DESTINATION "${doc}" COMPONENT ${component})
  # The overrides of every package, then those of this package alone.
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(overrides "${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides")
  file(READ "${overrides}" text)
  set(own "${PROJECT_SOURCE_DIR}/cmake/debian/${package}.lintian-overrides")
  if(EXISTS "${own}")
    file(READ "${own}" own_text)
    string(APPEND text "${own_text}")
    list(APPEND overrides "${own}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${overrides})
  file(WRITE "${wmlwriter_debian_doc}/${package}" "${text}")
  install(FILES "${wmlwriter_debian_doc}/${package}"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" COMPONENT ${component})
endforeach()
# The development package also carries the host guide, the call-script
# reference and the example host with a build file for the installed library.
set(wmlwriter_dev_doc "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}")
install(FILES "${PROJECT_SOURCE_DIR}/docs/host-guide.md" "${PROJECT_SOURCE_DIR}/docs/call-scripts.md"
        DESTINATION "${wmlwriter_dev_doc}" COMPONENT development)
install(FILES "${PROJECT_SOURCE_DIR}/examples/host_example.cpp"
              "${PROJECT_SOURCE_DIR}/cmake/installed_example/CMakeLists.txt"
        DESTINATION "${wmlwriter_dev_doc}/examples" COMPONENT development)

include(CPack)
