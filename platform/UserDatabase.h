#pragma once
// The user and group databases, read as `ls -l` reads them to name an owner:
// the one place the program looks users and groups up, so that every
// message names them alike.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct UserEntry {
  std::string name;
  gid_t gid;  // the user's primary group
};

struct GroupEntry {
  std::string name;
  std::vector<std::string> members;  // as its entry lists them, the primary members not among them
};

// The entry of user `uid` or group `gid`; nothing where the database has
// none, or it cannot be read.
std::optional<UserEntry> FindUser(uid_t uid);
std::optional<GroupEntry> FindGroup(gid_t gid);

// "user nobody (65534)", "group staff (50)": the name with its number, or
// the number alone where the database has no name for it.
std::string UserText(uid_t uid);
std::string GroupText(gid_t gid);

}  // namespace platform
