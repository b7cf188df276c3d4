#pragma once
// Who holds a flock on a file, as the system lists its locks in /proc/locks:
// so that a wait can say on whom it waits.
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

// The process that took a lock, and the user it runs as.
struct LockHolder {
  pid_t pid;
  uid_t uid;
  std::string user;  // the user's name in the user database; empty where it has none
};

// The holder of a flock on the file `st` (its fstat) other than this
// process, as far as this machine can tell: nothing where no process that
// this one can see holds one, where the system lists no locks (a lock
// taken on another machine of a network disk is not listed here), or
// where its lister cannot be read. The holder of a lock of another kind
// on the file (a POSIX one, through fcntl or lockf) is never named: on the
// machine's own disks such a lock holds no flock, and a wait that blames
// the wrong user sends the user after the wrong person.
std::optional<LockHolder> FindFlockHolder(const struct stat& st);

}  // namespace platform
