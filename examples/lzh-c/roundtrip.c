/* roundtrip.c - a C program of another BBS that uses the installed codec library:
 * compresses a message with the CRC word, reads back the stored length, expands it, and
 * shows what a damaged file gives. Exit 0 when every result is the expected one. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <lzh/lzh_c.h>

int main(void) {
  static const char message[] =
      "SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC\r\n"
      "Hello, please send the lists.\r\n"
      "Hello, please send the lists again.\r\n"
      "/EX\r\n";
  const size_t text_size = sizeof message - 1;
  const size_t bound = lzh_compress_bound(text_size, LZH_CRC);
  unsigned char *packed = malloc(bound);
  unsigned char *text = malloc(text_size);
  size_t packed_size = 0, expanded = 0, used = 0;
  uint32_t stored = 0;
  lzh_status status;
  if (packed == NULL || text == NULL) return 1;

  status = lzh_compress(message, text_size, packed, bound, &packed_size, LZH_CRC);
  if (status != LZH_OK) {
    fprintf(stderr, "compress: %s\n", lzh_status_name(status));
    return 1;
  }
  if (lzh_expanded_size(packed, packed_size, LZH_CRC, &stored) != LZH_OK || stored != text_size) return 1;
  status = lzh_expand(packed, packed_size, text, text_size, &expanded, &used, LZH_CRC);
  if (status != LZH_OK || expanded != text_size || used != packed_size || memcmp(text, message, text_size) != 0) {
    fprintf(stderr, "expand: %s\n", lzh_status_name(status));
    return 1;
  }
  printf("liblzh %s: %lu bytes compressed to %lu and expanded back\n", lzh_version(),
         (unsigned long)text_size, (unsigned long)packed_size);

  packed[packed_size - 1] ^= 0x01; /* one bit of the code changed: the CRC word tells */
  status = lzh_expand(packed, packed_size, text, text_size, &expanded, &used, LZH_CRC);
  printf("a file with one bit changed: %s\n", lzh_status_name(status));
  free(packed);
  free(text);
  return status == LZH_CRC_MISMATCH ? 0 : 1;
}
