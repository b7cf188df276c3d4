#pragma once
// Where the program keeps its files: the program's folder, and in it the
// options file and the help file. Tests point the folder at a scratch
// directory so that nothing touches the real one.
#include <filesystem>
#include <string>

#include "platform/FileTrust.h"

namespace app {

inline constexpr const char* kOptionsFileName = "velk1_4.ini";

// The program's folder: the one set by SetProgramFolder, else the one
// chosen at the first call and kept for the whole process (ChooseProgramFolder
// of the executable's folder, the per-user data folder and the system's
// temporary folder). Empty when no folder can be had.
std::filesystem::path ProgramFolder();
// An empty path goes back to the folder chosen for the process.
void SetProgramFolder(const std::filesystem::path& folder);

// The per-user data folder, not made here: $XDG_DATA_HOME/velk where that
// is an absolute path (a relative one is ignored, as its convention says),
// else ~/.local/share/velk (the home folder taken from the user database
// when HOME is unset). Empty when there is no home, or when the home is no
// folder: the program makes no home for ~/.local/share/velk (ChooseProgramFolder
// makes $XDG_DATA_HOME with all its missing parents, a missing home too).
std::filesystem::path UserDataFolder();

// The program's folder, a folder that nobody else may write, nor change the
// way to (platform::IsFolderOfUserAlone), out of: the executable's folder,
// when `executableMayBeTaken` says so; else the per-user data folder
// `dataFolder`, made (readable by this user alone) with whatever of its
// parents is missing where the way to them is safe, when it then is such a
// folder; else a private folder of the temporary folder `tempFolder`
// (PrivateFolderIn). Empty when none can be
// had. A folder other than the executable's that has no options file is
// first given a copy of the one beside the executable, the one the
// installation placed, so that a first start reads it; a file already there
// is never replaced.
std::filesystem::path ChooseProgramFolder(
    const std::filesystem::path& executableFolder, const std::filesystem::path& dataFolder,
    const std::filesystem::path& tempFolder,
    bool (*executableMayBeTaken)(const std::filesystem::path&) = platform::IsFolderOfUserAlone);

// Why ChooseProgramFolder gives no folder out of `dataFolder` and
// `tempFolder`: the text of a Run's box when the program has none. It names
// what blocks each of them, the first folder or link on its way that
// someone else could change, or the folder itself, and whose it is
// (platform::WhoElseCanChangeTheWay), and says what to do.
std::string NoFolderText(const std::filesystem::path& dataFolder, const std::filesystem::path& tempFolder);

// NoFolderText of the folders ProgramFolder() tried when it chose none, as
// they stood then; empty when the program has a folder.
std::string NoProgramFolderText();

// The first of the folders `shared`/velk-<uid>, velk-<uid>-1, ...
// velk-<uid>-15 (a fixed series, so that every start finds the same one
// while one of them is free) that is this user's alone
// (platform::IsPrivateFolder). When none is, the first free name is made
// such a folder; when others have taken every name, a fresh folder of a name
// nobody can foresee, which the next start does not find. Empty when none
// can be had, and when another user can change the way to `shared`
// (platform::IsWayNobodyElseCanChange).
std::filesystem::path PrivateFolderIn(const std::filesystem::path& shared);

// ProgramFolder()/velk1_4.ini and ProgramFolder()/velk1_4help.chm; empty
// when the program has no folder, so that nothing lands in the current one.
std::filesystem::path OptionsFilePath();
std::filesystem::path HelpFilePath();

}  // namespace app
