# The shared test helpers themselves, run against a small probe program.
add_executable(support_probe support_probe.cpp)
bbs_strict_warnings(support_probe)
bbs_add_test(support_test SOURCES support_test.cpp PROGRAMS support_probe)
