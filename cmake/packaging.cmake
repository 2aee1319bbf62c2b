# packaging.cmake - the Debian packages of the project (a zip of the programs for Windows).
#
# `cmake --build build/release --target package` makes one .deb per CPack component.
# The component `programs` is the package bbs-tools: the three programs in /usr/bin,
# stripped, their man pages gzip-compressed in /usr/share/man/man1, the copyright file
# and the changelog in /usr/share/doc/bbs-tools, and the library dependencies that
# dpkg-shlibdeps finds in the programs (the build stops when it is missing rather than
# writing a package without them); a cross build's static programs depend on nothing.
# Every install rule without a COMPONENT of its own lands in `programs`
# (CMAKE_INSTALL_DEFAULT_COMPONENT_NAME, set in CMakeLists.txt).
#
# Another package is one more component: give its install rules COMPONENT <name>, then
# here call bbs_debian_package(<name> <package-name> <summary> <description>) and set
# any field of its own as CPACK_DEBIAN_<NAME>_... (NAME in upper case).
set(CPACK_PACKAGE_NAME bbs-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY over every package's description unless it
# is CPack's own placeholder: so it is that, and each package's description begins with
# its own summary line (bbs_debian_package).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(bbs_maintainer "BBS tools maintainers <bbs-tools@users.noreply.example.org>")
set(BBS_PACKAGE_MAINTAINER ${bbs_maintainer}
    CACHE STRING "Maintainer field of the packages: a name and an e-mail address")
set(CPACK_PACKAGE_CONTACT ${BBS_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Before each package is built: dpkg-shlibdeps must be there (native builds); then the man
# pages and the changelog are compressed in the staging tree, as Debian ships them.
if(BBS_DEBIAN_ARCHITECTURE)
  # A cross build (cmake/debian-cross.cmake) names its Debian architecture, which every
  # package of it takes. Its programs are linked statically, so they depend on no library,
  # and dpkg-shlibdeps, which cannot look into another architecture's libraries, is not
  # run. liblzh-dev is made too: its static library is of that architecture.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BBS_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  # The shared library needs the C and C++ run-times, which dpkg-shlibdeps would name.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6 (>= 2.29), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/compress-docs.cmake)
  # Static on purpose: lintian is told so, in the package itself.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/static-lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME bbs-tools
          COMPONENT programs)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/require-shlibdeps.cmake
                              ${CMAKE_CURRENT_LIST_DIR}/debian/compress-docs.cmake)
endif()

# The changelog is written by hand; its latest entry must name the version being built.
set(bbs_changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
file(STRINGS ${bbs_changelog} bbs_changelog_head LIMIT_COUNT 1)
if(NOT bbs_changelog_head MATCHES "^bbs-tools \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: its first entry is not for version "
                      "${PROJECT_VERSION}; add an entry for it")
endif()

# The machine-readable copyright file, its licence text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE bbs_license)
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" bbs_license "${bbs_license}")
string(REGEX REPLACE "\n\n" "\n.\n" bbs_license "${bbs_license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" bbs_license " ${bbs_license}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: bbs-tools
Upstream-Contact: ${BBS_PACKAGE_MAINTAINER}

Files: *
Copyright: 2026 BBS tools contributors
License: Expat
Comment: The MIT licence, as in the file LICENSE of the sources.

License: Expat
${bbs_license}")

# bbs_debian_package(COMPONENT PACKAGE SUMMARY DESCRIPTION): the component COMPONENT
# becomes the Debian package PACKAGE, with the copyright file and the changelog every
# Debian package carries in /usr/share/doc/PACKAGE.
function(bbs_debian_package component package summary description)
  string(TOUPPER ${component} upper)
  # Listed, so that even a single component makes a package of its own name.
  set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${component} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${bbs_changelog}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

# The long description: one paragraph per program (CPack indents it and marks the empty
# lines as Debian wants).
bbs_debian_package(programs bbs-tools
  "info server, message compressor and path-line tool for packet-radio BBSes" [=[Three small programs that an amateur packet-radio BBS starts, one per
message. They print nothing: the BBS reads back the files they write and
their exit statuses.

tamberix answers /INFO requests addressed to the station's callsign: for
each number in the subject it appends a reply carrying the numbered info
file to the BBS's mail import file. tamberix --check shows the sysop what a
request would use and names each likely mistake in the setup.

lzhpack compresses a message for forwarding to another BBS (LZSS over a
2048-byte window with an adaptive Huffman code and an optional CRC-16
word), and expands such a file onto the end of a text file.

pathline rewrites a received message in place, folding its routing lines
into the last of them and one wrapped Path: line.]=])

# The codec library for other BBS software (lzh/CMakeLists.txt, python/CMakeLists.txt):
# the shared library; its headers, static library, .so link and the files that
# find_package(lzh CONFIG) and pkg-config read; and the Python module over it. The shlibs
# file tells packages built against liblzh.so.1 which liblzh1 they need.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
bbs_debian_package(runtime liblzh1
  "LZSS-Huffman codec of the packet-radio BBS message compressor" [=[The codec that lzhpack is built on, as a shared library for BBS software in
C, C++ or any language that calls C, that compresses and expands forwarded
messages itself. The files it writes are bit for bit those of lzhpack.

This package holds the library liblzh.so.1.]=])
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The library cache is refreshed by dpkg's ldconfig trigger, as Debian wants; given scripts
# of its own, CPack writes none that call ldconfig.
set(bbs_liblzh1_control ${PROJECT_BINARY_DIR}/debian/liblzh1)
foreach(control triggers postinst postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/liblzh1.${control} ${bbs_liblzh1_control}/${control} COPYONLY)
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${bbs_liblzh1_control}/triggers
    ${bbs_liblzh1_control}/postinst ${bbs_liblzh1_control}/postrm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
bbs_debian_package(dev liblzh-dev
  "LZSS-Huffman codec of the packet-radio BBS message compressor (development)" [=[The codec that lzhpack is built on, for BBS software that compresses and
expands forwarded messages in memory or through streams of its own. The files
it writes are bit for bit those of lzhpack.

This package holds the C header lzh/lzh_c.h, the C++20 header lzh/lzh.h, the
static library liblzh.a, the link for the shared library, a CMake package
(find_package(lzh CONFIG), targets lzh::lzh and lzh::lzh_static) and a
pkg-config file.]=])
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "liblzh1 (= ${PROJECT_VERSION})")
bbs_debian_package(python python3-lzh
  "LZSS-Huffman codec of the packet-radio BBS message compressor (Python 3)" [=[The codec that lzhpack is built on, as the Python module lzh:
lzh.compress(data, crc=False, small=False) and lzh.expand(data, crc=False)
give the files lzhpack writes and reads, bit for bit, in memory.

The module calls the shared library of liblzh1 through ctypes.]=])
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any, liblzh1 (= ${PROJECT_VERSION})")

include(CPack)
