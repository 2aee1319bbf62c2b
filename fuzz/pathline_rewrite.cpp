// pathline_rewrite.cpp - fuzz target: the whole rewrite of a message, on arbitrary bytes.
//
// The message is rewritten in memory through the same text reader and writer the program
// uses on its files. The checks hold for every input and do not rebuild the Path line:
// whatever the bytes, the lines after the Path line are the message's own lines after
// its routing block, unchanged, the first line and the subject lead the output, the last
// routing line stands whole before the Path line, which begins a line of its own, and
// the path text stays within 999 characters. Lines are compared as the program reads
// them: through the text-mode translation (CR LF as LF, the message cut at Ctrl-Z), in
// the pieces its reads return; the Ctrl-Z and the bytes after it must follow, raw and
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii.h"
#include "common/message_lines.h"
#include "pathline/path_text.h"
#include "pathline/rewrite.h"
#include "platform/byte_stream.h"
#include "platform/text_file.h"

namespace {

#define CHECK(condition) \
  do {                   \
    if (!(condition)) std::abort(); \
  } while (0)

// The text as the reads return it: the first line, the subject, then lines of at most
// MESSAGE_LINE_LENGTH characters.
std::vector<std::string> read_pieces(const std::string& bytes) {
  platform::ByteInput input = platform::ByteInput::memory(bytes);
  platform::TextReader in(input);
  std::vector<std::string> pieces;
  std::string buf(common::MESSAGE_LINE_LENGTH + 1, '\0');
  std::size_t limit = common::MESSAGE_LINE_LENGTH;
  while (std::size_t n = in.read_line(buf.data(), limit)) {
    pieces.emplace_back(buf.data(), n);
    limit = pieces.size() == 1 ? common::SUBJECT_LENGTH : common::MESSAGE_LINE_LENGTH;
  }
  return pieces;
}

std::string translated(const std::string& bytes) {
  std::string text;
  for (const std::string& piece : read_pieces(bytes)) text += piece;
  return text;
}

std::string rewritten(const std::string& input) {
  platform::ByteInput input_bytes = platform::ByteInput::memory(input);
  platform::ByteOutput output_bytes = platform::ByteOutput::memory();
  platform::TextReader in(input_bytes);
  platform::TextWriter out(output_bytes);
  CHECK(pathline::rewrite_message(in, out));
  CHECK(out.ok());
  return output_bytes.bytes();
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (common::to_upper_ascii(a[i]) != common::to_upper_ascii(b[i])) return false;
  return true;
}

bool starts_with(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> pieces = read_pieces(input);
  const std::string raw_output = rewritten(input);
  // The Ctrl-Z that ends the text, and every byte after it, follow the rewritten text
  // unchanged (the rewritten text itself holds none: it comes from before the mark).
  const std::size_t input_mark = input.find('\x1a');
  const std::size_t output_mark = raw_output.find('\x1a');
  CHECK((input_mark == std::string::npos) == (output_mark == std::string::npos));
  if (input_mark != std::string::npos)
    CHECK(raw_output.substr(output_mark) == input.substr(input_mark));
  // The output, read back through the same translation: CR LF on disk is LF again.
  std::string output = translated(raw_output);

  if (pieces.empty()) {
    CHECK(output.empty());
    return 0;
  }
  std::string_view rest(output);
  CHECK(same_ignoring_case(rest.substr(0, pieces[0].size()), pieces[0]));
  rest.remove_prefix(pieces[0].size());
  if (pieces.size() == 1) {
    CHECK(rest.empty());
    return 0;
  }
  CHECK(starts_with(rest, pieces[1]));
  rest.remove_prefix(pieces[1].size());

  // The routing block: the pieces after the subject that hold "R:".
  std::size_t body = 2;
  while (body < pieces.size() && pieces[body].find("R:") != std::string::npos) ++body;
  std::string body_text;
  for (std::size_t i = body; i < pieces.size(); ++i) body_text += pieces[i];

  if (body > 2) {
    CHECK(starts_with(rest, pieces[body - 1]));
    rest.remove_prefix(pieces[body - 1].size());
  }
  // The Path line begins a line: one line end goes before it where the text lacks one.
  if (pieces[body - 1].back() != '\n') {
    CHECK(starts_with(rest, "\n"));
    rest.remove_prefix(1);
  }
  CHECK(rest.size() > body_text.size());
  CHECK(rest.substr(rest.size() - body_text.size()) == body_text);
  rest.remove_suffix(body_text.size());

  // What is left is the path text and its newline.
  CHECK(rest.back() == '\n');
  rest.remove_suffix(1);
  CHECK(starts_with(rest, "Path: "));
  CHECK(rest.size() <= pathline::PATH_TEXT_LENGTH);
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (rest[i] == '\n') CHECK(rest.substr(i + 1, 6) == "      ");
  return 0;
}
