// read_request_fuzz.cpp - tamberix's reading of a message file, on arbitrary bytes.
//
// The bytes are read from memory through the DOS text reader, as the message file is.
// Besides memory errors, the target stops on a request that the reading must never
// accept: one to another station, or whose subject is not upper case, does not begin
// with "/INFO" or is longer than one read of a subject.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/message_lines.h"
#include "infoserver/request.h"
#include "platform/byte_stream.h"
#include "platform/text_file.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::ByteInput input = platform::ByteInput::memory(bytes);
  platform::TextReader message(input);
  infoserver::InfoRequest request;
  request.settings.mycall.assign("F6ZZZ");
  if (!infoserver::read_request(message, request)) return 0;

  require(request.header.to.view() == "F6ZZZ");
  const std::string_view subject = request.subject.view();
  require(subject.starts_with("/INFO") && subject.size() <= common::SUBJECT_LENGTH);
  for (char c : subject) require(!(c >= 'a' && c <= 'z'));
  return 0;
}
