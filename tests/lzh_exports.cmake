# lzh_exports.cmake - run by CTest: the shared library exports the public interface and
# nothing else. Every name liblzh.so.1 defines (nm -D, demangled) must be an lzh_
# function of lzh/lzh_c.h or a name lzh/lzh.h declares; each of those must be there.
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE listing RESULTS_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(allowed
  "^lzh_(compress_bound|compress|expand|expanded_size|status_name|version)$"
  "^lzh::(new_session|encode_stream|decode_stream|skip_lines|expanded_size|compress|expand)\\("
  "^lzh::SessionDeleter::operator\\(\\)"
  "^typeinfo (name )?for lzh::Byte(Source|Sink)$"
  "^vtable for lzh::Byte(Source|Sink)$"
  "^LZH_1$")
set(required lzh_compress_bound lzh_compress lzh_expand lzh_expanded_size lzh_status_name lzh_version
             "lzh::new_session(unsigned int)" "lzh::encode_stream(" "lzh::decode_stream(" "lzh::compress("
             "lzh::expand(" "lzh::skip_lines(" "lzh::expanded_size(" "lzh::SessionDeleter::operator()")
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  # "address type name@@version"
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
    string(REGEX REPLACE "@@?LZH_1$" "" name "${CMAKE_MATCH_1}")
    set(ok FALSE)
    foreach(pattern IN LISTS allowed)
      if(name MATCHES "${pattern}")
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      message(SEND_ERROR "exported but not public: ${name}")
    endif()
    list(APPEND names "${name}")
  endif()
endforeach()
foreach(want IN LISTS required)
  set(found FALSE)
  foreach(name IN LISTS names)
    string(FIND "${name}" "${want}" at)
    if(at EQUAL 0)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(SEND_ERROR "not exported: ${want}")
  endif()
endforeach()
list(LENGTH names count)
message(STATUS "${count} names exported, all public")
