// configuration_fuzz.cpp - the configuration reader on arbitrary file contents.
//
// The bytes are read from memory through the DOS text reader, as TAMBERIX.CFG is read
// from its file. Besides memory errors, the target stops on a setting the reader must never
// produce: a lower-case letter or white space in a value, a directory without its closing
// backslash; and on a byte-order mark that changes the settings when put before contents
// that do not begin with one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "infoserver/configuration.h"
#include "platform/byte_stream.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

void check_value(std::string_view value) {
  for (char c : value) require(!(c >= 'a' && c <= 'z') && !common::is_white_space(c));
}

// A directory is either as it was or a value set by the file.
void check_directory(std::string_view value, std::string_view before) {
  if (value == before) return;
  check_value(value);
  require(!value.empty() && value.back() == '\\');
}

infoserver::ServerSettings read(std::string_view bytes) {
  infoserver::ServerSettings settings;
  settings.host_dir.assign("host/");
  settings.mycall.assign("F6ZZZ");
  platform::ByteInput input = platform::ByteInput::memory(bytes);
  platform::TextReader reader(input);
  infoserver::read_configuration_lines(reader, settings);
  return settings;
}

bool same(const infoserver::ServerSettings& a, const infoserver::ServerSettings& b) {
  return a.host_dir.view() == b.host_dir.view() && a.mycall.view() == b.mycall.view() &&
         a.path_dir.view() == b.path_dir.view() && a.mail_name.view() == b.mail_name.view() &&
         a.file_stem.view() == b.file_stem.view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const infoserver::ServerSettings settings = read(bytes);
  if (!bytes.starts_with(infoserver::BYTE_ORDER_MARK))
    require(same(read(std::string(infoserver::BYTE_ORDER_MARK) + std::string(bytes)), settings));

  check_directory(settings.host_dir, "host/");
  check_directory(settings.path_dir, "");
  check_value(settings.mycall);
  check_value(settings.mail_name);
  check_value(settings.file_stem);
  return 0;
}
