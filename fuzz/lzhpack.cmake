# The codec's decoder on arbitrary bytes, and compress-then-expand round trips.
bbs_add_fuzz_target(lzh_decode SOURCES lzh_decode_fuzz.cpp LIBS lzh)
bbs_add_fuzz_target(lzh_roundtrip SOURCES lzh_roundtrip_fuzz.cpp LIBS lzh)
# The small encoder: round trips, and never larger than the exact encoder's file.
bbs_add_fuzz_target(lzh_small SOURCES lzh_small_fuzz.cpp LIBS lzh)
# The C interface with output buffers of every capacity.
bbs_add_fuzz_target(lzh_c SOURCES lzh_c_fuzz.cpp LIBS lzh)
# Differential: expand, the exact encoder and the small one against the transcription.
bbs_add_fuzz_target(lzh_expand_diff SOURCES lzh_expand_diff_fuzz.cpp LIBS lzh lzh_reference)
bbs_add_fuzz_target(lzh_compress_diff SOURCES lzh_compress_diff_fuzz.cpp LIBS lzh lzh_reference)
bbs_add_fuzz_target(lzh_small_diff SOURCES lzh_small_diff_fuzz.cpp LIBS lzh lzh_reference)
