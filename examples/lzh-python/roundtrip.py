#!/usr/bin/env python3
"""A Python tool of another BBS that uses the installed module lzh: compresses a message
with the CRC word, expands it, and shows what a damaged file gives. Exit 0 when every
result is the expected one."""

import sys

import lzh

message = (b"SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC\r\n"
           b"Hello, please send the lists.\r\n"
           b"Hello, please send the lists again.\r\n"
           b"/EX\r\n")

packed = lzh.compress(message, crc=True)
if lzh.expand(packed, crc=True) != message:
    sys.exit("the text did not come back")
print(f"lzh {lzh.version()}: {len(message)} bytes compressed to {len(packed)} and expanded back")

damaged = bytearray(packed)
damaged[-1] ^= 0x01  # one bit of the code changed: the CRC word tells
try:
    lzh.expand(bytes(damaged), crc=True)
    sys.exit("a damaged file expanded as if whole")
except lzh.Error as error:
    print(f"a file with one bit changed: {error.status}")
    if error.status != "crc_mismatch":
        sys.exit(1)
