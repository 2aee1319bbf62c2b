"""The LZSS-Huffman codec of lzhpack: compress and expand messages in memory.

A thin layer over the C interface of liblzh.so.1 (lzh/lzh_c.h), through ctypes alone.
The files are those lzhpack writes and reads, bit for bit: an optional CRC-16 word, the
text's length, the code. Nothing in a file says whether it carries the CRC word, so
compress and expand must be given the same crc.
"""

import ctypes

from lzh._library import load as _load

__all__ = ["compress", "expand", "Error", "version"]

_CRC = 0x1
_SMALL = 0x2
_OUTPUT_TOO_SMALL = 3
_TOO_LARGE = 4

_lib = _load()
_size_p = ctypes.POINTER(ctypes.c_size_t)
_lib.lzh_compress_bound.argtypes = [ctypes.c_size_t, ctypes.c_uint]
_lib.lzh_compress_bound.restype = ctypes.c_size_t
_lib.lzh_compress.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
                              _size_p, ctypes.c_uint]
_lib.lzh_compress.restype = ctypes.c_int
_lib.lzh_expand.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
                            _size_p, _size_p, ctypes.c_uint]
_lib.lzh_expand.restype = ctypes.c_int
_lib.lzh_expanded_size.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint,
                                   ctypes.POINTER(ctypes.c_uint32)]
_lib.lzh_expanded_size.restype = ctypes.c_int
_lib.lzh_status_name.argtypes = [ctypes.c_int]
_lib.lzh_status_name.restype = ctypes.c_char_p
_lib.lzh_version.argtypes = []
_lib.lzh_version.restype = ctypes.c_char_p

# A crafted file's last match may run up to this many bytes past its length field.
_MATCH_SLACK = 59


class Error(Exception):
    """A call of the codec failed; `status` is its name, such as "damaged" or "crc_mismatch"."""

    def __init__(self, status):
        self.status = _lib.lzh_status_name(status).decode("ascii")
        super().__init__(self.status)


def version():
    """The library's version, "major.minor.patch"."""
    return _lib.lzh_version().decode("ascii")


def compress(data, crc=False, small=False):
    """Compresses bytes (or any buffer) into a whole compressed file.

    crc: the file begins with the CRC-16 word. small: the smaller encoder (the same
    format, never a larger file, several times the CPU time); otherwise the exact
    encoder, whose file is bit for bit the one lzhpack E writes. Raises Error
    ("too_large") for a text of 4 GiB or more.
    """
    data = bytes(data)
    flags = (_CRC if crc else 0) | (_SMALL if small else 0)
    room = _lib.lzh_compress_bound(len(data), flags)
    if room == 0:
        raise Error(_TOO_LARGE)
    out = ctypes.create_string_buffer(room)
    size = ctypes.c_size_t()
    status = _lib.lzh_compress(data, len(data), out, room, ctypes.byref(size), flags)
    if status != 0:
        raise Error(status)
    return out.raw[:size.value]


def expand(data, crc=False):
    """Expands a whole compressed file back to its text.

    Raises Error: "damaged" when the file ends before its CRC word, length field or code
    is complete; "crc_mismatch" when crc is set and the text does not match the CRC word.
    Without crc nothing is checked: a damaged file may expand to a wrong text.
    """
    data = bytes(data)
    flags = _CRC if crc else 0
    length = ctypes.c_uint32()
    status = _lib.lzh_expanded_size(data, len(data), flags, ctypes.byref(length))
    if status != 0:
        raise Error(status)
    room = length.value
    while True:
        out = ctypes.create_string_buffer(max(room, 1))
        size = ctypes.c_size_t()
        status = _lib.lzh_expand(data, len(data), out, room, ctypes.byref(size), None, flags)
        if status == _OUTPUT_TOO_SMALL and room == length.value:
            room += _MATCH_SLACK  # a crafted file's last match ran past the length
            continue
        if status != 0:
            raise Error(status)
        return out.raw[:size.value]
