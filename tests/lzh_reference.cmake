# What the fuzz targets share with the unit tests, for a fuzz build has no tests of its own:
# the folder linked into the build tree as "tests/", through which the tests include their
# helpers, and the plain transcription of the format (lzh_reference) that the codec's
# tests and the differential fuzz targets check the library against.
include_guard(GLOBAL)
set(tests_root ${PROJECT_BINARY_DIR}/interface/tests)
file(MAKE_DIRECTORY ${tests_root})
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR} ${tests_root}/tests SYMBOLIC)

add_library(lzh_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/lzh_reference.cpp)
target_link_libraries(lzh_reference PUBLIC lzh)
target_include_directories(lzh_reference PUBLIC ${tests_root})
bbs_strict_warnings(lzh_reference)
