#pragma once
// A run's two files in the program's folder, the input file and the
// listing, and the run's turn in that folder. Every copy of the program
// started from one build shares the folder, so runs there take turns: each
// holds the folder from writing its input file until the last byte of its
// files is written, and so computes from the model it was started on and
// leaves its listing whole. The turn is a lock on a file of the folder,
// velkturn.lock, kept at its name and readable by the user alone, so that
// nobody else can hold it; the system lets the lock go however a copy ends,
// even killed, and network disks lock it too. A turn file that others could
// open is made the user's alone at once, and made anew by the next run that
// holds its lock, so that its rights changing never lets two runs of the
// user's go side by side, and whoever opened it meanwhile holds nothing. The input file is read back
// through the descriptor it was written through, and only while its name
// still leads to it: a run never reads a file it did not write.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/RunUi.h"
#include "platform/Descriptor.h"
#include "platform/FileTrust.h"
#include "platform/TextFile.h"

namespace analysis {

class RunFiles {
 public:
  explicit RunFiles(std::filesystem::path folder);
  ~RunFiles() = default;  // ends the turn; the files stay at their names
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path InputPath() const;    // the folder's velktempin.vlk
  std::filesystem::path ListingPath() const;  // the folder's velktempout.vlk
  std::filesystem::path TurnPath() const;     // the folder's velkturn.lock

  // Takes the folder's turn for this run. While another run holds it, the
  // progress line says so (and, where that may be another user, who holds
  // it and what to do), and the wait yields and tests Cancel between tries;
  // false when Cancel ended the wait ("Process Interrupted..."). A wait
  // whose file no longer stands at the turn's name goes on with the file
  // there. The run that holds the turn removes the files a run killed while
  // it made the turn file anew left under names of their own. Only a disk
  // that locks no files lets runs go on without a lock: reading the input
  // back still refuses a file this run did not write, naming a run of
  // another window as the likely cause. A turn file that cannot be made is
  // refused by MakeInput, saying why (no room or inode on its disk, a quota,
  // an I/O error); where making the input file meets the same reason (a
  // folder that is missing or where no file can be made, a read-only disk),
  // making it says what is wrong instead, and an input file made all the
  // same is removed and the run refused. What stands at the turn's name
  // other than the user's own file of one name is refused by MakeInput, and
  // so is that file when it cannot be opened for writing and its rights
  // cannot be given back.
  bool TakeTurn(RunUi& ui);
  // Takes the turn only when no other run holds it; false when one does.
  bool TryTakeTurn();
  bool HasTurn() const { return turn_; }
  // Lets the next run have the folder; the files stay where they are.
  void EndTurn();

  // The input file made anew (platform::MakeFileAnew), for writing; the run
  // keeps it to read it back. Only with the turn.
  std::unique_ptr<platform::TextFile> MakeInput();
  // The input file this run wrote, read from its start. Raises 53 when this
  // run wrote none, and NameRefused when its name no longer leads to it.
  std::unique_ptr<platform::TextFile> ReadInputBack() const;
  // The listing, made anew. Only with the turn.
  std::unique_ptr<platform::TextFile> MakeListing() const;

 private:
  // The turn, waited for through `waiting` when another run holds it, or
  // not at all without it.
  bool Take(RunUi* waiting);
  void RequireTurn() const;
  // Raises `refused` of `file`, or, where the turn holds no lock because the
  // disk locks no files and what stands there now is the user's own file or
  // nothing, a refusal that names another window's run as the likely cause.
  [[noreturn]] void Refuse(const platform::NameRefused& refused, const std::filesystem::path& file) const;

  std::filesystem::path folder_;
  platform::Descriptor lock_;
  bool turn_ = false;
  int noLocks_ = 0;              // the error of a disk that locks no files, when the turn met one
  std::exception_ptr refused_;   // what stands at the turn's name, or why nothing can be made there, when refused
  std::exception_ptr unmade_;    // why no turn file can be made, where making the input file meets it too
  platform::Descriptor written_;  // the input file as written
};

// For tests: `pause` is called where a run taking the turn is held to race
// another at its worst points: once it has looked at the turn file it
// opened, before it marks it or changes its rights (Looked), and once it
// holds the file's lock, before it checks that the name still leads there
// and makes it anew (Held). An empty one (the default) holds nothing.
enum class TurnStep { Looked, Held };
void SetTurnPauseForTests(std::function<void(TurnStep)> pause);

// The text of a run refused because another run holds `folder`.
std::string Busy_Folder_Detail(const std::filesystem::path& folder);

}  // namespace analysis
