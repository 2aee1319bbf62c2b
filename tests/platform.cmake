bbs_add_test(platform_test SOURCES platform_test.cpp LIBS platform)
bbs_add_test(platform_lookup_test SOURCES platform_lookup_test.cpp LIBS platform)
