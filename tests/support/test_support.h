// test_support.h - helpers shared by the unit and end-to-end tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary folder, removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a string (with the directory's closing slash when name is "").
  std::string operator/(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
bool exists(const std::filesystem::path& path);
// The names in a directory, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& dir);

// Text as a DOS file holds it: every "\n" becomes "\r\n".
std::string crlf(const std::string& text);

// A resource limit set in the child before it starts the program (POSIX only: tests
// that need one skip themselves where limits_supported() is false).
struct Limit {
  enum Kind { file_size, open_files } kind;
  unsigned long value;  // bytes for file_size, descriptors for open_files
};
bool limits_supported();

struct RunResult {
  int exit_status = -1;   // 0 to 255, or -1 when the program did not exit normally
                          // (on Windows: an exit code above 255, such as an exception's)
  int signal = 0;         // the signal that ended it, if any
  std::string output;     // what it wrote to standard output and standard error
};

// Runs `program` with `args` in `work_dir` (the current directory when empty), stdin
// from /dev/null (NUL on Windows), SIGXFSZ ignored, and the given limits (which throw
// where limits_supported() is false). In a cross build for another Linux machine the
// program runs under the tests' own emulator.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_dir = "", const std::vector<Limit>& limits = {});

}  // namespace test_support
