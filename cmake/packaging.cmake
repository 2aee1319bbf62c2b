# packaging.cmake - the Debian package of the three programs (a zip of them for Windows).
#
# `cmake --build build/release --target package` makes bbs-tools_<version>_<arch>.deb:
# the programs in /usr/bin, their man pages gzip-compressed in /usr/share/man/man1, and
# the library dependencies that dpkg-shlibdeps finds in the programs. A Windows build
# makes a zip of the .exe files and the pages instead.
set(CPACK_PACKAGE_NAME bbs-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "info server, message compressor and path-line tool for packet-radio BBSes")
set(BBS_PACKAGE_MAINTAINER "BBS tools maintainers <bbs-tools@localhost>"
    CACHE STRING "Maintainer field of the package: a name and an e-mail address")
set(CPACK_PACKAGE_CONTACT ${BBS_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The long description under the summary line: one paragraph per program (CPack
  # indents it and marks the empty lines as Debian wants).
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Three small programs that an amateur packet-radio BBS
starts, one per message. They print nothing: the BBS reads back the files
they write and their exit statuses.

tamberix answers /INFO requests addressed to the station's callsign: for
each number in the subject it appends a reply carrying the numbered info
file to the BBS's mail import file.

lzhpack compresses a message for forwarding to another BBS (LZSS over a
2048-byte window with an adaptive Huffman code and an optional CRC-16
word), and expands such a file onto the end of a text file.

pathline rewrites a received message in place, folding its routing lines
into the last of them and one wrapped Path: line.]=])
  # Man pages are compressed in the staging tree, as Debian ships them.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/gzip-man-pages.cmake)
endif()

# A cross build (cmake/debian-cross.cmake) names its Debian architecture. Its programs are
# linked statically, so they depend on no library, and dpkg-shlibdeps, which cannot look
# into another architecture's libraries, is not run.
if(NOT WIN32 AND BBS_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BBS_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()

include(CPack)
