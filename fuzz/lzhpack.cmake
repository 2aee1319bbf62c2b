# The codec's decoder on arbitrary bytes, and compress-then-expand round trips.
bbs_add_fuzz_target(lzh_decode SOURCES lzh_decode_fuzz.cpp LIBS lzh)
bbs_add_fuzz_target(lzh_roundtrip SOURCES lzh_roundtrip_fuzz.cpp LIBS lzh)
# The small encoder: round trips, and never larger than the exact encoder's file.
bbs_add_fuzz_target(lzh_small SOURCES lzh_small_fuzz.cpp LIBS lzh)
# The C interface with output buffers of every capacity.
bbs_add_fuzz_target(lzh_c SOURCES lzh_c_fuzz.cpp LIBS lzh)
