# The lzhpack program: its file streams and command line in process, and the built
# program end to end.
bbs_add_test(lzhpack_file_stream_test SOURCES lzhpack_file_stream_test.cpp LIBS lzhpack)
bbs_add_test(lzhpack_thread_count_test SOURCES lzhpack_thread_count_test.cpp LIBS lzhpack)
bbs_add_test(lzhpack_program_test SOURCES lzhpack_program_test.cpp LIBS lzh PROGRAMS lzhpack_program)
# Faults met while the program runs; one test runs tamberix beside it on one file.
bbs_add_test(lzhpack_faults_test SOURCES lzhpack_faults_test.cpp LIBS lzh PROGRAMS lzhpack_program tamberix_program)
# Termination signals at many moments of long runs.
bbs_add_test(lzhpack_signals_test SOURCES lzhpack_signals_test.cpp LIBS lzh PROGRAMS lzhpack_program)
