# project_rules.cmake - what every target of this project asks of the build.
#
# Warnings are set per target, not for the whole directory tree, so that code built from
# outside (GoogleTest's sources in a cross build) and programs that use the installed
# codec library get none of them.

# bbs_strict_warnings(TARGET): -Wall -Wextra, and -Werror under BBS_WERROR.
function(bbs_strict_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${BBS_WERROR}>:-Werror>)
  endif()
endfunction()

# bbs_install_program(TARGET): the program into bin/, as part of the programs' package.
function(bbs_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endfunction()
