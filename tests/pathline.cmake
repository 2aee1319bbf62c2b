bbs_add_test(path_text_test SOURCES path_text_test.cpp LIBS pathline)
bbs_add_test(pathline_test SOURCES pathline_test.cpp LIBS pathline PROGRAMS pathline_program)
bbs_add_test(pathline_faults_test SOURCES pathline_faults_test.cpp PROGRAMS pathline_program)
