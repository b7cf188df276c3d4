#pragma once
// Who holds a lock on a file (flock or fcntl), as the system lists its locks
// in /proc/locks: so that a wait can say on whom it waits.
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>

namespace platform {

// The process that took a lock, and the user it runs as.
struct LockHolder {
  pid_t pid;
  uid_t uid;
};

// The holder of a lock on the file `st` (its fstat) other than this
// process, as far as this machine can tell: nothing where no process that
// this one can see holds one, where the system lists no locks (a lock
// taken on another machine of a network disk is not listed here), or
// where its lister cannot be read.
std::optional<LockHolder> FindLockHolder(const struct stat& st);

}  // namespace platform
