/* lzh_api.h - the one mark of what the shared library exports.
 *
 * The library is built with every name hidden; LZH_API gives the public interface of
 * lzh/lzh.h and lzh/lzh_c.h default visibility, and nothing else gets it. For the static
 * library and for a consumer it changes nothing. Windows builds are static only, and
 * there it is empty. C99 and C++ alike. */
#ifndef LZH_API_H
#define LZH_API_H

#if (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define LZH_API __attribute__((visibility("default")))
#else
#define LZH_API
#endif

#endif
