// rewrite.cpp - the line-by-line copy that folds the routing block.
//
// The block is never held in memory: each routing line replaces the kept one and adds its
// hop to the path text at once, so the only buffers are the line just read, the kept
// routing line and the path text. Lines are handled as the reads return them, so a
// piece of an over-long line is a line of its own; the counts returned by the reads are
// used throughout, so a NUL byte is copied like any other.
#include "pathline/rewrite.h"

#include <array>
#include <span>
#include <string_view>

#include "common/fixed_text.h"
#include "common/message_header.h"
#include "common/message_lines.h"
#include "pathline/path_text.h"
#include "platform/termination.h"

namespace pathline {

namespace {

// The kept routing line and the hops gathered so far.
struct RoutingBlock {
  common::FixedText<common::MESSAGE_LINE_LENGTH> kept_line;
  PathText path;

  // The Path line begins a line of its own: a subject or routing line without a line end
  // (the last of the text, or the first piece of a longer one) gets one first.
  void write_to(platform::TextWriter& out) const {
    out.write(kept_line.view());
    if (!out.at_line_start()) out.write("\n");
    out.write(path.view());
    out.write("\n");
  }
};

// The copy goes on while every byte was taken and no termination signal waits: a signal
// stops it early, and the caller throws the new text away.
bool copying(const platform::TextWriter& out) {
  return out.ok() && !platform::termination_requested();
}

// The Ctrl-Z that ended the text and every byte after it, unchanged: a reader in text
// mode sees exactly the rewritten text, and no byte of the message is lost.
void copy_after_end_mark(platform::TextReader& in, platform::TextWriter& out) {
  std::array<char, 4096> buf;
  while (copying(out)) {
    std::size_t n = in.read_after_end_mark(buf.data(), buf.size());
    if (n == 0) break;
    out.write_binary({buf.data(), n});
  }
}

// The text up to its end (the end of the file or a Ctrl-Z), rewritten.
void rewrite_text(platform::TextReader& in, platform::TextWriter& out) {
  std::array<char, common::MESSAGE_LINE_LENGTH + 1> buf;
  common::MessageHeader header;
  common::RouteInfo route;

  std::size_t n = in.read_line(buf.data(), common::MESSAGE_LINE_LENGTH);
  if (n == 0) return;
  common::parse_header_line(std::span<char>(buf.data(), n), header);
  out.write({buf.data(), n});

  n = in.read_line(buf.data(), common::SUBJECT_LENGTH);
  if (n == 0) return;
  out.write({buf.data(), n});

  RoutingBlock block;
  bool block_open = true;
  // A failed write ends the copy early: the result is a failure whatever follows.
  while (copying(out) && (n = in.read_line(buf.data(), common::MESSAGE_LINE_LENGTH)) != 0) {
    std::string_view line(buf.data(), n);
    if (block_open) {
      std::size_t marker = common::find_route_marker(line);
      if (marker != std::string_view::npos) {
        block.kept_line.assign(line);
        if (common::parse_route_line(line.substr(marker), route) != 0) block.path.add_hop(route.bbs);
        continue;
      }
      block.write_to(out);
      block_open = false;
    }
    out.write(line);
  }
  if (block_open) block.write_to(out);
}

}  // namespace

bool rewrite_message(platform::TextReader& in, platform::TextWriter& out) {
  rewrite_text(in, out);
  copy_after_end_mark(in, out);
  return !in.read_error() && copying(out);
}

}  // namespace pathline
