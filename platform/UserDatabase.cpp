#include "platform/UserDatabase.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>

namespace platform {
namespace {

// Looks an entry up with getpwuid_r or getgrgid_r (`lookUp`), giving it the
// room it asks for; null where there is none, or it cannot be read.
template <typename Entry, typename LookUp>
const Entry* FindEntry(const LookUp& lookUp, Entry& entry, std::vector<char>& room) {
  room.resize(1024);
  for (;;) {
    Entry* found = nullptr;
    const int err = lookUp(&entry, room.data(), room.size(), &found);
    if (err != ERANGE || room.size() >= (1u << 24)) return err == 0 ? found : nullptr;
    room.resize(room.size() * 2);
  }
}

std::string Named(const char* kind, const std::optional<std::string>& name, unsigned id) {
  return std::string(kind) + " " + (name ? *name + " (" + std::to_string(id) + ")" : std::to_string(id));
}

}  // namespace

std::optional<UserEntry> FindUser(uid_t uid) {
  passwd entry{};
  std::vector<char> room;
  const passwd* found = FindEntry(
      [uid](passwd* e, char* b, std::size_t n, passwd** r) { return ::getpwuid_r(uid, e, b, n, r); }, entry, room);
  if (!found || !found->pw_name) return std::nullopt;
  return UserEntry{found->pw_name, found->pw_gid};
}

std::optional<GroupEntry> FindGroup(gid_t gid) {
  group entry{};
  std::vector<char> room;
  const group* found = FindEntry(
      [gid](group* e, char* b, std::size_t n, group** r) { return ::getgrgid_r(gid, e, b, n, r); }, entry, room);
  if (!found || !found->gr_name) return std::nullopt;
  GroupEntry copy{found->gr_name, {}};
  for (char* const* name = found->gr_mem; name && *name; ++name) copy.members.emplace_back(*name);
  return copy;
}

std::string UserText(uid_t uid) {
  const std::optional<UserEntry> user = FindUser(uid);
  return Named("user", user ? std::optional<std::string>(user->name) : std::nullopt, uid);
}

std::string GroupText(gid_t gid) {
  const std::optional<GroupEntry> found = FindGroup(gid);
  return Named("group", found ? std::optional<std::string>(found->name) : std::nullopt, gid);
}

}  // namespace platform
