#include "platform/LockHolder.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/UserDatabase.h"

namespace platform {
namespace {

// The effective user of process `pid`, from the second field of its status's
// "Uid:" line; nothing where it cannot be read (gone, or hidden).
std::optional<uid_t> EffectiveUser(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    unsigned long real = 0, effective = 0;
    if (fields >> real >> effective) return static_cast<uid_t>(effective);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<LockHolder> FindFlockHolder(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  // "1: FLOCK  ADVISORY  WRITE 10915 fe:00:10953003 0 EOF"; a lock that
  // waits is listed as "1: -> FLOCK ..." and holds nothing.
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos) continue;
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    if (!(fields >> number >> kind >> mode >> access >> pid >> device)) continue;
    if (kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (inode != st.st_ino || major != ::major(st.st_dev) || minor != ::minor(st.st_dev)) continue;
    // A holder outside this process's view of processes is listed as 0.
    if (pid <= 0 || pid == ::getpid()) continue;
    if (const std::optional<uid_t> uid = EffectiveUser(static_cast<pid_t>(pid))) {
      const std::optional<UserEntry> user = FindUser(*uid);
      return LockHolder{static_cast<pid_t>(pid), *uid, user ? user->name : std::string()};
    }
  }
  return std::nullopt;
}

}  // namespace platform
