/* lzh_c.h - the LZSS-Huffman codec of lzhpack, for C and every language that calls C.
 *
 * C99; usable from C++ as it is. The compressed file is what BBSes forward, so every bit
 * of it is fixed: an optional CRC-16 word (little-endian), the text's length as 32 bits
 * little-endian, then the code (LZSS over a 2048-byte window with a 60-byte look-ahead,
 * coded with an adaptive Huffman code). Nothing in the file says whether the CRC word is
 * there: writer and reader must pass the same LZH_CRC flag.
 *
 * Every function works on the caller's buffers alone: it allocates what it needs for the
 * call (about 500 KiB to compress on one thread, less to expand) and frees it before it
 * returns, keeps nothing between calls, and never throws, prints or exits. So every
 * function may be called from several threads at once, each on buffers of its own. The
 * library owns none of the caller's memory; the strings it returns are constants.
 *
 * What the CRC word catches, and what not: it is a CRC-16 over the length field and the
 * code as the reader takes them. With it a single changed bit is always caught
 * (LZH_CRC_MISMATCH, or LZH_DAMAGED when the code then runs out), and a file damaged at
 * random passes about once in 65536. Without it nothing in the file is redundant: more
 * than half of all single-bit errors still expand to LZH_OK, and to a wrong text (60 % of
 * the bits of a 5 KB message's file, 79 % of a 500-byte one's); the rest give LZH_DAMAGED
 * only when the code runs out before the text is whole. It guards the file, not the text:
 * a text that was wrong before it was compressed comes back just as wrong. */
#ifndef LZH_C_H
#define LZH_C_H

#include <stddef.h>
#include <stdint.h>

#include "lzh/lzh_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum lzh_status {
  LZH_OK = 0,           /* done */
  LZH_DAMAGED,          /* the stream ends before its CRC word, length field or code is whole */
  LZH_CRC_MISMATCH,     /* expanded whole, but the CRC word does not match (LZH_CRC) */
  LZH_OUTPUT_TOO_SMALL, /* the output does not fit in out_capacity */
  LZH_TOO_LARGE,        /* a text of 2^32 bytes or more: the length field cannot hold it */
  LZH_NO_MEMORY,        /* the memory for the call could not be had */
  LZH_BAD_ARGUMENT      /* a null pointer where bytes or a result were due, or an unknown flag */
} lzh_status;

/* Flags; or them together. Any other bit set is LZH_BAD_ARGUMENT. */
#define LZH_CRC 0x1u   /* the file begins with the CRC-16 word (compress and expand) */
#define LZH_SMALL 0x2u /* compress with the smaller encoder (see lzh_compress) */
/* Compress with the exact encoder's match finding spread over n threads (1 to 255; above
 * 64, 64 are used). Without it, or with 0 or 1, the calling thread does all the work. */
#define LZH_THREADS(n) (((unsigned)(n) & 0xFFu) << 8)

/* The most bytes lzh_compress can write for a text of text_size bytes with these flags
 * (only LZH_CRC changes it): a proven worst case, for any text and any encoder, about 2.7
 * times the text (the longest code of the adaptive Huffman tree is 21 bits). Real text
 * takes about half its size, random bytes about 1.13 times. 0 for a text of 2^32 bytes or
 * more, which cannot be compressed; SIZE_MAX where size_t cannot hold the bound. */
LZH_API size_t lzh_compress_bound(size_t text_size, unsigned flags);

/* Compresses text_size bytes at text into out, which holds out_capacity bytes, and sets
 * *out_size to the file's length. With no flags (or with LZH_CRC alone) the file is the
 * exact encoder's, bit for bit the file that lzhpack E writes; the thread count never
 * changes a bit of it. With LZH_SMALL the smaller encoder chooses what to send, at several
 * times the CPU time; its file is never larger and every decoder reads it.
 * LZH_OUTPUT_TOO_SMALL when the file does not fit: nothing is written past out_capacity,
 * and what lies below it is undefined. A capacity of lzh_compress_bound() always fits.
 * LZH_TOO_LARGE when text_size is 2^32 or more. text may be null when text_size is 0.
 * On any status but LZH_OK, *out_size is 0. */
LZH_API lzh_status lzh_compress(const void *text, size_t text_size, void *out, size_t out_capacity,
                                size_t *out_size, unsigned flags);

/* Expands the compressed stream that starts at in (in_size bytes are there) into out,
 * which holds out_capacity bytes. Sets *out_size to the text's length and, when in_used is
 * not null, *in_used to the stream's length, so a stream that follows it can be expanded
 * from in + *in_used. Only LZH_CRC is a flag here. With LZH_CRC, bytes behind the stream
 * fail the check (the reader takes one byte past the code into the CRC): streams back to
 * back work without the CRC word only.
 * LZH_DAMAGED when the stream ends before its CRC word, length field or code is whole
 * (at once when the length field asks for more than 480 bytes per byte of code, which no
 * code can give). LZH_OUTPUT_TOO_SMALL when the text does not fit: at once when the
 * length field asks for more than out_capacity (see lzh_expanded_size), else as soon as
 * a crafted stream's last match runs past it; nothing is written past out_capacity. LZH_CRC_MISMATCH when the text
 * was expanded whole but does not match its CRC word: out and *out_size then hold that
 * text, for the caller to judge; on other failures *out_size and *in_used are 0. */
LZH_API lzh_status lzh_expand(const void *in, size_t in_size, void *out, size_t out_capacity,
                              size_t *out_size, size_t *in_used, unsigned flags);

/* Reads the length field: sets *text_size to the length of the text the stream stands
 * for. A stream an encoder wrote expands to exactly that many bytes; a crafted one may give
 * up to 59 more (its last match is written whole), which lzh_expand then reports as
 * LZH_OUTPUT_TOO_SMALL for a capacity of *text_size. LZH_DAMAGED when in_size is too short
 * for the CRC word (with LZH_CRC) and the length field. Nothing else is checked. */
LZH_API lzh_status lzh_expanded_size(const void *in, size_t in_size, unsigned flags, uint32_t *text_size);

/* The status's name, such as "ok" or "output_too_small"; "unknown" for a value that is no
 * lzh_status. A constant string: never freed, valid for the life of the program. */
LZH_API const char *lzh_status_name(lzh_status status);

/* The library's version, "major.minor.patch": a constant string. */
LZH_API const char *lzh_version(void);

#ifdef __cplusplus
}
#endif

#endif
