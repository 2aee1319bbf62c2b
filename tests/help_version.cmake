# --help and --version of every program, and the same words as ordinary arguments.
bbs_add_test(help_version_test SOURCES help_version_test.cpp
             PROGRAMS tamberix_program pathline_program lzhpack_program)
target_compile_definitions(help_version_test PRIVATE BBS_TOOLS_VERSION="${PROJECT_VERSION}")
