#include "platform/PathWalk.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace platform {
namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;
// How often a name that changed between its look and its opening is looked
// at again before the walk gives up: someone is changing it all the time.
constexpr int kMostRetries = 100;

// The names of `path` after its root, in order.
void PushNames(const fs::path& path, std::deque<std::string>& names) {
  std::deque<std::string> front;
  for (const fs::path& part : path.relative_path()) front.push_back(part.string());
  names.insert(names.begin(), front.begin(), front.end());
}

// Opens / or, for a relative path, the working folder to start from (its
// path shown as nothing, so that the names walked read as given); 0, or the
// errno of the failure.
int StartAt(bool root, WalkedFolder& folder) {
  folder.path = root ? fs::path("/") : fs::path();
  folder.fd = Descriptor(::open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.fd.valid()) return errno;
  return ::fstat(folder.fd.get(), &folder.st) == 0 ? 0 : errno;
}

}  // namespace

int ReadLinkAt(int folder, const std::string& name, fs::path& to) {
  char text[PATH_MAX];
  const ssize_t n = ::readlinkat(folder, name.c_str(), text, sizeof text);
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) == sizeof text) return ENAMETOOLONG;
  to = std::string(text, static_cast<std::size_t>(n));
  return 0;
}

int WalkToFolder(const fs::path& folder, const WayJudge& judge, WalkedFolder& walked) {
  WalkedFolder at;
  if (const int err = StartAt(folder.is_absolute(), at)) return err;
  std::deque<std::string> names;
  PushNames(folder, names);
  int links = 0, retries = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name.empty() || name == ".") continue;
    struct stat st {};
    if (::fstatat(at.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    const fs::path path = at.path / name;
    judge(WayStep{at.path, at.st, path, st});
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMostLinks) return ELOOP;
      fs::path to;
      if (const int err = ReadLinkAt(at.fd.get(), name, to)) return err;
      PushNames(to, names);
      if (to.is_absolute())
        if (const int err = StartAt(true, at)) return err;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    WalkedFolder next;
    next.path = path;
    next.fd = Descriptor(::openat(at.fd.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const bool opened = next.fd.valid() && ::fstat(next.fd.get(), &next.st) == 0;
    if (!opened && errno != ELOOP && errno != ENOTDIR && errno != ENOENT) return errno;
    // Changed since it was judged: what stands there now is judged instead.
    if (!opened || next.st.st_dev != st.st_dev || next.st.st_ino != st.st_ino) {
      if (++retries > kMostRetries) return opened ? EAGAIN : errno;
      names.push_front(name);
      continue;
    }
    at = std::move(next);
  }
  walked = std::move(at);
  return 0;
}

}  // namespace platform
