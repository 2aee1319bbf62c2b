// small_encoder.cpp - the small encoder's file, and the guard that keeps it no larger
// than the exact encoder's.
//
// The guard is exact, not a guess: the parse ends with a lower bound on the exact
// encoder's code (parse_costs.h), and when its own code is no longer than the bound, it
// is done. Otherwise the text is coded the exact way into a counter, and if that file is
// smaller it replaces the small one. Both need the text and the file a second time, so
// the source and the sink must restart; when either cannot, a text of up to
// SMALL_IN_MEMORY bytes is held in memory for it (the text, or the file until it is
// known to be the one), and a longer text is coded the exact way alone.
#include "small_encoder.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "byte_buffers.h"
#include "container.h"
#include "huffman_coder.h"
#include "memory_streams.h"
#include "small_parse.h"

namespace lzh {

namespace {

// A text up to this long is parsed SMALL_PASSES times in memory, and the smallest file
// kept (the passes cost little there, and help a short text most: its model is young
// for much of it).
constexpr std::uint64_t SMALL_PASSES_UP_TO = 256 * 1024;
constexpr int SMALL_PASSES = 4;

// Counts the bytes on their way to another sink, or to none.
class CountingSink final : public ByteSink {
 public:
  explicit CountingSink(ByteSink* target = nullptr) : target_(target) {}
  bool write(const std::uint8_t* data, std::size_t n) override {
    count += n;
    return target_ == nullptr || target_->write(data, n);
  }
  bool rewrite_start(const std::uint8_t* data, std::size_t n) override {
    return target_ == nullptr || target_->rewrite_start(data, n);
  }
  std::uint64_t count = 0;

 private:
  ByteSink* target_;
};

struct SmallFile {
  Status status = Status::ok;
  std::uint64_t size = 0;        // bytes of the whole file
  bool surely_no_larger = false;  // than the exact encoder's file for the same text
};

// Writes the small encoder's file, priced from the live model or from `fixed_prices`;
// the bound comes from this parse, or with `find_bound` false from the one before.
SmallFile write_small(Session& session, SmallParse& parse, ByteSource& text, std::uint64_t text_size,
                      ByteSink& out, bool crc_mode, const HuffmanModel* fixed_prices, bool find_bound) {
  SmallFile file;
  CountingSink counted(&out);
  BufferedSink sink(counted, session.out_buffer());
  BufferedSource input(text, session.in_buffer, text_size);
  std::uint16_t crc = 0;
  if (!put_file_start(sink, crc, static_cast<std::uint32_t>(text_size), crc_mode)) {
    file.status = Status::write_failed;
    return file;
  }
  session.model.huff_start();
  HuffmanEncoder coder(session.model, crc, sink);
  const std::uint64_t coded = parse.code(input, coder, session.model, fixed_prices, find_bound);
  coder.encode_end();
  file.status = coder.failed() ? Status::write_failed : put_file_end(sink, crc, crc_mode);
  file.size = counted.count;
  const std::uint64_t header = crc_mode ? 6 : 4;
  const std::uint64_t bound_bytes = (parse.bound_bits() + 7) / 8;
  // A text that gave no byte at all is left to the exact encoder's way of coding it.
  file.surely_no_larger = coded != 0 && parse.bound_holds() && file.size - header <= bound_bytes;
  return file;
}

// All the small encoder needs beyond the session, obtained at once.
struct SmallStorage {
  SmallParse parse;
  HuffmanModel ended;  // the model the latest pass ended with
  // For a short text: the latest pass's file, and the smallest so far.
  std::vector<std::uint8_t> pass_file, best_file;
};

// A short text: SMALL_PASSES parses into memory, the first priced by the live model,
// each further one by the model the pass before ended with; the smallest file is left
// in storage.best_file. Nothing when memory for a file could not be had.
std::optional<SmallFile> best_of_passes(Session& session, SmallStorage& storage, ByteSource& text,
                                        std::uint64_t text_size, bool crc_mode) {
  SmallFile best;
  for (int pass = 0; pass < SMALL_PASSES; ++pass) {
    if (pass > 0 && !text.restart()) break;
    storage.pass_file.clear();
    VectorSink sink(storage.pass_file);
    const SmallFile file = write_small(session, storage.parse, text, text_size, sink, crc_mode,
                                       pass == 0 ? nullptr : &storage.ended, pass == 0);
    if (file.status != Status::ok) return std::nullopt;
    if (pass == 0 || file.size < best.size) {
      best = file;
      std::swap(storage.pass_file, storage.best_file);
    }
    storage.ended = session.model;
  }
  return best;
}

// The small file, or the exact one when that is smaller; `text` and `out` can restart.
Status write_smaller(Session& session, SmallStorage& storage, ByteSource& text, std::uint64_t text_size,
                     ByteSink& out, bool crc_mode, const EncodeOptions& exact) {
  // A source that said it could restart but then cannot: with no file written yet,
  // that fails like a sink; with the small file written, that file stays.
  std::optional<SmallFile> small;
  if (text_size <= SMALL_PASSES_UP_TO) {
    small = best_of_passes(session, storage, text, text_size, crc_mode);
    if (small && !out.write(storage.best_file.data(), storage.best_file.size())) return Status::write_failed;
    if (!small && !text.restart()) return Status::write_failed;
  }
  if (!small) small = write_small(session, storage.parse, text, text_size, out, crc_mode, nullptr, true);
  if (small->status != Status::ok || small->surely_no_larger) return small->status;
  if (!text.restart()) return Status::ok;
  CountingSink counter;
  const Status counted = encode_stream(session, text, text_size, counter, crc_mode, exact);
  if (counted != Status::ok || counter.count >= small->size) return counted;
  if (!text.restart() || !out.restart()) return Status::write_failed;
  return encode_stream(session, text, text_size, out, crc_mode, exact);
}

// Reads up to n bytes of `text` into `to` (which holds n); returns how many it gave.
std::size_t read_all(ByteSource& text, std::uint8_t* to, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const std::size_t part = text.read(to + got, n - got);
    if (part == 0) break;
    got += part;
  }
  return got;
}

}  // namespace

Status encode_small(Session& session, ByteSource& text, std::uint64_t text_size, ByteSink& out,
                    bool crc_mode, const EncodeOptions& options) {
  EncodeOptions exact = options;
  exact.encoder = Encoder::exact;
  // The empty text has one file (a lone literal); the exact encoder writes it.
  if (text_size == 0) return encode_stream(session, text, text_size, out, crc_mode, exact);

  // Before anything is read or written, restart() only tells whether it can be done.
  const bool source_restarts = text.restart();
  const bool sink_restarts = out.restart();
  if (!source_restarts || !sink_restarts) {
    if (text_size > SMALL_IN_MEMORY) return encode_stream(session, text, text_size, out, crc_mode, exact);
  }
  // Without the storage the text is coded the exact way, which needs none.
  std::unique_ptr<SmallStorage> storage;
  std::vector<std::uint8_t> held_text, held_file;
  try {
    storage = std::make_unique<SmallStorage>();
    if (text_size <= SMALL_PASSES_UP_TO) {
      storage->pass_file.reserve(static_cast<std::size_t>(text_size + text_size / 4 + 64));
      storage->best_file.reserve(storage->pass_file.capacity());
    }
    if (!source_restarts) held_text.resize(static_cast<std::size_t>(text_size));
    // A file is never much larger than its text: literals cost 8 or 9 bits here.
    if (!sink_restarts) held_file.reserve(static_cast<std::size_t>(text_size + text_size / 4 + 64));
  } catch (const std::bad_alloc&) {
    return encode_stream(session, text, text_size, out, crc_mode, exact);
  }

  const std::size_t got = source_restarts ? 0 : read_all(text, held_text.data(), held_text.size());
  SpanSource text_copy(std::span<const std::uint8_t>(held_text.data(), got));
  VectorSink file_copy(held_file);
  ByteSource& source = source_restarts ? text : text_copy;
  ByteSink& sink = sink_restarts ? out : static_cast<ByteSink&>(file_copy);
  const Status status = write_smaller(session, *storage, source, text_size, sink, crc_mode, exact);
  if (sink_restarts || status != Status::ok) return status;
  return out.write(held_file.data(), held_file.size()) ? Status::ok : Status::write_failed;
}

}  // namespace lzh
