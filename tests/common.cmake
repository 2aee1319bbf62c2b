bbs_add_test(message_header_test SOURCES message_header_test.cpp LIBS common)
