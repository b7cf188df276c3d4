#include "analysis/RunFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "analysis/SolverInputFile.h"
#include "platform/FileTrust.h"
#include "platform/LockHolder.h"
#include "platform/RuntimeError.h"

namespace analysis {
namespace {

// How long a waiting run sleeps between its tries: short enough for Cancel
// and repaints to feel immediate, long enough to cost nothing.
constexpr std::chrono::milliseconds kWaitSlice{20};
// How many tries pass between two looks at who holds the turn (about a second).
constexpr int kTriesPerLook = 50;
// How often a turn's file that changes between its look and its opening is
// looked at again before the run gives up on it: someone keeps changing it.
constexpr int kMostRetries = 100;

// What a turn file that others could open holds from then on, so that every
// run knows it whatever its rights are later: whoever opened it then may
// still hold it, and the next run to hold its lock makes it anew.
constexpr std::string_view kOthersCouldOpen =
    "Others could open this file: the next run to hold it makes it anew.\n";

enum class Lock { Taken, Busy, None };

// The turn's file, opened where it stands or made where nothing does, and
// its lock.
struct Turn {
  platform::Descriptor file;
  Lock lock = Lock::None;
  int err = 0;                 // why a file that was opened could not be locked, or why none could be made
  bool othersOpened = false;   // others could open it at some time: it is to be made anew
};

std::function<void(TurnStep)>& Pause() {
  static std::function<void(TurnStep)> pause;
  return pause;
}

void PauseAt(TurnStep step) {
  if (Pause()) Pause()(step);
}

// Tries to lock the turn's file for this run alone. The file is open for
// writing, which a network disk needs to lock it.
void TryLock(Turn& turn) {
  if (!turn.file.valid()) return;
  for (;;) {
    if (::flock(turn.file.get(), LOCK_EX | LOCK_NB) == 0) {
      turn.lock = Lock::Taken;
      turn.err = 0;
      return;
    }
    if (errno == EINTR) continue;
    turn.err = errno;
    turn.lock = errno == EWOULDBLOCK ? Lock::Busy : Lock::None;
    return;
  }
}

// The turn's file at `path` opened for reading and writing, made where nothing stands.
platform::Descriptor OpenForTurns(const std::filesystem::path& path) {
  for (;;) {
    platform::Descriptor fd(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.valid() || errno != EINTR) return fd;
  }
}

// Gives the user's own file at `path` read and write for the user alone
// again; false where that cannot be done. Changed through a descriptor of
// what was looked at, so that no name swapped in meanwhile takes the change.
bool GiveBackRights(const std::filesystem::path& path) {
  platform::Descriptor at(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!at.valid() || ::fstat(at.get(), &st) != 0) return false;
  platform::CheckKeepable(path, st);
  // A descriptor that only names a file cannot change its rights; its name
  // in /proc can.
  return ::chmod(("/proc/self/fd/" + std::to_string(at.get())).c_str(), 0600) == 0;
}

// The refusal of the user's own turn file that cannot be opened for the
// turn, for the reason `err`.
platform::NameRefused Unopenable(const std::filesystem::path& path, int err) {
  const bool rights = err == EACCES || err == EPERM;
  return platform::NameRefused(rights ? platform::kErrPermissionDenied : platform::FileErrorNumber(err),
                               path.string() + " is a file of yours that this program " +
                                   (rights ? "may not" : "cannot") + " open for writing (" +
                                   std::generic_category().message(err) +
                                   "), and runs take their turns on it: make it one you may read and write, or "
                                   "remove it");
}

// Whether `err`, which kept a turn file from being made where nothing
// stands, is one that making the input file beside it meets too, and then
// says what is wrong: a folder that is missing or not one, or where the user
// may not create files, a read-only disk, a way to the folder too long or
// looping.
bool InputFileMeetsItToo(int err) {
  return err == ENOENT || err == ENOTDIR || err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG ||
         err == ELOOP;
}

// The refusal of a run whose turn file cannot be made at `path` for the
// reason `err`: without that file, runs would go side by side.
platform::NameRefused Unmakeable(const std::filesystem::path& path, int err) {
  std::string why = std::generic_category().message(err);
  // The system's words leave out that a disk with room can have no inode left.
  if (err == ENOSPC) why += ": no room, or no free inode, for a new file";
  return platform::NameRefused(platform::FileErrorNumber(err),
                               path.string() + " cannot be made (" + why +
                                   "), and runs take their turns on that file: without it, two runs could go side "
                                   "by side");
}

// The turn's file at `path`, the user's own, made where nothing stands;
// never opened through a link, nor when anything else stands there
// (platform::CheckKeepable raises). The user's own file that cannot be
// opened for the turn gets its rights back or is refused, saying why: runs
// would otherwise go on with no turns at all. A file that others could open
// is made the user's alone at once and marked so (kOthersCouldOpen); it is
// made anew only once a run holds its lock. Not valid, with the reason in
// `err`, when no file can be had there for a reason that making the run's
// input file meets too and then says (InputFileMeetsItToo); any other reason
// (no room or inode on the disk, a quota, an I/O error) is refused, saying
// why.
Turn OpenTurnFile(const std::filesystem::path& path) {
  Turn turn;
  struct stat st {};
  for (int tries = 0;; ++tries) {
    // Looked at before opening: opening a device may already act on it.
    if (::lstat(path.c_str(), &st) == 0) platform::CheckKeepable(path, st);
    turn.file = OpenForTurns(path);
    if (turn.file.valid()) break;
    const int err = errno;
    if (::lstat(path.c_str(), &st) != 0) {  // nothing stands there
      if (!InputFileMeetsItToo(err)) throw Unmakeable(path, err);
      turn.err = err;
      return turn;
    }
    platform::CheckKeepable(path, st);
    if ((err == EACCES || err == EPERM) && GiveBackRights(path)) {
      turn.file = OpenForTurns(path);
      if (turn.file.valid()) break;
    }
    // Gone since it was looked at, and something stands there again.
    if (err == ENOENT && tries < kMostRetries) continue;
    throw Unopenable(path, err);
  }
  if (::fstat(turn.file.get(), &st) != 0) throw Unopenable(path, errno);
  platform::CheckKeepable(path, st);
  PauseAt(TurnStep::Looked);
  turn.othersOpened = st.st_size > 0 || platform::OthersCouldOpen(st);
  // The mark first, so that whoever finds the file the user's alone finds
  // it marked too.
  if (platform::OthersCouldOpen(st) && st.st_size == 0)
    if (::pwrite(turn.file.get(), kOthersCouldOpen.data(), kOthersCouldOpen.size(), 0) < 0) {
      // Unmarked, it is still made anew by this run once it holds it.
    }
  // A file made under a umask that took the user's own rights, or one that
  // others could open: the user's alone from here. A file whose rights
  // cannot be changed (a disk that keeps none) is locked all the same.
  if ((st.st_mode & 07777) != 0600) ::fchmod(turn.file.get(), 0600);
  return turn;
}

// Whether the turn's file open as `fd` carries the mark of a file that
// others could open (kOthersCouldOpen), which a run that found it so wrote,
// perhaps while this one waited.
bool Marked(const platform::Descriptor& fd) {
  struct stat st {};
  return ::fstat(fd.get(), &st) == 0 && st.st_size > 0;
}

// Whether `path` still names the file open as `fd`: a turn's file removed
// or made anew while its lock was waited for leaves the next run a new one
// to lock.
bool StillAtItsName(const platform::Descriptor& fd, const std::filesystem::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd.get(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Puts a new turn file of the user's alone at `path` in place of the held
// one, which others could open at some time: locked before it takes the
// name, so that the turn passes on without a gap, and whoever opened the
// old one holds nothing the user's runs wait on. Where it cannot be made,
// the old one stays, the user's alone and marked, for the next run to try.
void MakeAnew(const std::filesystem::path& path, Turn& turn) {
  std::string name = path.string() + ".XXXXXX";
  platform::Descriptor fresh(::mkostemp(name.data(), O_CLOEXEC));
  if (!fresh.valid()) return;
  if (::flock(fresh.get(), LOCK_EX | LOCK_NB) != 0 || ::fchmod(fresh.get(), 0600) != 0 ||
      ::rename(name.c_str(), path.c_str()) != 0) {
    ::unlink(name.c_str());
    return;
  }
  turn.file = std::move(fresh);  // the old one's lock goes with its descriptor
  turn.othersOpened = false;
}

// Removes the files that a run killed while it made the turn file anew left
// in `folder` under the names mkostemp gives them (the turn file's name, a
// dot and six letters or digits). Only a run that holds the turn makes such
// names, so the run that holds it now finds only leftovers there; it removes
// only the user's own regular files with one name, and never follows a link.
void RemoveLeftovers(const std::filesystem::path& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;  // a folder the user may write but not read keeps them
  const std::string turnName = "velkturn.lock.";
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() != turnName.size() + 6 || name.substr(0, turnName.size()) != turnName) continue;
    if (!std::all_of(name.begin() + turnName.size(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && st.st_nlink == 1)
      ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
  }
}

// The progress line of a run that waits for the turn on `turn` in `folder`:
// on whom it waits, where that can be told, and what to do where that may
// be someone else.
std::string WaitingLine(const std::filesystem::path& folder, const std::filesystem::path& path, const Turn& turn) {
  struct stat st {};
  if (::fstat(turn.file.get(), &st) != 0) return "Waiting for another run in " + folder.string() + " to end...";
  if (const std::optional<platform::LockHolder> holder = platform::FindFlockHolder(st);
      holder && holder->uid != ::geteuid()) {
    // The user as `ls -l` names an owner, with the number the name stands for.
    const std::string uid = std::to_string(holder->uid), pid = "process " + std::to_string(holder->pid);
    return "Waiting for user " + (holder->user.empty() ? uid + " (" + pid : holder->user + " (" + uid + ", " + pid) +
           "), who holds " + path.string() + ": no run can go on while that user holds it. Remove that file, and "
           "the run goes on...";
  }
  if (turn.othersOpened || Marked(turn.file))
    return "Waiting for another run in " + folder.string() + " to end, or for whoever opened " + path.string() +
           " while others could open it, who can hold it as a run does: if no run of yours is under way there, "
           "remove that file, and the run goes on...";
  return "Waiting for another run in " + folder.string() + " to end...";
}

}  // namespace

void SetTurnPauseForTests(std::function<void(TurnStep)> pause) { Pause() = std::move(pause); }

RunFiles::RunFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RunFiles::InputPath() const { return TempInputFile(folder_); }

std::filesystem::path RunFiles::ListingPath() const { return TempOutputFile(folder_); }

std::filesystem::path RunFiles::TurnPath() const { return folder_.empty() ? folder_ : folder_ / "velkturn.lock"; }

bool RunFiles::TryTakeTurn() { return Take(nullptr); }

bool RunFiles::TakeTurn(RunUi& ui) { return Take(&ui); }

bool RunFiles::Take(RunUi* waiting) {
  if (turn_) return true;
  std::string shown;  // the waiting line shown last
  Turn turn;
  for (;;) {
    turn = Turn();
    refused_ = nullptr;
    unmade_ = nullptr;
    try {
      if (!folder_.empty()) turn = OpenTurnFile(TurnPath());
    } catch (const platform::NameRefused&) {
      refused_ = std::current_exception();
    }
    TryLock(turn);
    bool moved = false;  // the name no longer leads to the file waited for
    for (int tries = 0; turn.lock == Lock::Busy; ++tries) {
      if (!waiting) return false;
      if (tries % kTriesPerLook == 0)
        if (std::string line = WaitingLine(folder_, TurnPath(), turn); line != shown)
          waiting->Progress(shown = std::move(line));
      waiting->Yield();
      if (waiting->Cancelled()) {
        waiting->Progress("Process Interrupted...");
        return false;
      }
      std::this_thread::sleep_for(kWaitSlice);
      if ((moved = !StillAtItsName(turn.file, TurnPath()))) break;
      TryLock(turn);
    }
    if (moved) continue;
    if (turn.lock != Lock::Taken) break;
    PauseAt(TurnStep::Held);
    // Every run that holds the lock checks that the name still leads to
    // its file: a file made anew, or removed, by then is not the turn.
    if (!StillAtItsName(turn.file, TurnPath())) continue;
    if (turn.othersOpened || Marked(turn.file)) MakeAnew(TurnPath(), turn);
    RemoveLeftovers(folder_);
    break;
  }
  if (!shown.empty()) waiting->Progress("Creating Input File...");
  if (turn.lock == Lock::Taken)
    lock_ = std::move(turn.file);
  else if (turn.file.valid())
    noLocks_ = turn.err;  // a disk that locks no files
  else if (turn.err != 0)
    unmade_ = std::make_exception_ptr(Unmakeable(TurnPath(), turn.err));
  turn_ = true;
  return true;
}

void RunFiles::EndTurn() {
  turn_ = false;
  noLocks_ = 0;
  refused_ = nullptr;
  unmade_ = nullptr;
  lock_.Close();  // the system lets the lock go with the last descriptor
}

void RunFiles::RequireTurn() const {
  if (!turn_) platform::Raise(platform::kErrInternal, "the run's files were made without the run's turn in " +
                                                          folder_.string());
}

void RunFiles::Refuse(const platform::NameRefused& refused, const std::filesystem::path& file) const {
  // Without turns, the other window's run removes and makes the file anew at
  // any moment: what stands there now is its file, or nothing just after it
  // removed the old one. Anything else is no run of this program's.
  struct stat st {};
  const bool ownFileOrNone = ::lstat(file.c_str(), &st) == 0
                                 ? S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                                 : errno == ENOENT;
  if (noLocks_ == 0 || !ownFileOrNone) throw refused;
  throw platform::NameRefused(
      refused.number(),
      file.string() + " was made anew by someone else while this run used it: most likely by a run in another "
                      "window of this program, since runs in " + folder_.string() + " cannot take turns (" +
          platform::SystemErrorText(noLocks_, "its disk locks no files") +
          "), and the program never reads or writes what it did not make: let the run in the other window end "
          "before you press Run");
}

std::unique_ptr<platform::TextFile> RunFiles::MakeInput() {
  RequireTurn();
  if (refused_) std::rethrow_exception(refused_);
  written_.Close();
  platform::Descriptor fd;
  try {
    fd = platform::MakeFileAnew(InputPath());
  } catch (const platform::NameRefused& refused) {
    Refuse(refused, InputPath());
  }
  if (unmade_) {
    // The input file was made where the turn file could not be (the folder
    // came back, or its rights changed, meanwhile): without a turn, the run
    // goes no further, and leaves no file it did not finish.
    if (StillAtItsName(fd, InputPath())) ::unlink(InputPath().c_str());
    std::rethrow_exception(unmade_);
  }
  platform::Descriptor kept(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!kept.valid()) platform::RaiseSystemError(errno, "Cannot open " + InputPath().string());
  auto file = std::make_unique<platform::TextFile>(std::move(fd), InputPath(), platform::FileMode::Output);
  written_ = std::move(kept);
  return file;
}

std::unique_ptr<platform::TextFile> RunFiles::ReadInputBack() const {
  const std::filesystem::path path = InputPath();
  if (!written_.valid())
    platform::Raise(platform::kErrFileNotFound, "Cannot open " + path.string() + ": this run has not written it");
  struct stat st {};
  if (::fstat(written_.get(), &st) != 0) platform::RaiseSystemError(errno, "Cannot read " + path.string());
  try {
    platform::CheckStillTheFileWritten(path, st);
  } catch (const platform::NameRefused& refused) {
    Refuse(refused, path);
  }
  platform::Descriptor fd(::fcntl(written_.get(), F_DUPFD_CLOEXEC, 0));
  if (!fd.valid()) platform::RaiseSystemError(errno, "Cannot read " + path.string());
  return std::make_unique<platform::TextFile>(std::move(fd), path, platform::FileMode::Input);
}

std::unique_ptr<platform::TextFile> RunFiles::MakeListing() const {
  RequireTurn();
  try {
    return std::make_unique<platform::TextFile>(ListingPath(), platform::FileMode::Output);
  } catch (const platform::NameRefused& refused) {
    Refuse(refused, ListingPath());
  }
}

std::string Busy_Folder_Detail(const std::filesystem::path& folder) {
  return "Another run is under way in " + folder.string() +
         ", where this run writes its input file and listing: wait until it has ended, and run again.";
}

}  // namespace analysis
