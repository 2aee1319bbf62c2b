// lzh.h - the LZSS-Huffman codec of lzhpack, as a library.
//
// The compressed file is what BBSes exchange, so every bit is fixed: an optional CRC-16
// word (little-endian), the text's length as 32 bits little-endian, then the code (LZSS
// over a 2048-byte window with a 60-byte look-ahead, coded with an adaptive Huffman
// code). Nothing in the file says whether the CRC word is there: writer and reader must
// agree on `crc_mode`.
//
// The codec does no file I/O: it reads from a ByteSource and writes to a ByteSink, in
// blocks, through buffers of its own. A Session holds all the state of one run (model,
// bit buffers, window, dictionary trees); every encode or decode starts it afresh, so one
// Session can code many buffers, one after another. Sessions are independent: one per
// thread. Nothing here prints, throws or calls exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "lzh/lzh_api.h"

namespace lzh {

// Where the codec reads bytes from.
class LZH_API ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes; returns how many. 0 means the end of the input (or a read error,
  // which the codec treats the same way).
  virtual std::size_t read(std::uint8_t* data, std::size_t n) = 0;
  // Goes back to the first byte this source gave (before any read: stays there); false
  // when it cannot. Only the small encoder calls it, to code a long text a second way.
  virtual bool restart() { return false; }
};

// Where the codec writes bytes to.
class LZH_API ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends n bytes; false when they were not all taken (a failed write).
  virtual bool write(const std::uint8_t* data, std::size_t n) = 0;
  // Overwrites the first n bytes of what this run wrote (the CRC word, written last);
  // false on failure. Only the encoder calls it, and only with crc_mode on.
  virtual bool rewrite_start(const std::uint8_t* data, std::size_t n) = 0;
  // Drops everything written since this sink was made, so that writing starts over;
  // false when it cannot. Only the small encoder calls it (see EncodeOptions).
  virtual bool restart() { return false; }
};

enum class Status {
  ok,                // done; for a decode, also when the length field is 0
  write_failed,      // the sink refused bytes
  damaged,           // the compressed data ends before its CRC word, length field or code is complete
  crc_mismatch,      // decoded whole, but the CRC word does not match (crc_mode on)
  too_large,         // the text is 2^32 bytes or longer: the length field cannot hold it
  no_memory,         // the memory for a session or for the output could not be had
  short_text,        // the source ended before the text_size bytes it was to give
  output_too_small,  // the text is longer than the output's cap (the vector expand)
};

class Session;
struct LZH_API SessionDeleter { void operator()(Session*) const noexcept; };
using SessionPtr = std::unique_ptr<Session, SessionDeleter>;

// Obtains the storage of one coding session (dictionary link arrays, window, model, and
// for `threads` above 1 the match finders of that many encoder threads). Returns null
// when the memory for one thread cannot be had; what more threads would need is obtained
// as far as memory allows, now or by the first encode that asks for them.
LZH_API SessionPtr new_session(unsigned threads) noexcept;
LZH_API SessionPtr new_session() noexcept;  // one thread

// Which encoder writes the code. Both write the same format, which every decoder reads.
//   exact: the format's own encoder, bit for bit (always the default): at each step the
//          longest match its dictionary meets, else a literal.
//   small: a smaller file for the same text, at several times the CPU time: it chooses
//          literals and matches by what they cost under the adaptive code as it stands,
//          over blocks of the text. It sends only what the exact encoder can send
//          (literals, lengths 3 to 60, distances the exact encoder's window reaches at
//          that point), and its file is never larger than the exact encoder's: the
//          encoder proves it from a bound as it goes, and when the bound cannot prove
//          it, it codes the text the exact way too and keeps the smaller file. For that
//          it codes a text of up to SMALL_IN_MEMORY bytes in memory; a longer text needs
//          a source and a sink that can restart(), and is otherwise coded the exact way.
//          Memory stays bounded at any length (about 2 MiB beyond the text in memory).
enum class Encoder { exact, small };
inline constexpr std::uint64_t SMALL_IN_MEMORY = 4u << 20;

struct EncodeOptions {
  Encoder encoder = Encoder::exact;
  // How many threads find the exact encoder's matches (the dictionary's work, about nine
  // tenths of the whole). 1 (or 0): the calling thread does everything. Above 1 (at most
  // 64 are used): that many threads find the matches while the calling thread reads the
  // text and writes the code. The output is the same, bit for bit, for every count. A thread
  // that cannot be started (or whose storage cannot be had) leaves its work to the
  // others; the encode never fails for it. All threads are joined before the call
  // returns, and nothing of them outlives it. The small encoder uses them only when it
  // codes a text the exact way.
  unsigned threads = 1;
};

// Compresses `text_size` bytes read from `text` into `out`: CRC word placeholder (when
// crc_mode), length field, code, and the real CRC word last (through rewrite_start).
// too_large, with nothing written, when text_size >= 2^32. At most text_size bytes are
// read; if `text` ends early, the file is written all the same, without the missing
// bytes (its length field still says text_size, so it is not a file to keep), and the
// result is short_text. write_failed as soon as the sink refuses a block; what was
// written stays. The source and the sink are called from the calling thread only.
LZH_API Status encode_stream(Session& session, ByteSource& text, std::uint64_t text_size,
                     ByteSink& out, bool crc_mode, const EncodeOptions& options = {});

// Expands a compressed stream from `code`, appending the text to `out`. The whole text
// is written before the CRC is compared, so on crc_mismatch (and on damaged) the caller
// decides what becomes of the output. A length field of 0 is ok at once: nothing is
// written and no CRC compared. damaged when the CRC word or the length field is cut
// short, or when the code ends before the text is out (decoding stops at the first
// symbol that would need bits past the end; the bytes read ahead past the last code
// byte are normal). A match may run past the length field's count: it is written whole.
//
// With `stream_size` given, it is set to the length of the stream (CRC word, length field
// and the code bytes the text used; for a length field of 0, the one symbol an encoder
// writes for the empty text when it is there), so a caller can find what follows it. Set
// on ok and crc_mismatch; with crc_mode on, bytes behind the stream fail the check, as
// the reader takes one byte past the code into the CRC.
LZH_API Status decode_stream(Session& session, ByteSource& code, ByteSink& out, bool crc_mode,
                             std::uint64_t* stream_size = nullptr);

// ---- In memory ----------------------------------------------------------------------
//
// For a BBS that links the library instead of starting the program. Each call makes
// its own Session (about 500 KiB on one thread, freed on return), so calls are independent and may
// run in several threads at once. To leave leading lines out, as the program's skip
// count does, compress the text from skip_lines(text, n) on. The statuses are those of
// encode_stream and decode_stream, and no_memory when memory for the session or the
// output cannot be had. The calls that fill a vector replace what it held.

// The offset just past the first `lines` line feeds of `text`, or -1 when it holds fewer.
// A CR before a LF is an ordinary byte of its line.
LZH_API std::int64_t skip_lines(std::span<const std::uint8_t> text, unsigned lines);

// The text's length as the length field of a compressed file gives it; nothing when the
// file ends before its length field is complete. A file an encoder wrote expands to
// exactly that many bytes; a crafted one may give up to LOOKAHEAD_SLACK bytes more (its
// last match is written whole).
LZH_API std::optional<std::uint32_t> expanded_size(std::span<const std::uint8_t> code, bool crc_mode);
inline constexpr std::size_t LOOKAHEAD_SLACK = 59;

// Compresses a buffer; `out` is replaced by the whole compressed file.
LZH_API Status compress(std::span<const std::uint8_t> text, bool crc_mode, std::vector<std::uint8_t>& out,
                const EncodeOptions& options = {});

// Expands a whole compressed file into `out`, which it replaces. output_too_small, with
// `out` left empty, when the length field asks for more than `max_size` bytes, and when
// a crafted file's last match would run past it: so a damaged file never grows past the
// cap. damaged at once when the length field asks for more than 480 bytes per byte of
// code (no code gives more). On damaged and crc_mismatch `out` holds what was expanded.
LZH_API Status expand(std::span<const std::uint8_t> code, bool crc_mode, std::vector<std::uint8_t>& out,
                      std::size_t max_size = SIZE_MAX);
// Expands a whole compressed file, appending the text to the sink (nothing of it is kept
// in memory beyond one block).
LZH_API Status expand(std::span<const std::uint8_t> code, bool crc_mode, ByteSink& out);

}  // namespace lzh
