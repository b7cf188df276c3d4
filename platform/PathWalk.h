#pragma once
// Opens a folder by its path one name at a time, as the system resolves a
// path, but never through a symbolic link unseen: every name on the way, a
// folder or a link, is shown to a judge in the folder it stands in before
// the walk goes through it. What the program writes into, or takes for its
// own, is then reached only along a way the judge let through, whatever the
// kernel's own protections of links (fs.protected_symlinks) are set to.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/Descriptor.h"

namespace platform {

// One name on the way: the folder it stands in (the path walked to it, and
// its fstat) and what stands at the name (the path walked to it, and its
// lstat).
struct WayStep {
  const std::filesystem::path& folder;
  const struct stat& folderSt;
  const std::filesystem::path& name;
  const struct stat& st;
};

// Lets the walk go on by returning; stops it by raising (a NameRefused that
// says what stands there and what to do).
using WayJudge = std::function<void(const WayStep&)>;

// The folder a walk ended in: the path walked to it, a descriptor that only
// names it (O_PATH, for the *at calls) and its fstat.
struct WalkedFolder {
  std::filesystem::path path;
  Descriptor fd;
  struct stat st {};
};

// What the symbolic link `name` in the folder open as `folder` points at:
// 0, or the errno of why it cannot be read.
int ReadLinkAt(int folder, const std::string& name, std::filesystem::path& to);

// Walks to `folder` from / (or from the working folder for a relative
// path), every name on the way judged by `judge`, a link's target walked in
// its place; "" and "." stay where they are, ".." goes up as the system
// goes. 0 with `walked` set, or the errno of the system call that failed
// (ENOENT for a missing name, ENOTDIR for a name that is no folder, ELOOP
// past 40 links, EACCES where the user may not look).
int WalkToFolder(const std::filesystem::path& folder, const WayJudge& judge, WalkedFolder& walked);

}  // namespace platform
