# require-shlibdeps.cmake - run by CPack before it builds a Debian package. Without
# dpkg-shlibdeps CPack only warns and writes a package with no Depends, which installs
# and then fails to start on a machine that lacks a library: stop instead. Looked up on
# PATH only, as the package build runs it.
find_program(shlibdeps dpkg-shlibdeps NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
if(NOT shlibdeps)
  message(FATAL_ERROR "dpkg-shlibdeps is missing (Debian package dpkg-dev): without it the "
                      "package would have no Depends. Install it: apt-get install dpkg-dev")
endif()
