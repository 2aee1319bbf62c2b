/* lzh_api.h - the one mark of what the shared library exports.
 *
 * The library is built with every name hidden; LZH_API gives the public interface of
 * lzh/lzh.h and lzh/lzh_c.h default visibility, and nothing else gets it. The library's
 * build defines it, for its own objects, where the compiler and the target have symbol
 * visibility. For the static library and for a consumer it is empty and changes
 * nothing. C99 and C++ alike. */
#ifndef LZH_API_H
#define LZH_API_H

#ifndef LZH_API
#define LZH_API
#endif

#endif
