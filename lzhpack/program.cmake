# The lzhpack program: the command line over the codec library.
add_library(lzhpack_cli STATIC ${CMAKE_CURRENT_LIST_DIR}/cli.cpp ${CMAKE_CURRENT_LIST_DIR}/file_stream.cpp)
target_include_directories(lzhpack_cli PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lzhpack_cli PUBLIC lzh platform)
# Texts may be longer than 2 GiB: 64-bit file offsets on every POSIX host.
target_compile_definitions(lzhpack_cli PRIVATE _FILE_OFFSET_BITS=64)

add_executable(lzhpack ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(lzhpack PRIVATE lzhpack_cli)
install(TARGETS lzhpack)
# The C++ runtime is linked in: a shared libstdc++ is mapped and initialised whole at
# start-up, which alone costs about 0.7 MiB of resident memory, a quarter of the budget
# on a small board (the program uses little of it).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_link_options(lzhpack PRIVATE -static-libstdc++ -static-libgcc)
endif()
