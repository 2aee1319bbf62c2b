# linux-arm64.cmake - 64-bit ARM Linux (current Raspberry Pi boards), tests under qemu-aarch64.
set(bbs_cross_triple aarch64-linux-gnu)
set(bbs_cross_processor aarch64)
set(bbs_qemu qemu-aarch64)
set(BBS_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
