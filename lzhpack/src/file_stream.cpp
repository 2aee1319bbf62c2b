// file_stream.cpp - block-buffered byte source and sink over binary stdio files.
#include "lzhpack/file_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/termination.h"

namespace lzhpack {

// ---- Source ---------------------------------------------------------------------------

FileSource::FileSource(platform::File file) : file_(std::move(file)) {
  // setvbuf has to come before any other operation on the stream, hence here and not at the first
  // read.
  if (file_.is_open()) std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

std::optional<std::uint64_t> FileSource::length() {
  std::FILE* file = file_.get();
  if (file == nullptr) return std::nullopt;
  // The file position is past the buffered bytes; coming back to it keeps them valid.
  std::int64_t here = platform::stream_offset(file);
  if (here < 0 || !platform::seek_stream(file, 0, SEEK_END)) return std::nullopt;
  std::int64_t end = platform::stream_offset(file);
  // Seeks back before `end` is tested, so a failed offset query still leaves the reading where it
  // was.
  if (!platform::seek_stream(file, here, SEEK_SET) || end < 0) return std::nullopt;
  limit_ = static_cast<std::uint64_t>(end);
  return limit_;
}

std::size_t FileSource::fetch(std::uint8_t* data, std::size_t n) {
  if (!file_.is_open() || platform::termination_requested()) return 0;
  // The inner min keeps the subtraction from wrapping when more than the limit was already read:
  // limit 100 with 70 fetched allows 30 more, with 120 fetched none.
  if (limit_) n = static_cast<std::size_t>(std::min<std::uint64_t>(n, *limit_ - std::min(*limit_, fetched_)));
  std::size_t got = n != 0 ? std::fread(data, 1, n, file_.get()) : 0;
  fetched_ += got;
  return got;
}

bool FileSource::refill() {
  pos_ = 0;
  len_ = fetch(buf_.data(), buf_.size());
  return len_ != 0;
}

std::size_t FileSource::read(std::uint8_t* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    // Buffered bytes go out first, which keeps the order: with 10 left, a request for 70000 copies
    // those, then fetches 69990 directly. The buffer is then used up, so position() stays right.
    if (pos_ == len_) {
      // A large request goes straight to the file, past the buffer.
      if (n - done >= buf_.size()) return done + fetch(data + done, n - done);
      if (!refill()) break;
    }
    std::size_t take = std::min(n - done, len_ - pos_);
    std::memcpy(data + done, buf_.data() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

bool FileSource::restart() {
  // The file is read from its start on, so the bytes fetched are its position.
  if (!file_.is_open() ||
      !platform::seek_stream(file_.get(), static_cast<std::int64_t>(start_), SEEK_SET))
    return false;
  // The buffered bytes belong to the old position; dropping them and resetting fetched_ keeps
  // position() and the limit in step with the seek.
  pos_ = len_ = 0;
  fetched_ = start_;
  return true;
}

std::optional<std::uint64_t> FileSource::skip_lines(unsigned lines) {
  std::uint64_t skipped = 0;
  while (lines > 0) {
    if (pos_ == len_ && !refill()) return std::nullopt;
    const void* found = std::memchr(buf_.data() + pos_, '\n', len_ - pos_);
    // One past the line feed, or the end of the block when the line runs on into the next; only a
    // line feed found lowers the count.
    std::size_t end = found != nullptr
                          ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - buf_.data()) + 1
                          : len_;
    skipped += end - pos_;
    pos_ = end;
    if (found != nullptr) --lines;
  }
  // Not the file's own offset, which is already past the whole block: 65536 fetched with 3 used
  // gives 3.
  start_ = position();
  return skipped;
}

// ---- Sink -----------------------------------------------------------------------------

FileSink::FileSink(platform::File file) : file_(std::move(file)) {
  if (file_.is_open()) std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

FileSink::~FileSink() { close(); }

bool FileSink::put(const std::uint8_t* data, std::size_t n) {
  if (!failed_ && std::fwrite(data, 1, n, file_.get()) != n) failed_ = true;
  return !failed_;
}

bool FileSink::flush_buffer() {
  std::size_t n = len_;
  // Cleared before the write, so a block that failed is not written again by a later flush or
  // close.
  len_ = 0;
  return put(buf_.data(), n);
}

bool FileSink::write(const std::uint8_t* data, std::size_t n) {
  if (platform::termination_requested()) failed_ = true;
  if (failed_ || !file_.is_open()) return false;
  // With 65000 bytes held, 536 more still fit; 600 would first flush the block and then start a
  // new one.
  if (n <= buf_.size() - len_) {
    std::memcpy(buf_.data() + len_, data, n);
    len_ += n;
    return true;
  }
  if (!flush_buffer()) return false;
  if (n >= buf_.size()) return put(data, n);
  std::memcpy(buf_.data(), data, n);
  len_ = n;
  return true;
}

bool FileSink::rewrite_start(const std::uint8_t* data, std::size_t n) {
  // What is buffered belongs after the start, so it must reach the file before the seek.
  if (failed_ || !file_.is_open() || !flush_buffer()) return false;
  if (!platform::seek_stream(file_.get(), 0, SEEK_SET) || !put(data, n) ||
      !platform::seek_stream(file_.get(), 0, SEEK_END))
    failed_ = true;
  return !failed_;
}

bool FileSink::restart() { return !failed_ && discard(); }

bool FileSink::flush() {
  if (!file_.is_open()) return !failed_;
  flush_buffer();
  if (std::fflush(file_.get()) != 0) failed_ = true;
  return !failed_;
}

bool FileSink::sync() {
  // flush() succeeds on a file closed without failure, so the open test is needed as well.
  if (!flush() || !file_.is_open()) return false;
  if (!platform::flush_to_disk(file_.get())) failed_ = true;
  return !failed_;
}

bool FileSink::discard() {
  // Otherwise close() would write the dropped bytes into the emptied file. failed_ stays set, so
  // writes after a failure are still refused.
  len_ = 0;
  return file_.is_open() && platform::seek_stream(file_.get(), 0, SEEK_SET) &&
         platform::truncate_stream(file_.get(), 0);
}

bool FileSink::close() {
  if (!file_.is_open()) return !failed_;
  flush_buffer();
  if (!file_.close()) failed_ = true;
  return !failed_;
}

}  // namespace lzhpack
