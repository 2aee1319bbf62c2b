// host_facts.cpp - the entries, users and processors the host tells of, asked through the
// table of host calls.
#include "platform/host_facts.h"

#include "platform/host.h"

namespace platform {

// The table is asked afresh at each call, here and in the functions below, so an entry swapped by
// a test takes effect at once.
EntryKind entry_kind(const HostPath& path) { return host::calls().entry_kind(path.text()); }

bool may_read(const HostPath& path) {
  return host::calls().accessible(path.text(), host::Access::read);
}
bool may_write(const HostPath& path) {
  return host::calls().accessible(path.text(), host::Access::write);
}
// Takes the directory that is to hold the new entry, not the entry's own path.
bool may_create_in(const HostPath& dir) {
  return host::calls().accessible(dir.text(), host::Access::create_in);
}

bool same_entry(const HostPath& a, const HostPath& b) {
  return host::calls().same_entry(a.text(), b.text());
}

// nullopt means the directory could not be listed; an empty list is a directory without entries.
std::optional<std::vector<std::string>> directory_names(const HostPath& dir) {
  return host::calls().directory_names(dir.text());
}

std::string current_directory() { return host::calls().current_directory(); }

UserIdentity running_user() { return host::calls().running_user(); }

// Empty both when the owner is unknown and when it is root (id 0). An owner without a user name is
// given by number: id 1000 becomes "#1000".
std::string owner_other_than_root(const HostPath& path) {
  const std::optional<unsigned long> owner = host::calls().owner_id(path.text());
  if (!owner || *owner == 0) return "";
  std::string name = host::calls().user_name(*owner);
  return name.empty() ? std::string("#").append(std::to_string(*owner)) : name;
}

unsigned usable_processors() { return host::calls().usable_processors(); }

}  // namespace platform
