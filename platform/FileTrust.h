#pragma once
// Which names and folders this program may write through, read back or take
// for itself. One rule for the run's scratch files (made anew, then read
// back), for saves (through links, into existing files) and for the program's
// own folder, since a name that someone else made, linked or may swap leads
// the model wherever that user chose. Each check either passes or raises a
// RuntimeError whose description names what stands there and what to do.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/RuntimeError.h"

namespace platform {

// A name or folder the program will not use: the description says what
// stands there and what to do about it.
class NameRefused : public RuntimeError {
 public:
  using RuntimeError::RuntimeError;
};

// Saves. A save to `name` follows the symbolic link `link` (its lstat
// `st`) standing in `folder` (its fstat `folderSt`) only where that may not
// send it to a file of someone else's choosing: in a shared sticky folder
// (the sticky bit and a write bit for its group or others: /tmp, /var/tmp,
// /dev/shm, a team's folder), only the user's own links and the folder
// owner's. Raises 70 otherwise.
void CheckLinkToFollow(const std::filesystem::path& name, const std::filesystem::path& link,
                       const std::filesystem::path& folder, const struct stat& folderSt, const struct stat& st);

// Saves. A save to `name` writes into the existing regular file `file` (the
// fstat `st` of what was opened) standing in `folder` only where nobody else
// can have put it there: in a shared sticky folder, only a file of the
// user's or the folder owner's that has no other name, since a second name
// there cannot be told apart from one someone else linked to a private
// file. Raises 70 otherwise.
void CheckFileToWrite(const std::filesystem::path& name, const std::filesystem::path& file,
                      const std::filesystem::path& folder, const struct stat& folderSt, const struct stat& st);

// Files made anew (the run's scratch files). Passes only when what stands
// at `path` (its lstat `st`) is the user's own regular file, which the new
// file may replace; refuses a link, another user's file, a folder, pipe or
// device with 70 or 75, saying what it is and what to remove.
void CheckReplaceable(const std::filesystem::path& path, const struct stat& st);

// Files kept at their names in the program's folder and opened where they
// stand (the run's turn): the same rule as CheckReplaceable, for what stands
// at `path` (its lstat, or the fstat of what was opened), and the file must
// have no other name (raises 70), since it is kept, not made anew.
void CheckKeepable(const std::filesystem::path& path, const struct stat& st);

// Files kept at their names (the run's turn): whether anyone but the user
// could open the file `st` by its rights, now that any bit of its group or
// others is set (an ACL entry shows as the group's bits, its mask). Whoever
// opened it then may hold it open whatever its rights are later.
bool OthersCouldOpen(const struct stat& st);

// Files read back. Passes only when `path` still names the file this
// program wrote (`written`, the fstat of its descriptor); raises 75 when
// the name is gone or leads elsewhere, saying so.
void CheckStillTheFileWritten(const std::filesystem::path& path, const struct stat& written);

// Folders the program takes for its own files, and the folders it makes on
// the way to one. True where nobody but the user and root can change what
// `folder` leads to, or what a name of the user's made in it leads to:
// every folder from / to it and every symbolic link on the way is the
// user's or root's, and each of those folders that others may write has the
// sticky bit, where they may not rename or remove a name of the user's or
// root's (as OpenSSH judges the way to a user's keys). A folder whose group
// has no member but the user, and that carries no ACL, is one that others
// may not write. A relative path is taken from the working folder.
bool IsWayNobodyElseCanChange(const std::filesystem::path& folder);

// Why IsWayNobodyElseCanChange is false for `folder`: a sentence that names
// the first folder or link on the way that lets someone else change it (or
// the folder itself), whose it is ("user nobody (65534)", as ls -l shows an
// owner) and why; or why the way cannot be walked. Empty where it is true.
std::string WhoElseCanChangeTheWay(const std::filesystem::path& folder);

// Folders the program takes for its own files. True for a folder, existing,
// that this user owns and may create files in, that neither its group nor
// others may write (an ACL entry that lets anyone else write shows as the
// group's write bit; a group that has no member but the user is no one
// else, where the folder carries no ACL), and whose way nobody else can
// change (IsWayNobodyElseCanChange).
bool IsFolderOfUserAlone(const std::filesystem::path& folder);

// Why IsFolderOfUserAlone is false for `folder`, in the words of
// WhoElseCanChangeTheWay; empty where it is true.
std::string WhyNotFolderOfUserAlone(const std::filesystem::path& folder);

// The same, stricter, for a folder in a place everyone may write (the
// temporary folder): a real folder, not a link, of this user's that nobody
// else may even enter, in a folder whose way nobody else can change.
bool IsPrivateFolder(const std::filesystem::path& folder);

}  // namespace platform
