#include "platform/FileTrust.h"

#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/Descriptor.h"
#include "platform/PathWalk.h"
#include "platform/RuntimeError.h"
#include "platform/UserDatabase.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// A user other than the one running the program.
bool Others(uid_t owner) { return owner != ::geteuid(); }

// Whether the group or others may write `st`; an ACL entry that lets a
// named user or group write shows as the group's write bit (the mask).
bool OthersMayWrite(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// A folder with the sticky bit that others may write in: each user there may
// remove or rename only their own names, but may plant any name the others
// then use.
bool IsSharedSticky(const struct stat& folder) { return (folder.st_mode & S_ISVTX) != 0 && OthersMayWrite(folder); }

// Whether `st` is the user's own or root's.
bool OfUserOrRoot(const struct stat& st) { return !Others(st.st_uid) || st.st_uid == 0; }

// Whether a link or file of `owner` in a folder may be followed or written:
// in a shared sticky folder only the user's own and the folder owner's, as
// the kernel's fs.protected_symlinks and fs.protected_regular have it. The
// kernel never sees the links the program follows itself, so this holds
// whatever those are set to.
bool OwnerTrusted(const struct stat& folder, uid_t owner) {
  return !IsSharedSticky(folder) || !Others(owner) || owner == folder.st_uid;
}

[[noreturn]] void RefuseSave(const fs::path& name, const std::string& why) {
  throw NameRefused(kErrPermissionDenied, SystemErrorText(EACCES, "Cannot write " + name.string()) + " (" + why + ")");
}

// "it" for the name saved to, else the name the save came to on its way.
std::string It(const fs::path& name, const fs::path& what) { return what == name ? "it" : what.string(); }

// What a file of the user's own at a name the program uses is refused as,
// and why, by what the program does with it.
struct OwnFileRefusals {
  const char* link;
  const char* kind;
  const char* others;
  const char* names = nullptr;  // a file of more than one name, where that is refused
};

// Passes only the user's own regular file at `path` (its stat `st`).
void RefuseUnlessOwnFile(const fs::path& path, const struct stat& st, const OwnFileRefusals& why) {
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const fs::path to = fs::read_symlink(path, ec);
    throw NameRefused(kErrPathFileAccess, path.string() + " is a symbolic link" +
                                              (ec ? std::string() : " to " + to.string()) + why.link);
  }
  if (!S_ISREG(st.st_mode)) {
    const char* kind = KindOfFile(st.st_mode);
    throw NameRefused(kErrPathFileAccess,
                      path.string() + " is " + (kind ? kind : "of an unknown kind") + ", not a file" + why.kind);
  }
  if (Others(st.st_uid))
    throw NameRefused(kErrPermissionDenied, path.string() + " is a file of another user (user " +
                                                std::to_string(st.st_uid) + ")" + why.others);
  if (why.names && st.st_nlink > 1)
    throw NameRefused(kErrPermissionDenied, path.string() + " is a file of yours with " +
                                                std::to_string(st.st_nlink) + " names (hard links)" + why.names);
}

}  // namespace

void CheckLinkToFollow(const fs::path& name, const fs::path& link, const fs::path& folder,
                       const struct stat& folderSt, const struct stat& st) {
  if (OwnerTrusted(folderSt, st.st_uid)) return;
  RefuseSave(name, It(name, link) + " is another user's symbolic link in the shared folder " + folder.string() +
                       ", which others may write in: following it would let that user send the save to a file of "
                       "their choosing; save under another name");
}

void CheckFileToWrite(const fs::path& name, const fs::path& file, const fs::path& folder,
                      const struct stat& folderSt, const struct stat& st) {
  if (!OwnerTrusted(folderSt, st.st_uid))
    RefuseSave(name, It(name, file) + " is another user's file in the shared folder " + folder.string() +
                         ", which others may write in: that user could read what is saved in it; save under "
                         "another name");
  if (IsSharedSticky(folderSt) && st.st_nlink > 1)
    RefuseSave(name, It(name, file) + " has " + std::to_string(st.st_nlink) +
                         " names (hard links), and in the shared folder " + folder.string() +
                         ", which others may write in, a further name cannot be told apart from one that another "
                         "user gave a private file of yours to have the save written into it; save under another "
                         "name, or remove the other names first");
}

void CheckReplaceable(const fs::path& path, const struct stat& st) {
  RefuseUnlessOwnFile(path, st,
                      {", and a file made anew is never written through a link, which leads wherever its maker "
                       "chose: remove the link",
                       ", and no file made anew takes its place: remove it or give it another name",
                       ", who may read or keep open what is written into it: remove it, or ask its owner to"});
}

void CheckKeepable(const fs::path& path, const struct stat& st) {
  RefuseUnlessOwnFile(path, st,
                      {", and the program opens no file of its own through a link, which leads wherever its maker "
                       "chose: remove the link",
                       ", and the program keeps a file of its own there: remove it or give it another name",
                       ", who could hold it and so keep every run waiting: remove it, or ask its owner to",
                       // Whoever can reach it by another name could hold it too, and the program would
                       // take that name's file for its own and change its rights.
                       ", and the program keeps a file there that no other name leads to, since whoever may open "
                       "it by another name could hold it and so keep every run waiting: remove this name (the file "
                       "stays at its other names)"});
}

bool OthersCouldOpen(const struct stat& st) { return (st.st_mode & 077) != 0; }

void CheckStillTheFileWritten(const fs::path& path, const struct stat& written) {
  struct stat now {};
  const bool same = ::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == written.st_dev &&
                    now.st_ino == written.st_ino;
  if (same) return;
  const fs::path folder = path.parent_path();
  throw NameRefused(kErrPathFileAccess,
                    path.string() + " is no longer the file this program wrote there: another program, or another "
                                    "user who may write into the folder " +
                        folder.string() +
                        ", removed or replaced it meanwhile, and the program never reads what it did not write: see "
                        "who else writes into " +
                        folder.string());
}

namespace {

// Whether the group `gid` has no member but the user, as Debian's OpenSSH
// judges a file its group may write: the user is in it (as their primary
// group, or named in its list), the list names nobody else, and no other
// user has it as their primary group. A group of no members at all is not
// the user's: a set-group-ID program of that group lends it to whoever runs
// the program.
bool GroupOfUserAlone(gid_t gid) {
  const uid_t me = ::geteuid();
  const std::optional<UserEntry> user = FindUser(me);
  const std::optional<GroupEntry> found = FindGroup(gid);
  if (!user || !found) return false;
  bool member = user->gid == gid;
  for (const std::string& name : found->members) {
    if (name != user->name) return false;
    member = true;
  }
  if (!member) return false;
  bool alone = true;
  ::setpwent();
  while (const passwd* other = ::getpwent())
    if (other->pw_gid == gid && other->pw_uid != me) {
      alone = false;
      break;
    }
  ::endpwent();
  return alone;
}

// Whether `path` carries an access ACL: the group's bits of its mode are
// then the ACL's mask, and a write bit there may be a named user's or
// group's. A folder that cannot be told counts as one that carries one.
bool CarriesAcl(const fs::path& path) {
  if (::lgetxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0) return true;
  return errno != ENODATA && errno != ENOTSUP;
}

// Who besides the user and root may write the folder `st` at `path`, in
// words ("everyone", "its group staff (50), not yours alone"); null for
// nobody.
std::optional<std::string> OtherWriters(const fs::path& path, const struct stat& st) {
  if (st.st_mode & S_IWOTH) return "everyone";
  if (!(st.st_mode & S_IWGRP)) return std::nullopt;
  if (CarriesAcl(path)) return "users or groups its ACL names";
  if (!GroupOfUserAlone(st.st_gid)) return "its " + GroupText(st.st_gid) + ", not yours alone,";
  return std::nullopt;
}

// "/tmp is a folder of user nobody (65534)", "... of yours".
std::string WhatAndWhose(const fs::path& path, const struct stat& st) {
  const char* kind = S_ISLNK(st.st_mode) ? "a symbolic link" : KindOfFile(st.st_mode);
  return path.string() + " is " + (kind ? kind : "a file") + " of " +
         (Others(st.st_uid) ? UserText(st.st_uid) : "yours");
}

// Why someone else can change what `folder` leads to
// (WhoElseCanChangeTheWay), with `walked` the folder it leads to; empty where
// nobody can. A folder or link of neither the user nor root, or a folder that
// others may write without the sticky bit, where they may rename or remove
// any name, lets them.
std::string WalkTheWay(const fs::path& folder, WalkedFolder& walked) {
  if (folder.empty()) return "no folder is named";
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (ec) return folder.string() + " cannot be found from the working folder: " + ec.message();
  // Thrown by the judge to end the walk at the first name another user
  // could change, saying which.
  struct Changeable {
    std::string why;
  };
  const auto judge = [](const fs::path& path, const struct stat& st, bool isFolder) {
    if (!OfUserOrRoot(st)) throw Changeable{WhatAndWhose(path, st) + ", neither yours nor root's"};
    if (!isFolder || (st.st_mode & S_ISVTX) != 0) return;
    if (const auto writers = OtherWriters(path, st))
      throw Changeable{WhatAndWhose(path, st) + " that " + *writers + " may write, without the sticky bit"};
  };
  const WayJudge onTheWay = [&judge](const WayStep& step) {
    judge(step.folder, step.folderSt, true);
    judge(step.name, step.st, false);
  };
  try {
    const int err = WalkToFolder(absolute, onTheWay, walked);
    if (err != 0) return absolute.string() + " cannot be reached: " + std::generic_category().message(err);
    judge(walked.path, walked.st, true);
  } catch (const Changeable& changeable) {
    return changeable.why;
  }
  return {};
}

}  // namespace

std::string WhoElseCanChangeTheWay(const fs::path& folder) {
  WalkedFolder walked;
  return WalkTheWay(folder, walked);
}

bool IsWayNobodyElseCanChange(const fs::path& folder) { return WhoElseCanChangeTheWay(folder).empty(); }

std::string WhyNotFolderOfUserAlone(const fs::path& folder) {
  // The folder as the walk found it: an ACL with named entries shows its
  // mask as the group bits of the mode, so an entry that lets anyone else
  // write shows as the group's write bit.
  WalkedFolder walked;
  if (std::string why = WalkTheWay(folder, walked); !why.empty()) return why;
  if (Others(walked.st.st_uid)) return WhatAndWhose(walked.path, walked.st) + ", not yours";
  if (const auto writers = OtherWriters(walked.path, walked.st))
    return WhatAndWhose(walked.path, walked.st) + " that " + *writers + " may write";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return WhatAndWhose(walked.path, walked.st) + " that you may not write in (" +
           std::generic_category().message(errno) + ")";
  return {};
}

bool IsFolderOfUserAlone(const fs::path& folder) { return WhyNotFolderOfUserAlone(folder).empty(); }

bool IsPrivateFolder(const fs::path& folder) {
  struct stat st {};
  return !folder.empty() && IsWayNobodyElseCanChange(folder.parent_path()) && ::lstat(folder.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode) && !Others(st.st_uid) && (st.st_mode & 077) == 0 &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
