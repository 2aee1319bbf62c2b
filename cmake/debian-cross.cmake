# debian-cross.cmake - the part shared by the Linux cross toolchain files (linux-arm64,
# linux-armhf, linux-s390x): Debian's cross compilers, tests run under qemu-user.
#
# The including file sets bbs_cross_triple (the GNU triple of Debian's cross packages),
# bbs_cross_processor, bbs_qemu (the qemu-user program for the target) and
# BBS_DEBIAN_ARCHITECTURE (the package's Architecture field, read by packaging.cmake).
#
# Everything is linked statically: the programs then need nothing of the target's
# libraries, so one package runs on every Debian or Raspberry Pi OS release of its
# architecture, and its Depends field is rightly empty (dpkg-shlibdeps cannot look into
# another architecture's libraries here, so it is not run for these builds). Debian's
# armhf is ARMv7: the first Raspberry Pi and the first Zero (ARMv6) cannot run it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${bbs_cross_processor})

set(CMAKE_C_COMPILER ${bbs_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${bbs_cross_triple}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Look for libraries and headers in the cross environment only; programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${bbs_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests (and the programs the end-to-end tests start) run under user-mode emulation.
# Being static, they need no sysroot at run time; and none is given, because qemu's -L
# shows the sysroot in place of the host's own top directories ("/" lists the sysroot),
# which a walk from "/" that looks up names in another letter case would then miss.
find_program(BBS_QEMU_PROGRAM NAMES ${bbs_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BBS_QEMU_PROGRAM})
