// small_disk.h - a real full disk for fault tests: a small tmpfs that only this test
// process and the programs it starts afterwards can see.
//
// The first disk moves the test process into a mount namespace of its own (as unshare -m
// does; it needs root, or the capability to mount), with every mount private to it, so
// nothing of the machine's own mounts is touched and the tmpfs vanishes with the
// process at the latest. Programs started from then on (ChildProcess) inherit the
// namespace and meet the disk as it is: a write past its size fails with "no space".
#pragma once

#include <memory>
#include <string>

namespace platform::testing {

class SmallDisk {
 public:
  // A fresh, empty tmpfs of `bytes` (rounded up to whole pages) on a new directory; null
  // with the reason in `why_not` where it cannot be had (not root, no mount namespaces,
  // Windows), for the test to skip with.
  static std::unique_ptr<SmallDisk> mount(unsigned long bytes, std::string& why_not);
  // Unmounts it (whatever it holds is lost) and removes the directory.
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& path() const { return path_; }
  // path() / name, as a string (with the directory's closing slash when name is "").
  std::string operator/(const std::string& name) const;
  // Writes the file `name` until the disk has no byte left.
  void fill(const std::string& name) const;

 private:
  explicit SmallDisk(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace platform::testing
