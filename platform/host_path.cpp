// host_path.cpp - DOS paths resolved component by component, and opened, on any host.
//
// Each component that exists on disk is replaced by its spelling there (an exact match
// first, otherwise the first entry by byte order that differs only in ASCII letter
// case). Once a component matches nothing, the rest is kept as written, so a file about
// to be created gets its name as written.
#include "platform/dos_file.h"
#include "platform/host.h"

namespace platform {

std::string host_path(std::string_view dos_path) {
  std::size_t i = host::kept_prefix_length(dos_path);
  std::string result(dos_path.substr(0, i));
  bool resolving = true;
  while (i < dos_path.size()) {
    if (dos_path[i] == '/' || dos_path[i] == '\\') {
      result += host::SEPARATOR;
      ++i;
      continue;
    }
    std::size_t end = dos_path.find_first_of("/\\", i);
    if (end == std::string_view::npos) end = dos_path.size();
    std::string_view name = dos_path.substr(i, end - i);
    i = end;
    if (resolving && name != "." && name != "..") {
      std::string on_disk = host::spelling_on_disk(result, name);
      if (on_disk.empty()) {
        resolving = false;
      } else {
        result += on_disk;
        continue;
      }
    }
    result += name;
  }
  return result;
}

std::FILE* open_file(std::string_view dos_path, const char* mode) {
  return open_host_file(host_path(dos_path), mode);
}

// Binary mode always: the text-mode translation is ours, the same on every host.
std::FILE* open_host_file(const std::string& path, const char* mode) {
  std::FILE* file = std::fopen(path.c_str(), (std::string(mode) + "b").c_str());
  if (file != nullptr && host::is_directory(file)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace platform
