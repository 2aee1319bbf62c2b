// constants.h - the fixed sizes of the LZSS-Huffman format, shared by every part of the codec.
#pragma once

#include <cstdint>

namespace lzh {

// Sliding window: positions 0 to 2047, differences taken modulo 2048.
inline constexpr int WINDOW_SIZE = 2048;
// Longest match, and the number of bytes one dictionary string stands for.
inline constexpr int LOOKAHEAD_SIZE = 60;
// Matches this long or shorter are never sent: a literal is cheaper.
inline constexpr int MATCH_THRESHOLD = 2;
// The empty link of the dictionary trees.
inline constexpr int NIL = WINDOW_SIZE;
// Where coding starts in the ring; the positions before it hold spaces on both sides.
inline constexpr int START_POS = WINDOW_SIZE - LOOKAHEAD_SIZE;
inline constexpr int WINDOW_MASK = WINDOW_SIZE - 1;

// Symbols 0 to 255 are literal bytes, 256 to 313 match lengths 3 to 60.
inline constexpr int SYMBOL_COUNT = 256 - MATCH_THRESHOLD + LOOKAHEAD_SIZE;
inline constexpr int TREE_SIZE = 2 * SYMBOL_COUNT - 1;
inline constexpr int ROOT_NODE = TREE_SIZE - 1;
// Root weight at which the code tree is rebuilt with halved weights.
inline constexpr unsigned FREQ_LIMIT = 0x8000;

static_assert(SYMBOL_COUNT == 314 && TREE_SIZE == 627 && ROOT_NODE == 626);

// A length symbol for a match length, and back.
constexpr int length_symbol(int length) { return length + 255 - MATCH_THRESHOLD; }
constexpr int symbol_length(int symbol) { return symbol - 255 + MATCH_THRESHOLD; }

}  // namespace lzh
