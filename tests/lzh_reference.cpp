// lzh_reference.cpp - the format step by step: byte-wise CRC, 16-bit bit buffers,
// byte-by-byte string comparison, one byte per stream call.
#include "tests/lzh_reference.h"

#include <array>
#include <cstring>
#include <memory>

namespace lzh_reference {

namespace {

// N is a power of two, so & (N - 1) wraps a window index. NIL is the first index past the window,
// and the link arrays have a slot for it, so tree code may write parent[NIL] without a test.
constexpr int N = 2048, F = 60, THRESHOLD = 2, NIL = N;
// 256 - 2 + 60 gives 314 symbols: 0 to 255 are literal bytes, 256 to 313 the match lengths 3 to
// 60. A binary tree with 314 leaves has T = 627 nodes, the root R = 626 being last.
constexpr int SYMBOLS = 256 - THRESHOLD + F, T = SYMBOLS * 2 - 1, R = T - 1;
constexpr unsigned LIMIT = 0x8000;

std::uint16_t crc_step(std::uint16_t crc, std::uint8_t byte) {
  // Bit by bit, without a table.
  crc ^= static_cast<std::uint16_t>(byte << 8);
  // Highest bit first. For crc 0 and byte 0x01, seven shifts bring the bit to 0x8000 and the
  // eighth turns it into 0x1021.
  for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  return crc;
}

// Code lengths for the upper six bits of a position, 3 to 8 bits. Left-aligned in a byte, the 64
// codes cover 32 + 48 + 64 + 48 + 48 + 16 = 256 values, so no byte is left without a code.
std::array<std::uint8_t, 64> position_lengths() {
  std::array<std::uint8_t, 64> len{};
  const int counts[6] = {1, 3, 8, 12, 24, 16};
  int h = 0;
  for (int row = 0; row < 6; ++row)
    for (int k = 0; k < counts[row]; ++k) len[h++] = static_cast<std::uint8_t>(3 + row);
  return len;
}

// The state of one run in either direction. Both entry points make a fresh Codec, because the bit
// buffers, CRC and input position are not reset anywhere.
struct Codec {
  // Streams.
  std::span<const std::uint8_t> input;
  std::size_t in_pos = 0;
  std::vector<std::uint8_t> output;
  std::uint16_t crc = 0;

  // Model.
  std::uint16_t freq[T + 1]{};
  std::int16_t kid[T]{};
  // Two maps in one array: below T the parent of a node, from T on the leaf that holds symbol
  // (index - T).
  std::int16_t up[T + SYMBOLS]{};
  std::uint16_t out_bits = 0, in_bits = 0;
  std::uint8_t out_count = 0, in_count = 0;
  std::uint16_t fake_bits = 0;
  bool used_fake = false;

  // Dictionary.
  std::uint8_t text_buf[N + F - 1]{};
  // right[N + 1 + b] is the root of the search tree for strings that start with byte b. parent[p]
  // == NIL means p is in no tree.
  int left[N + 1]{}, right[N + 257]{}, parent[N + 1]{};
  int match_length = 0;
  unsigned match_position = 0;

  std::array<std::uint8_t, 64> p_len = position_lengths();
  std::array<std::uint8_t, 64> p_code{};
  std::array<std::uint8_t, 256> d_high{}, d_len{};

  Codec() {
    // Codes are kept left-aligned and each starts where the last one's range ends: code 0 has 3
    // bits and takes 0x00 to 0x1F, so code 1 is 0x20.
    unsigned code = 0;
    for (int h = 0; h < 64; ++h) {
      p_code[h] = static_cast<std::uint8_t>(code);
      code += 1u << (8 - p_len[h]);
    }
    for (int b = 0; b < 256; ++b)
      for (int h = 0; h < 64; ++h)
        if ((b >> (8 - p_len[h])) == (p_code[h] >> (8 - p_len[h]))) {
          d_high[b] = static_cast<std::uint8_t>(h);
          d_len[b] = p_len[h];
        }
  }

  int getc_raw() { return in_pos < input.size() ? input[in_pos++] : -1; }
  int crc_getc() {
    int c = getc_raw();
    if (c >= 0) crc = crc_step(crc, static_cast<std::uint8_t>(c));
    return c;
  }
  void crc_putc(int c) {
    crc = crc_step(crc, static_cast<std::uint8_t>(c));
    output.push_back(static_cast<std::uint8_t>(c));
  }

  void start_model() {
    for (int i = 0; i < SYMBOLS; ++i) {
      freq[i] = 1;
      kid[i] = static_cast<std::int16_t>(i + T);
      up[i + T] = static_cast<std::int16_t>(i);
    }
    // Each new node joins the next two in order, which puts siblings side by side: kid holds only
    // the first, and adding a bit selects between them.
    int i = 0, j = SYMBOLS;
    while (j <= R) {
      freq[j] = static_cast<std::uint16_t>(freq[i] + freq[i + 1]);
      kid[j] = static_cast<std::int16_t>(i);
      up[i] = up[i + 1] = static_cast<std::int16_t>(j);
      i += 2;
      j++;
    }
    // The sentinel outweighs any node and stops the scan in update at the root. A parent of 0 for
    // the root ends the climb.
    freq[T] = 0xffff;
    up[R] = 0;
  }

  void rebuild() {
    int j = 0;
    // Gathers the leaves at the front in their old order. Rounding up keeps a weight of 1 from
    // becoming 0.
    for (int i = 0; i < T; i++)
      if (kid[i] >= T) {
        freq[j] = static_cast<std::uint16_t>((freq[i] + 1) / 2);
        kid[j] = kid[i];
        j++;
      }
    for (int i = 0, jj = SYMBOLS; jj < T; i += 2, jj++) {
      int k = i + 1;
      unsigned f = freq[jj] = static_cast<std::uint16_t>(freq[i] + freq[k]);
      // The new node goes after all nodes that weigh no more, ties included. The scan ends at the
      // node's own children at the latest, as neither outweighs their sum.
      for (k = jj - 1; f < freq[k]; k--) {}
      k++;
      for (int m = jj; m > k; --m) {  // one entry at a time, top first
        freq[m] = freq[m - 1];
        kid[m] = kid[m - 1];
      }
      freq[k] = static_cast<std::uint16_t>(f);
      kid[k] = static_cast<std::int16_t>(i);
    }
    for (int i = 0; i < T; i++) {
      int k = kid[i];
      if (k >= T) up[k] = static_cast<std::int16_t>(i);
      else up[k] = up[k + 1] = static_cast<std::int16_t>(i);
    }
  }

  void update(int c) {
    // This must come before the leaf is looked up, since a rebuild moves leaves. The root starts
    // at 314 and gains 1 per update, so it reaches 0x8000 after 32454 updates and the next one
    // rebuilds.
    if (freq[R] == LIMIT) rebuild();
    c = up[c + T];
    do {
      unsigned k = ++freq[c];
      int l = c + 1;
      // Weights must stay in ascending order. A node that outgrows its neighbour changes places
      // with the last node lighter than its new weight: in the first update of symbol 0, node 0
      // rises to 2 and swaps with node 313.
      if (k > freq[l]) {
        while (k > freq[++l]) {}
        l--;
        freq[c] = freq[l];
        freq[l] = static_cast<std::uint16_t>(k);
        int i = kid[c];
        up[i] = static_cast<std::int16_t>(l);
        // An inner node has two children to relink, a leaf just its one entry in the symbol half
        // of up.
        if (i < T) up[i + 1] = static_cast<std::int16_t>(l);
        int j = kid[l];
        kid[l] = static_cast<std::int16_t>(i);
        up[j] = static_cast<std::int16_t>(c);
        if (j < T) up[j + 1] = static_cast<std::int16_t>(c);
        kid[c] = static_cast<std::int16_t>(j);
        c = l;
      }
    } while ((c = up[c]) != 0);
  }

  // Appends the top l bits of c, at most 16; the bits below them must be zero. Fewer than 8 bits
  // wait between calls.
  void put_code(int l, std::uint16_t c) {
    out_bits = static_cast<std::uint16_t>(out_bits | (c >> out_count));
    if ((out_count = static_cast<std::uint8_t>(out_count + l)) >= 8) {
      crc_putc(out_bits >> 8);
      if ((out_count = static_cast<std::uint8_t>(out_count - 8)) >= 8) {
        crc_putc(out_bits & 0xFF);
        out_count = static_cast<std::uint8_t>(out_count - 8);
        // Part of c fell off the end of the 16-bit buffer, so the rest is taken from c again: with
        // 7 bits waiting and l = 16, two bytes go out and c << 9 keeps the last 7.
        out_bits = static_cast<std::uint16_t>(c << (l - out_count));
      } else {
        out_bits = static_cast<std::uint16_t>(out_bits << 8);
      }
    }
  }

  void encode_char(int c) {
    // Bits gathered leaf first; sent root first, in pieces of at most 16.
    int bits[64];
    int len = 0;
    for (int k = up[c + T]; k != R; k = up[k]) bits[len++] = k & 1;
    int sent = 0;
    while (sent < len) {
      const int piece = len - sent > 16 ? 16 : len - sent;
      std::uint16_t code = 0;
      for (int b = 0; b < piece; ++b)
        if (bits[len - 1 - sent - b]) code = static_cast<std::uint16_t>(code | (0x8000 >> b));
      put_code(piece, code);
      sent += piece;
    }
    // The model changes only after the code is sent, because decode_char also updates after it has
    // read the symbol.
    update(c);
  }

  // The upper six bits go through the table, the lower six as they are. Position 1987 is 31 * 64 +
  // 3: 1100111 then 000011, which packs to 0xCE 0x18.
  void encode_position(unsigned c) {
    unsigned i = c >> 6;
    put_code(p_len[i], static_cast<std::uint16_t>(p_code[i] << 8));
    put_code(6, static_cast<std::uint16_t>((c & 0x3f) << 10));
  }

  void encode_end() {
    if (out_count) crc_putc(out_bits >> 8);
  }

  // Tops up until more than 8 bits wait, so a byte may be read, and folded into the CRC, before
  // its bits are needed. Past the end come zero bits, marked in fake_bits and left out of the CRC.
  void refill() {
    while (in_count <= 8) {
      int i = crc_getc();
      std::uint16_t fake = 0;
      if (i < 0) {
        i = 0;
        fake = 0xFF;
      }
      in_bits = static_cast<std::uint16_t>(in_bits | (i << (8 - in_count)));
      fake_bits = static_cast<std::uint16_t>(fake_bits | (fake << (8 - in_count)));
      in_count = static_cast<std::uint8_t>(in_count + 8);
    }
  }
  int get_bit() {
    refill();
    int i = in_bits >> 15;
    // Only a made-up bit that is really consumed counts; reading ahead past the end is normal for
    // a complete stream.
    if (fake_bits & 0x8000) used_fake = true;
    in_bits = static_cast<std::uint16_t>(in_bits << 1);
    fake_bits = static_cast<std::uint16_t>(fake_bits << 1);
    in_count--;
    return i;
  }
  int get_byte() {
    refill();
    int i = in_bits >> 8;
    if (fake_bits & 0xFF00) used_fake = true;
    in_bits = static_cast<std::uint16_t>(in_bits << 8);
    fake_bits = static_cast<std::uint16_t>(fake_bits << 8);
    in_count = static_cast<std::uint8_t>(in_count - 8);
    return i;
  }
  int decode_char() {
    int c = kid[R];
    while (c < T) c = kid[c + get_bit()];
    c -= T;
    update(c);
    return c;
  }
  unsigned decode_position() {
    unsigned i = static_cast<unsigned>(get_byte());
    unsigned c = static_cast<unsigned>(d_high[i]) << 6;
    // The byte read holds a code of n bits and 8 - n of the six low bits, so n - 2 are still to
    // come. For 0xCE n is 7, and five more bits 00011 give 31 * 64 + 3 = 1987.
    int j = d_len[i] - 2;
    while (j--) i = ((i << 1) + static_cast<unsigned>(get_bit())) & 0xFFFF;
    return c | (i & 0x3f);
  }

  void empty_trees() {
    for (int i = N + 1; i <= N + 256; i++) right[i] = NIL;
    for (int i = 0; i < N; i++) parent[i] = NIL;
  }
  // Adds the string at r to its tree and leaves the longest match met on the way down in
  // match_length and match_position. Callers must use those before the next insert.
  void insert(int r) {
    int cmp = 1;
    const std::uint8_t* key = &text_buf[r];
    int p = N + 1 + key[0];
    right[r] = left[r] = NIL;
    match_length = 0;
    int i = 0;
    for (;;) {
      if (cmp >= 0) {
        if (right[p] != NIL) p = right[p];
        else { right[p] = r; parent[r] = p; return; }
      } else {
        if (left[p] != NIL) p = left[p];
        else { left[p] = r; parent[r] = p; return; }
      }
      for (i = 1; i < F; i++)
        if ((cmp = key[i] - text_buf[p + i]) != 0) break;
      if (i > THRESHOLD) {
        // Distance back minus one, across the wrap: r = 5 and p = 2040 give 13 - 1 = 12. Among
        // equal lengths the nearest wins.
        unsigned c = ((static_cast<unsigned>(r - p)) & (N - 1)) - 1;
        if (i > match_length) {
          match_position = c;
          if ((match_length = i) >= F) break;
        } else if (i == match_length && c < match_position) {
          match_position = c;
        }
      }
    }
    // All F bytes were equal, so r takes over p's place and links. Clearing parent[p] makes a
    // later remove(p) do nothing.
    parent[r] = parent[p];
    left[r] = left[p];
    right[r] = right[p];
    parent[left[p]] = r;
    parent[right[p]] = r;
    if (right[parent[p]] == p) right[parent[p]] = r;
    else left[parent[p]] = r;
    parent[p] = NIL;
  }
  void remove(int p) {
    int q;
    if (parent[p] == NIL) return;
    if (right[p] == NIL) q = left[p];
    else if (left[p] == NIL) q = right[p];
    else {
      // With two children, p is replaced by the greatest node of its left subtree, which keeps the
      // order. That node is first unhooked, unless it is the left child itself.
      q = left[p];
      if (right[q] != NIL) {
        do { q = right[q]; } while (right[q] != NIL);
        right[parent[q]] = left[q];
        parent[left[q]] = parent[q];
        left[q] = left[p];
        parent[left[p]] = q;
      }
      right[q] = right[p];
      parent[right[p]] = q;
    }
    parent[q] = parent[p];
    if (right[parent[p]] == p) right[parent[p]] = q;
    else left[parent[p]] = q;
    parent[p] = NIL;
  }
};

}  // namespace

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> text, bool crc_mode) {
  auto c = std::make_unique<Codec>();
  c->input = text;
  c->crc = 0;
  if (crc_mode) {
    c->output.push_back(0);
    c->output.push_back(0);
  }
  const auto text_size = static_cast<std::uint32_t>(text.size());
  // The CRC covers the length field and the compressed bytes, not the text; the two bytes reserved
  // for the CRC itself are also left out.
  for (int i = 0; i < 4; ++i) c->crc = crc_step(c->crc, static_cast<std::uint8_t>(text_size >> (8 * i)));
  for (int i = 0; i < 4; ++i) c->output.push_back(static_cast<std::uint8_t>(text_size >> (8 * i)));
  c->start_model();
  c->empty_trees();
  int s = 0, r = N - F;
  for (int i = 0; i < r; i++) c->text_buf[i] = ' ';
  int len = 0, ch = 0;
  for (len = 0; len < F && (ch = c->getc_raw()) != -1; len++) c->text_buf[r + len] = static_cast<std::uint8_t>(ch);
  // Strings starting in the spaces before the text are entered too, so the first bytes can already
  // match. insert(r) comes last because its match is the one coded first.
  for (int i = 1; i <= F; i++) c->insert(r - i);
  c->insert(r);
  do {
    // Bytes past the text's end are leftovers in the window, so a match may not run into them.
    if (c->match_length > len) c->match_length = len;
    if (c->match_length <= THRESHOLD) {
      c->match_length = 1;
      c->encode_char(c->text_buf[r]);
    } else {
      c->encode_char(255 - THRESHOLD + c->match_length);
      c->encode_position(c->match_position);
    }
    // Kept aside because each insert below overwrites match_length.
    int step = c->match_length;
    int i = 0;
    for (; i < step && (ch = c->getc_raw()) != -1; i++) {
      // The old string must leave its tree before its bytes change, since the tree is ordered by
      // them.
      c->remove(s);
      c->text_buf[s] = static_cast<std::uint8_t>(ch);
      if (s < F - 1) c->text_buf[s + N] = static_cast<std::uint8_t>(ch);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      c->insert(r);
    }
    // The input has ended: the window still slides for the rest of the match, but len shrinks, and
    // nothing is inserted once it is 0.
    while (i++ < step) {
      c->remove(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) c->insert(r);
    }
  } while (len > 0);
  c->encode_end();
  if (crc_mode) {
    c->output[0] = static_cast<std::uint8_t>(c->crc);
    c->output[1] = static_cast<std::uint8_t>(c->crc >> 8);
  }
  return c->output;
}

Expanded expand(std::span<const std::uint8_t> code, bool crc_mode) {
  auto c = std::make_unique<Codec>();
  c->input = code;
  Expanded result;
  unsigned stored = 0;
  if (crc_mode) {
    if (code.size() < 2) return {lzh::Status::damaged, {}};
    stored = code[0] | (code[1] << 8);
    c->in_pos = 2;
  }
  c->crc = 0;
  std::uint32_t text_size = 0;
  for (int i = 0; i < 4; ++i) {
    int b = c->crc_getc();
    if (b < 0) return {lzh::Status::damaged, {}};
    text_size |= static_cast<std::uint32_t>(b) << (8 * i);
  }
  if (text_size == 0) return result;
  c->start_model();
  for (int i = 0; i < N - F; i++) c->text_buf[i] = ' ';
  int r = N - F;
  std::uint64_t count = 0;
  // The size is tested between symbols only, so a last match is copied whole even if it passes
  // text_size.
  while (count < text_size) {
    int ch = c->decode_char();
    if (ch < 256) {
      if (c->used_fake) break;
      result.text.push_back(static_cast<std::uint8_t>(ch));
      c->text_buf[r++] = static_cast<std::uint8_t>(ch);
      r &= (N - 1);
      count++;
    } else {
      int i = (r - static_cast<int>(c->decode_position()) - 1) & (N - 1);
      if (c->used_fake) break;
      int j = ch - 255 + THRESHOLD;
      for (int k = 0; k < j; k++) {
        // One byte at a time, since a match may overlap its own output: position 0 repeats the
        // previous byte j times.
        std::uint8_t b = c->text_buf[(i + k) & (N - 1)];
        result.text.push_back(b);
        c->text_buf[r++] = b;
        r &= (N - 1);
        count++;
      }
    }
  }
  // Running out of input outranks a CRC mismatch; the text decoded up to then stays in the result.
  if (c->used_fake) result.status = lzh::Status::damaged;
  else if (crc_mode && c->crc != stored) result.status = lzh::Status::crc_mismatch;
  return result;
}

}  // namespace lzh_reference
