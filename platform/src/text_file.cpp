// text_file.cpp - DOS text mode over byte streams: CR LF in, LF out, Ctrl-Z as end mark.
//
// The translation is done here rather than by the C library, so every host writes and
// reads the same bytes. A CR counts as a line end only right before a LF; a lone CR is an
// ordinary character. The reader looks one byte past a CR to decide, and keeps that byte
// for the next read, so a line cut at its length limit never loses a character. The
// Ctrl-Z that ends the text stays in the buffer, so a program that must keep what follows
// it (pathline) reads it from there, raw.
#include "platform/text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

bool TextReader::refill() {
  len_ = input_.read(reinterpret_cast<char*>(buf_), sizeof buf_);
  pos_ = 0;
  if (len_ == 0 && input_.failed()) error_ = true;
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
  buf[n] = '\0';
  return n;
}

std::size_t TextReader::read_after_end_mark(char* buf, std::size_t n) {
  if (!end_mark_) return 0;
  if (pos_ < len_) {
    std::size_t take = std::min(n, len_ - pos_);
    std::memcpy(buf, buf_ + pos_, take);
    pos_ += take;
    return take;
  }
  std::size_t got = input_.read(buf, n);
  if (got == 0 && input_.failed()) error_ = true;
  return got;
}

void TextWriter::write(std::string_view text) {
  if (!text.empty()) at_line_start_ = text.back() == '\n';
  while (!text.empty()) {
    std::size_t line_end = text.find('\n');
    std::size_t plain = line_end == std::string_view::npos ? text.size() : line_end;
    if (plain != 0 && !output_.write(text.data(), plain)) error_ = true;
    if (line_end == std::string_view::npos) break;
    if (!output_.write("\r\n", 2)) error_ = true;
    text.remove_prefix(line_end + 1);
  }
}

void TextWriter::write_binary(std::string_view bytes) {
  if (!bytes.empty()) at_line_start_ = bytes.back() == '\n';
  if (!output_.write(bytes.data(), bytes.size())) error_ = true;
}

bool TextWriter::sync() {
  if (!output_.sync()) error_ = true;
  return !error_;
}

}  // namespace platform
