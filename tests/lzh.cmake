# The codec library: checksum, coder, dictionary, drivers and the in-memory API. The
# drivers' tests check the library against a plain transcription of the format
# (lzh_reference, made in lzh_reference.cmake), and against golden files made by it.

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

# The shared library's exports: the public interface and nothing else.
if(TARGET lzh_shared AND CMAKE_NM)
  add_test(NAME lzh_shared_exports
           COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:lzh_shared>
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/lzh_exports.cmake)
endif()

# The Python module's round trips and errors, against the built library (not in a cross
# build, whose library is another machine's).
if(TARGET lzh_shared AND NOT CMAKE_CROSSCOMPILING)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME python_lzh COMMAND Python3::Interpreter -m unittest -v test_lzh
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/python/tests)
    set(lzh_python_env PYTHONPATH=${PROJECT_BINARY_DIR}/python PYTHONDONTWRITEBYTECODE=1)
    # A library built with AddressSanitizer needs its run-time loaded first.
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=address")
      set(runtimes "")
      foreach(runtime libasan.so libubsan.so)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND runtimes ${path})
      endforeach()
      list(JOIN runtimes ":" runtimes)
      list(APPEND lzh_python_env LD_PRELOAD=${runtimes} ASAN_OPTIONS=detect_leaks=0)
    endif()
    set_tests_properties(python_lzh PROPERTIES ENVIRONMENT "${lzh_python_env}" TIMEOUT 120)
  endif()
endif()
