# linux-s390x.cmake - 64-bit big-endian Linux (IBM Z), tests under qemu-s390x. Built so
# that the big-endian side of the code runs somewhere; CI makes no package of it.
set(bbs_cross_triple s390x-linux-gnu)
set(bbs_cross_processor s390x)
set(bbs_qemu qemu-s390x)
set(BBS_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
