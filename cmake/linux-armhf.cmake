# linux-armhf.cmake - 32-bit ARM Linux, hard float (older Raspberry Pi boards and the Zero
# under Raspberry Pi OS 32-bit), tests under qemu-arm.
set(bbs_cross_triple arm-linux-gnueabihf)
set(bbs_cross_processor armv7l)
set(bbs_qemu qemu-arm)
set(BBS_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
