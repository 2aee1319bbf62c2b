bbs_add_test(platform_test SOURCES platform_test.cpp LIBS platform)
bbs_add_test(platform_lookup_test SOURCES platform_lookup_test.cpp LIBS platform)
bbs_add_test(platform_locked_append_test
             SOURCES platform_locked_append_test.cpp support/host_faults.cpp LIBS platform_seam)
bbs_add_test(platform_message_replace_test
             SOURCES platform_message_replace_test.cpp support/host_faults.cpp
             LIBS platform_seam pathline_core)
