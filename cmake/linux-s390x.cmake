# linux-s390x.cmake - 64-bit big-endian Linux (IBM Z), tests under qemu-s390x. Built only
# so that the codec's big-endian code runs somewhere; no package is made for it.
set(bbs_cross_triple s390x-linux-gnu)
set(bbs_cross_processor s390x)
set(bbs_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
