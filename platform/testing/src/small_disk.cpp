// small_disk.cpp - a small tmpfs in a private mount namespace (Linux only).
#include "platform/testing/small_disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/testing/files.h"

#ifdef __linux__
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#endif

namespace platform::testing {

// Gives a test a tmpfs of a chosen size that it can fill up. mount moves the process into its own
// mount namespace, makes a temporary directory and mounts the tmpfs there; each failure returns
// null with the reason in why_not. The destructor unmounts first and then removes the directory.
// Elsewhere than on Linux, mount only gives a reason.
std::string SmallDisk::operator/(const std::string& name) const { return join(path_, name); }

void SmallDisk::fill(const std::string& name) const {
  std::FILE* file = std::fopen((*this / name).c_str(), "wb");
  if (file == nullptr) return;
  // Unbuffered, so a full disk shows in the result of fwrite and not first at fclose.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // When 4096 bytes no longer fit, 2048 are tried, and so on down to 1; once a single byte is
  // refused, 1 / 2 gives 0 and the loop ends.
  const std::string block(4096, 'f');
  // The last blocks in ever smaller pieces, down to the last byte.
  for (std::size_t n = block.size(); n > 0;)
    if (std::fwrite(block.data(), 1, n, file) != n) n /= 2;
  std::fclose(file);
}

#ifdef __linux__

namespace {

// Once per process: every later mount and unmount stays within it.
bool enter_private_namespace(std::string& why_not) {
  // The result is kept, so a later caller gets the first failure's reason again.
  static int error = [] {
    if (unshare(CLONE_NEWNS) != 0) return errno;
    // The new namespace copies shared mounts as shared; without this, later mounts could spread to
    // the parent namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    return 0;
  }();
  if (error != 0) why_not = std::string("a mount namespace of its own: ") + std::strerror(error);
  return error == 0;
}

}  // namespace

std::unique_ptr<SmallDisk> SmallDisk::mount(unsigned long bytes, std::string& why_not) {
  if (!enter_private_namespace(why_not)) return nullptr;
  std::string pattern = join(std::filesystem::temp_directory_path().string(), "bbs-disk-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) {
    why_not = std::string("mkdtemp: ") + std::strerror(errno);
    return nullptr;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (::mount("bbs-test-disk", pattern.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_not = std::string("mounting a tmpfs: ") + std::strerror(errno);
    std::filesystem::remove(pattern);
    return nullptr;
  }
  return std::unique_ptr<SmallDisk>(new SmallDisk(pattern));
}

SmallDisk::~SmallDisk() {
  // Detaches even while files are open. It must precede the remove, which fails on a mount point.
  umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

#else

std::unique_ptr<SmallDisk> SmallDisk::mount(unsigned long, std::string& why_not) {
  why_not = "needs Linux mount namespaces";
  return nullptr;
}

SmallDisk::~SmallDisk() = default;

#endif

}  // namespace platform::testing
