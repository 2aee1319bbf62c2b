# project_rules.cmake - what every target of this project asks of the build.
#
# Warnings are set per target, not for the whole directory tree, so that code built from
# outside (GoogleTest's sources in a cross build) and programs that use the installed
# codec library get none of them.

# bbs_strict_warnings(TARGET): -Wall -Wextra, and -Werror under BBS_WERROR.
function(bbs_strict_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${BBS_WERROR}>:-Werror>)
  endif()
endfunction()

# bbs_add_program(NAME LIBRARY): the program NAME, the target NAME_program, built from the
# folder's src/main.cpp over the module's LIBRARY, and installed into bin/ as part of the
# programs' package. The C++ runtime is linked into it: a shared libstdc++ is mapped,
# relocated and initialised whole at every start (the BBS starts a program per message):
# a run with it took 1.4 times as long and 0.7 to 1.4 MiB more resident memory, a quarter
# of the budget on a small board, for the little of it a program uses.
function(bbs_add_program name library)
  set(target ${name}_program)
  add_executable(${target} src/main.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${target} PRIVATE ${library})
  bbs_strict_warnings(${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# 64-bit file offsets on every target, the 32-bit ones (armhf) included, for all code
# built here alike. Without them a 32-bit build can neither open nor measure a file of
# 2 GiB or more, its seeks wrap at 4 GiB, and reading a directory fails as soon as the
# file system hands out 64-bit entry positions or inode numbers (ext4 under a 64-bit
# kernel, XFS, btrfs, NFS): a name in another letter case is then never found. A no-op
# where off_t has 64 bits already.
add_compile_definitions(_FILE_OFFSET_BITS=64)
