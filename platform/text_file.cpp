// text_file.cpp - DOS text mode over binary streams: CR LF in, LF out, Ctrl-Z as end mark.
//
// The translation is done here rather than by the C library, so every host writes and
// reads the same bytes. A CR counts as a line end only right before a LF; a lone CR is an
// ordinary character. The reader looks one byte past a CR to decide, and keeps that byte
// for the next read, so a line cut at its length limit never loses a character. The
// Ctrl-Z that ends the text stays in the buffer, so a program that must keep what follows
// it (pathline) reads it from there, raw.
#include "platform/dos_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool TextReader::refill() {
  len_ = std::fread(buf_, 1, sizeof buf_, file_);
  pos_ = 0;
  if (len_ == 0 && std::ferror(file_)) error_ = true;
  return len_ != 0;
}

int TextReader::next_byte() {
  if (ended_) return EOF;
  if (pos_ == len_ && !refill()) {
    ended_ = true;
    return EOF;
  }
  unsigned char c = buf_[pos_++];
  if (c == CTRL_Z) {
    ended_ = true;
    end_mark_ = true;
    --pos_;   // the mark stays in the buffer for read_after_end_mark
    return EOF;
  }
  return c;
}

std::size_t TextReader::read_line(char* buf, std::size_t max_chars) {
  std::size_t n = 0;
  if (file_ != nullptr) {
    while (n < max_chars) {
      int c = pending_;
      if (c >= 0) {
        pending_ = -1;
      } else {
        c = next_byte();
        if (c == EOF) break;
      }
      if (c == '\r') {
        int after = next_byte();
        if (after == '\n') {
          c = '\n';
        } else if (after != EOF) {
          pending_ = after;  // read again next time; the end of the file stays sticky
        }
      }
      buf[n++] = static_cast<char>(c);
      if (c == '\n') break;
    }
  }
  buf[n] = '\0';
  return n;
}

std::size_t TextReader::read_after_end_mark(char* buf, std::size_t n) {
  if (!end_mark_ || file_ == nullptr) return 0;
  if (pos_ < len_) {
    std::size_t take = std::min(n, len_ - pos_);
    std::memcpy(buf, buf_ + pos_, take);
    pos_ += take;
    return take;
  }
  std::size_t got = std::fread(buf, 1, n, file_);
  if (got == 0 && std::ferror(file_)) error_ = true;
  return got;
}

bool TextReader::close() {
  if (file_ == nullptr) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

void TextWriter::write(std::string_view text) {
  if (file_ == nullptr) {
    error_ = true;
    return;
  }
  while (!text.empty()) {
    std::size_t line_end = text.find('\n');
    std::size_t plain = line_end == std::string_view::npos ? text.size() : line_end;
    if (plain != 0 && std::fwrite(text.data(), 1, plain, file_) != plain) error_ = true;
    if (line_end == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2) error_ = true;
    text.remove_prefix(line_end + 1);
  }
}

void TextWriter::write_binary(std::string_view bytes) {
  if (file_ == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    error_ = true;
}

bool TextWriter::sync() {
  if (file_ == nullptr) return false;
  if (!flush_to_disk(file_)) error_ = true;
  return !error_;
}

bool TextWriter::close() {
  if (file_ == nullptr) return !error_;
  if (std::fclose(file_) != 0) error_ = true;
  file_ = nullptr;
  return !error_;
}

}  // namespace platform
