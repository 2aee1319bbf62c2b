# The codec library: checksum, coder, dictionary, drivers and the in-memory API. The
# drivers' tests check the library against a plain transcription of the format kept
# here (lzh_reference), and against golden files made by it.
add_library(lzh_reference STATIC lzh_reference.cpp)
target_link_libraries(lzh_reference PUBLIC lzh)
target_include_directories(lzh_reference PUBLIC ${tests_root})
bbs_strict_warnings(lzh_reference)

bbs_add_test(lzh_crc16_test SOURCES lzh_crc16_test.cpp LIBS lzh_internals)
bbs_add_test(lzh_huffman_test SOURCES lzh_huffman_test.cpp LIBS lzh_internals)
bbs_add_test(lzh_dictionary_test SOURCES lzh_dictionary_test.cpp LIBS lzh_internals)
bbs_add_test(lzh_match_finder_test SOURCES lzh_match_finder_test.cpp LIBS lzh_internals)
target_compile_definitions(lzh_match_finder_test PRIVATE LZH_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
bbs_add_test(lzh_stream_test SOURCES lzh_stream_test.cpp LIBS lzh_internals lzh_reference)
target_compile_definitions(lzh_stream_test PRIVATE LZH_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
bbs_add_test(lzh_small_encoder_test SOURCES lzh_small_encoder_test.cpp LIBS lzh_internals)
bbs_add_test(lzh_memory_api_test SOURCES lzh_memory_api_test.cpp LIBS lzh_internals)
bbs_add_test(lzh_c_test SOURCES lzh_c_test.cpp LIBS lzh_internals)
target_compile_definitions(lzh_c_test PRIVATE LZH_TEST_VERSION="${PROJECT_VERSION}")

# Not a test: makes a golden file from a text with the transcription (run by hand).
add_executable(lzh_make_golden lzh_make_golden.cpp)
target_link_libraries(lzh_make_golden PRIVATE lzh_reference)
bbs_strict_warnings(lzh_make_golden)
