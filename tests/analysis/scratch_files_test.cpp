// The run's scratch files, the input file and the listing, which hold the
// whole model: in a folder others may write into, what another user put at
// their names takes nothing of it, and the run says in its error box what
// stands there, the model as it was; a run after a run still works; runs of
// two copies of the program in one folder take turns, each computing from
// its own model; and a run never reads an input file it did not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/SolverInputFile.h"
#include "platform/Descriptor.h"
#include "tests/analysis/ValidationModels.h"
#include "tests/platform/FileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using analysis::RunOutcome;

// A 4 x 4 plate ready to run, with results marked that a run would overwrite.
struct Model {
  Model() {
    validation::BuildSquarePlate(mesh, 4, validation::Edges::SimplySupported, validation::Loading::Compression);
    analysis.EigenValue = 123.0f;
    for (model::Nodeb& n : mesh.Nodes()) {
      n.set_zcoord(7.0f);
      n.set_Sx(5.0f);
      n.set_InPDispX(3.0f);
    }
  }
  // "" while the marked results are as they were, else the first that is not.
  std::string Changed() const {
    if (analysis.EigenValue != 123.0f) return "the eigenvalue";
    for (const model::Nodeb& n : mesh.Nodes())
      if (n.zcoord() != 7.0f || n.Sx() != 5.0f || n.InPDispX() != 3.0f)
        return "the results of node " + std::to_string(n.ID());
    return "";
  }
  model::Mesh mesh;
  model::Analysis analysis;
  model::Material material;
};

// A plate of thickness `t`: its buckling load grows with t cubed.
struct PlateOf {
  explicit PlateOf(double t) {
    validation::BuildSquarePlate(mesh, 8, validation::Edges::SimplySupported, validation::Loading::Compression);
    for (model::fourNode& p : mesh.fourNodes()) p.set_Thickness(static_cast<float>(t));
  }
  model::Mesh mesh;
  model::Analysis analysis;
  model::Material material;
};

// Writes one byte into a pipe's end, or waits for one from it; false when
// the other end is gone.
bool Signal(int fd) { return ::write(fd, "x", 1) == 1; }
bool AwaitSignal(int fd) {
  char c = 0;
  return ::read(fd, &c, 1) == 1;
}

// Whether a run of the 4 x 4 plate in `folder` completes.
bool RunCompletesIn(const fs::path& folder) {
  Model model;
  runtest::ScriptedRunUi ui;
  return runtest::RunModel(model.mesh, model.analysis, model.material, folder, ui).outcome == RunOutcome::Completed;
}

struct stat LstatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The plain user's folder `name` in `scratch`, which anyone may pass
// through, and in it that user's empty turn file with `mode`: the turn
// file's path.
fs::path PlainUsersTurnFile(const fs::path& scratch, const char* name, mode_t mode) {
  fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path folder = scratch / name, turn = folder / "velkturn.lock";
  fs::create_directory(folder);
  velk_test::WriteBytes(turn, "");
  if (::geteuid() == 0) {
    for (const fs::path& p : {folder, turn})
      EXPECT_EQ(::chown(p.c_str(), velk_test::PlainUid(), velk_test::PlainGid()), 0) << p;
  }
  EXPECT_EQ(::chmod(turn.c_str(), mode), 0);
  return turn;
}

// From now on, for good (meant for a child process), every open that may
// make a file and does not block, as the turn file alone is opened, fails
// with `err`; false where that cannot be set.
bool FailMakingWithoutBlocking(int err) {
  constexpr std::uint32_t kMaking = O_CREAT | O_NONBLOCK;
  const std::uint32_t flags = offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t);
  return velk_test::FailSystemCall(SYS_openat, err,
                                   {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flags),
                                    BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kMaking),
                                    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kMaking, 0, 1)}) &&
         !platform::Descriptor(::open("/dev/null", O_RDONLY | kMaking | O_CLOEXEC)).valid();
}

}  // namespace

// In a folder a team shares, a second member plants the input file's name as
// a link to the user's private file, then the listing's as a file of that
// member's that anyone may write: the run refuses each, naming the file and
// what to do, writes nothing through them and stores no result.
TEST(ScratchFiles, WhatAnotherUserPutsAtTheirNamesTakesNothingOfTheModel) {
  velk_test::ScratchFolder scratch;
  const velk_test::TeamFolder team(scratch.path());
  if (team.path.empty()) GTEST_SKIP() << "only root can run a second user";
  const fs::path secret = scratch.path() / "own" / "notes.txt";
  ASSERT_TRUE(velk_test::MakePlainUsersPrivateFile(secret, "the user's own notes\r\n"));
  const fs::path input = analysis::TempInputFile(team.path), listing = analysis::TempOutputFile(team.path);
  Model model;

  ASSERT_EQ(velk_test::Child([&] { return ::symlink(secret.c_str(), input.c_str()) == 0 ? "" : "no link"; }, team.spy)
                .Result(),
            "");
  const std::string refused = velk_test::Child(
                                  [&] {
                                    std::string why;
                                    const short made = runtest::WriteInputFile(model.mesh, model.analysis,
                                                                               model.material, team.path, why);
                                    return std::to_string(made) + " " + why;
                                  },
                                  team.saver)
                                  .Result();
  EXPECT_EQ(refused.substr(0, 2), "0 ") << refused;
  EXPECT_NE(refused.find(input.string() + " is a symbolic link to " + secret.string()), std::string::npos) << refused;
  EXPECT_NE(refused.find("remove the link"), std::string::npos) << refused;
  EXPECT_NE(refused.find("run again."), std::string::npos) << refused;
  EXPECT_EQ(velk_test::ReadBytes(secret), "the user's own notes\r\n");
  EXPECT_TRUE(fs::is_symlink(input));

  fs::remove(input);
  ASSERT_EQ(velk_test::Child(
                [&] {
                  ::umask(0);
                  const platform::Descriptor fd(::open(listing.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
                  return fd.valid() ? "" : "no file";
                },
                team.spy)
                .Result(),
            "");
  const std::string ran = velk_test::Child(
                              [&] {
                                std::string why;
                                analysis::RunFiles files(team.path);
                                if (analysis::Create_Input_File(model.mesh, model.analysis, model.material, files,
                                                                why) != 1)
                                  return "no input file: " + why;
                                runtest::ScriptedRunUi ui;
                                const analysis::RunResult r =
                                    analysis::Run_Calculation(model.mesh, model.analysis, files, ui);
                                std::string said = r.outcome == RunOutcome::Error ? "error" : "not refused";
                                for (const std::string& m : ui.messages) said += " | " + m;
                                for (const std::string& d : ui.details) said += " | " + d;
                                return said + " | stored " + std::to_string(ui.resultsStored) + " | " +
                                       model.Changed();
                              },
                              team.saver)
                              .Result();
  EXPECT_EQ(ran.rfind("error | Error! | " + listing.string() + " is a file of another user (user 65533)", 0), 0u)
      << ran;
  EXPECT_NE(ran.find("run again. | stored 0 | "), std::string::npos) << ran;
  EXPECT_EQ(ran.substr(ran.size() - 3), " | ") << "the marked results are untouched: " << ran;
  const struct stat spys = LstatOf(listing);
  EXPECT_EQ(spys.st_size, 0);
  EXPECT_EQ(spys.st_uid, velk_test::TeamFolder::kOther);
  const struct stat made = LstatOf(input);
  EXPECT_EQ(made.st_uid, velk_test::PlainUid());
  EXPECT_EQ(made.st_mode & 07777, 0600u);
}

// A run after a run makes both files anew and gives the same result, in a
// folder anyone may write into (sticky, as the temporary folder is) and in a
// folder of the user's alone.
TEST(ScratchFiles, ARunAfterARunWorksInASharedAndInAPrivateFolder) {
  velk_test::ScratchFolder scratch;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path sticky = scratch.path() / "sticky", mine = scratch.path() / "mine";
  fs::create_directory(sticky);
  fs::create_directory(mine);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(::chown(mine.c_str(), velk_test::PlainUid(), velk_test::PlainGid()), 0);
  ASSERT_EQ(::chmod(mine.c_str(), 0700), 0);
  for (const fs::path& folder : {sticky, mine}) {
    const std::string said = velk_test::AsPlainUser([&] {
      std::string said;
      double first = 0;
      for (int run = 1; run <= 2; ++run) {
        Model model;
        runtest::ScriptedRunUi ui;
        const analysis::RunResult r = runtest::RunModel(model.mesh, model.analysis, model.material, folder, ui);
        if (r.outcome != RunOutcome::Completed) said += "run " + std::to_string(run) + " did not complete; ";
        if (run == 1) first = r.eigenvalue;
        if (run == 2 && r.eigenvalue != first) said += "another eigenvalue; ";
        for (const fs::path& file : {analysis::TempInputFile(folder), analysis::TempOutputFile(folder)})
          if ((LstatOf(file).st_mode & 07777) != 0600) said += file.filename().string() + " open to others; ";
      }
      return said;
    });
    EXPECT_EQ(said, "") << folder;
  }
}

// Two copies of the program, two processes sharing one program folder, run
// different models over and over, each run overlapping the other's: every
// run computes from the model it was started on and stores that model's
// eigenvalue; a run that finds the other's under way waits for it and says
// so; and the listing left at its name is a whole one.
TEST(ScratchFiles, RunsOfTwoCopiesInOneFolderTakeTurnsEachFromItsOwnModel) {
  velk_test::ScratchFolder folder;
  constexpr int kRuns = 12;
  double alone[2] = {0, 0};
  for (int m = 0; m < 2; ++m) {
    velk_test::ScratchFolder own;
    PlateOf plate(m + 1.0);
    runtest::ScriptedRunUi ui;
    const analysis::RunResult r = runtest::RunModel(plate.mesh, plate.analysis, plate.material, own.path(), ui);
    ASSERT_EQ(r.outcome, RunOutcome::Completed);
    alone[m] = r.eigenvalue;
  }
  ASSERT_NEAR(alone[1] / alone[0], 8.0, 0.01);

  // Each copy runs as the user presses Run: waits its turn, writes its
  // input file, runs. A yield lets a moment pass, so that the runs overlap
  // as the windows' runs do; and the first copy holds its first run at a
  // yield until the second says it waits, so that the second waits at least
  // once, however busy the machine.
  struct CopyUi : runtest::ScriptedRunUi {
    int* tellWaiting = nullptr;  // a pipe's end to signal the first wait on, once
    int* holdUntilTold = nullptr;  // a pipe's end to await in the first run, once
    void Progress(const std::string& text) override {
      ScriptedRunUi::Progress(text);
      if (*tellWaiting >= 0 && text.rfind("Waiting for another run in ", 0) == 0)
        Signal(std::exchange(*tellWaiting, -1));
    }
    void Yield() override {
      ScriptedRunUi::Yield();
      if (*holdUntilTold >= 0 && progress.back() == "Creating Stiffness Matrix...") {
        pollfd told{std::exchange(*holdUntilTold, -1), POLLIN, 0};
        if (::poll(&told, 1, 20000) == 1) AwaitSignal(told.fd);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  };
  int go[2], waiting[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(waiting), 0);
  auto copy = [&](int m) {
    return [&, m] {
      if (!AwaitSignal(go[0])) return std::string("no start");
      int tell = m == 1 ? waiting[1] : -1, hold = m == 0 ? waiting[0] : -1;
      std::string said;
      int waited = 0;
      for (int k = 1; k <= kRuns; ++k) {
        PlateOf plate(m + 1.0);
        CopyUi ui;
        ui.tellWaiting = &tell;
        ui.holdUntilTold = &hold;
        analysis::RunFiles files(folder.path());
        std::string why;
        if (!files.TakeTurn(ui) || analysis::Create_Input_File(plate.mesh, plate.analysis, plate.material, files,
                                                               why) != 1) {
          said += "run " + std::to_string(k) + " did not start: " + why + "; ";
          continue;
        }
        const analysis::RunResult r = analysis::Run_Calculation(plate.mesh, plate.analysis, files, ui);
        if (r.outcome != RunOutcome::Completed || r.eigenvalue != alone[m] ||
            plate.analysis.EigenValue != static_cast<float>(alone[m]))
          said += "run " + std::to_string(k) + " stored " + std::to_string(plate.analysis.EigenValue) + "; ";
        if (ui.progress.front().rfind("Waiting for another run in " + folder.path().string(), 0) == 0) ++waited;
        // The user reads the box and presses Run again, and the other copy's
        // wait, which looks every 20 ms, finds the folder free meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(m == 1 ? 100 : 5));
      }
      return said + "waited " + std::to_string(std::min(waited, 1)) + " or more";
    };
  };
  std::optional<velk_test::Child> first, second;
  first.emplace(copy(0), std::nullopt);
  second.emplace(copy(1), std::nullopt);
  ASSERT_TRUE(Signal(go[1]) && Signal(go[1]));
  const std::string saidFirst = first->Result(), saidSecond = second->Result();
  for (int fd : {go[0], go[1], waiting[0], waiting[1]}) ::close(fd);
  EXPECT_EQ(saidFirst.rfind("waited ", 0), 0u) << saidFirst;
  EXPECT_EQ(saidSecond, "waited 1 or more");
  const std::string listing = velk_test::ReadBytes(analysis::TempOutputFile(folder.path()));
  EXPECT_EQ(listing.rfind("[Output Starts]\r\n", 0), 0u);
  EXPECT_EQ(listing.substr(listing.size() - 15), "[Output Ends]\r\n");
}

// In a folder a second user may write (a team's, without the sticky bit),
// that user renames an input file of their own, the same model with twice
// the elastic modulus, over the one a run has just written: the run reads
// no file it did not write. It refuses, saying what happened, and the model
// keeps the results it held.
TEST(ScratchFiles, ARunReadsBackOnlyTheInputFileItWrote) {
  velk_test::ScratchFolder scratch;
  const velk_test::TeamFolder team(scratch.path());
  if (team.path.empty()) GTEST_SKIP() << "only root can run a second user";
  const fs::path input = analysis::TempInputFile(team.path);
  std::string stiffer;
  {
    velk_test::ScratchFolder elsewhere;
    Model spys;
    spys.material.set_MOE(2 * spys.material.MOE());
    ASSERT_EQ(runtest::WriteInputFile(spys.mesh, spys.analysis, spys.material, elsewhere.path()), 1);
    stiffer = velk_test::ReadBytes(analysis::TempInputFile(elsewhere.path()));
  }
  int written[2], swapped[2];
  ASSERT_EQ(::pipe(written), 0);
  ASSERT_EQ(::pipe(swapped), 0);
  Model model;
  velk_test::Child saver(
      [&] {
        analysis::RunFiles files(team.path);
        std::string why;
        if (analysis::Create_Input_File(model.mesh, model.analysis, model.material, files, why) != 1)
          return "no input file: " + why;
        if (!Signal(written[1]) || !AwaitSignal(swapped[0])) return std::string("no swap");
        runtest::ScriptedRunUi ui;
        const analysis::RunResult r = analysis::Run_Calculation(model.mesh, model.analysis, files, ui);
        std::string said = r.outcome == RunOutcome::Error ? "error" : "not refused";
        for (const std::string& d : ui.details) said += " | " + d;
        return said + " | stored " + std::to_string(ui.stressesStored + ui.resultsStored) + " | " + model.Changed();
      },
      team.saver);
  ::close(written[1]);
  ::close(swapped[0]);
  ASSERT_TRUE(AwaitSignal(written[0])) << saver.Result();
  EXPECT_EQ(velk_test::Child(
                [&] {
                  const fs::path own = team.path / "spys.vlk";
                  velk_test::WriteBytes(own, stiffer);
                  return ::rename(own.c_str(), input.c_str()) == 0 ? "" : "no rename";
                },
                team.spy)
                .Result(),
            "");
  ASSERT_TRUE(Signal(swapped[1]));
  const std::string said = saver.Result();
  ::close(written[0]);
  ::close(swapped[1]);
  EXPECT_EQ(said.rfind("error | " + input.string() + " is no longer the file this program wrote there: another "
                           "program, or another user who may write into the folder " + team.path.string() +
                           ", removed or replaced it meanwhile",
                       0),
            0u)
      << said;
  EXPECT_NE(said.find("see who else writes into " + team.path.string() + ". Then run again. | stored 0 | "),
            std::string::npos)
      << said;
  EXPECT_EQ(said.substr(said.size() - 3), " | ") << "the marked results are untouched: " << said;
  EXPECT_EQ(velk_test::ReadBytes(input), stiffer) << "the other user's file is left as it stands";
}

// The turn is a lock on a file of the folder, not on the folder itself: runs
// take turns in a folder the user may write but not read (0333), where no
// folder can be opened to lock it.
TEST(ScratchFiles, RunsTakeTurnsInAFolderTheUserMayWriteButNotRead) {
  velk_test::ScratchFolder scratch;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path folder = scratch.path() / "drop";
  fs::create_directory(folder);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), velk_test::PlainUid(), velk_test::PlainGid()), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0333), 0);
  const std::string said = velk_test::AsPlainUser([&] {
    std::string said;
    analysis::RunFiles first(folder), second(folder);
    if (!first.TryTakeTurn()) said += "the first run found the folder held; ";
    if (second.TryTakeTurn()) said += "the second run went on beside the first; ";
    first.EndTurn();
    if (!second.TryTakeTurn()) said += "the second run still waits once the first has ended; ";
    second.EndTurn();
    if (!RunCompletesIn(folder)) said += "no run completes there; ";
    return said;
  });
  EXPECT_EQ(said, "");
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  const struct stat turn = LstatOf(folder / "velkturn.lock");
  EXPECT_EQ(turn.st_mode & 07777, 0600u);
  EXPECT_EQ(turn.st_uid, velk_test::PlainUid());
}

// On a disk that locks no files (flock failing, as on a network disk without
// its lock service) runs cannot take turns and go on side by side; when a
// run of a second window then makes the input file anew before the first
// has read it back, the first refuses, naming that window as the likely
// cause and the disk's missing locks, not another program or user. The
// second run completes.
TEST(ScratchFiles, WhereTheDiskLocksNoFilesARefusalNamesTheOtherWindow) {
  velk_test::ScratchFolder folder;
  const std::string said = velk_test::Child(
                               [&] {
                                 if (!velk_test::LockNoFiles()) return std::string("skip");
                                 Model mine;
                                 PlateOf other(2.0);
                                 analysis::RunFiles a(folder.path()), b(folder.path());
                                 std::string why;
                                 if (!a.TryTakeTurn() || !b.TryTakeTurn()) return std::string("a run waited");
                                 if (analysis::Create_Input_File(mine.mesh, mine.analysis, mine.material, a, why) != 1 ||
                                     analysis::Create_Input_File(other.mesh, other.analysis, other.material, b, why) != 1)
                                   return "no input file: " + why;
                                 runtest::ScriptedRunUi uiA, uiB;
                                 const analysis::RunResult ra =
                                     analysis::Run_Calculation(mine.mesh, mine.analysis, a, uiA);
                                 const analysis::RunResult rb =
                                     analysis::Run_Calculation(other.mesh, other.analysis, b, uiB);
                                 std::string said = ra.outcome == RunOutcome::Error ? "refused" : "not refused";
                                 for (const std::string& d : uiA.details) said += " | " + d;
                                 return said + " | " + mine.Changed() + " | second " +
                                        (rb.outcome == RunOutcome::Completed ? "completed" : "failed");
                               },
                               std::nullopt)
                               .Result();
  if (said == "skip") GTEST_SKIP() << "no system call filter here";
  const fs::path input = analysis::TempInputFile(folder.path());
  EXPECT_EQ(said.rfind("refused | " + input.string() + " was made anew by someone else while this run used it: "
                           "most likely by a run in another window of this program, since runs in " +
                           folder.path().string() + " cannot take turns (its disk locks no files: No locks "
                           "available)",
                       0),
            0u)
      << said;
  EXPECT_NE(said.find("let the run in the other window end before you press Run. Then run again. |  | second "
                      "completed"),
            std::string::npos)
      << said;

  // The other window's run removes the old input file before it makes its
  // own: a run that reads back just then finds nothing at the name, and
  // still names that window.
  const std::string between = velk_test::Child(
                                  [&] {
                                    if (!velk_test::LockNoFiles()) return std::string("skip");
                                    Model mine;
                                    analysis::RunFiles a(folder.path());
                                    std::string why;
                                    if (!a.TryTakeTurn()) return std::string("the run waited");
                                    if (analysis::Create_Input_File(mine.mesh, mine.analysis, mine.material, a, why) !=
                                        1)
                                      return "no input file: " + why;
                                    fs::remove(input);
                                    runtest::ScriptedRunUi ui;
                                    const analysis::RunResult r =
                                        analysis::Run_Calculation(mine.mesh, mine.analysis, a, ui);
                                    std::string said = r.outcome == RunOutcome::Error ? "refused" : "not refused";
                                    for (const std::string& d : ui.details) said += " | " + d;
                                    return said + " | " + mine.Changed();
                                  },
                                  std::nullopt)
                                  .Result();
  EXPECT_EQ(between.rfind("refused | " + input.string() + " was made anew by someone else while this run used it: "
                              "most likely by a run in another window of this program",
                          0),
            0u)
      << between;
  EXPECT_EQ(between.substr(between.size() - 3), " | ") << "the marked results are untouched: " << between;
}

// The turn's file is the user's alone: another user who may read the
// program's folder (the executable's own, 0755) holds whatever there is to
// lock in it, and the user's runs still go on.
TEST(ScratchFiles, AnotherUserCannotHoldTheUsersRuns) {
  velk_test::ScratchFolder scratch;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const velk_test::TeamFolder team(scratch.path());  // only for its second user
  if (team.path.empty()) GTEST_SKIP() << "only root can run a second user";
  const fs::path folder = scratch.path() / "bin";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), velk_test::PlainUid(), velk_test::PlainGid()), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // A first run leaves its files and the turn's file there.
  ASSERT_EQ(velk_test::AsPlainUser([&] { return RunCompletesIn(folder) ? "" : "no first run"; }), "");
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  velk_test::Child holder(
      [&] {
        analysis::RunFiles files(folder);
        files.TryTakeTurn();
        std::vector<platform::Descriptor> locked;
        locked.emplace_back(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (const auto& entry : fs::directory_iterator(folder))
          locked.emplace_back(::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        int count = 0;
        for (const platform::Descriptor& fd : locked)
          if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ++count;
        if (!Signal(held[1]) || !AwaitSignal(release[0])) return std::string("not released");
        return "held " + std::to_string(count);
      },
      team.spy);
  ::close(held[1]);
  ::close(release[0]);
  ASSERT_TRUE(AwaitSignal(held[0]));
  const std::string ran = velk_test::AsPlainUser([&] {
    analysis::RunFiles files(folder);
    if (!files.TryTakeTurn()) return std::string("held by the other user");
    files.EndTurn();
    return std::string(RunCompletesIn(folder) ? "ran" : "did not complete");
  });
  ASSERT_TRUE(Signal(release[1]));
  EXPECT_EQ(holder.Result(), "held 1") << "the folder alone: the files are the user's alone";
  ::close(held[0]);
  ::close(release[1]);
  EXPECT_EQ(ran, "ran");
}

// The user's turn file that others could open (0644, left so by a restore
// or by hand), which another user opened then and holds: the run waits,
// saying which user holds the file, by name where the user database has
// one, and what to do; once the user removes it, the run goes on, on a file
// made anew, the user's alone. A lock of another kind (fcntl, lockf), which
// holds no run, never gets its holder named.
TEST(ScratchFiles, ARunThatAnotherUserHoldsSaysWhoAndWhatToDo) {
  velk_test::ScratchFolder scratch;
  const velk_test::TeamFolder team(scratch.path());  // only for its second user
  if (team.path.empty()) GTEST_SKIP() << "only root can run a second user";
  // Where the system lists its locks, the line names the holder; elsewhere
  // it says who may hold the file.
  const bool listed = std::ifstream("/proc/locks").good();
  const fs::path own = PlainUsersTurnFile(scratch.path(), "own", 0600);
  const platform::Descriptor root(::open(own.c_str(), O_RDONLY | O_CLOEXEC));
  struct flock whole {};
  whole.l_type = F_RDLCK;
  ASSERT_EQ(::fcntl(root.get(), F_SETLK, &whole), 0);
  auto waitingLine = [&](bool runOfTheUsersHolds) {
    return velk_test::AsPlainUser([&] {
      analysis::RunFiles first(own.parent_path()), second(own.parent_path());
      runtest::ScriptedRunUi ui;
      ui.cancelAfterYields = 3;
      if ((runOfTheUsersHolds && !first.TryTakeTurn()) || second.TakeTurn(ui)) return std::string("no wait");
      return ui.progress.front();
    });
  };
  EXPECT_EQ(waitingLine(true), "Waiting for another run in " + own.parent_path().string() + " to end...");
  ASSERT_EQ(::flock(root.get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(waitingLine(false), listed ? "Waiting for user root (0, process " + std::to_string(::getpid()) +
                                             "), who holds " + own.string() + ": no run can go on while that user "
                                             "holds it. Remove that file, and the run goes on..."
                                       : "Waiting for another run in " + own.parent_path().string() + " to end...");

  const fs::path turn = PlainUsersTurnFile(scratch.path(), "bin", 0644), folder = turn.parent_path();
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  const ino_t opened = LstatOf(turn).st_ino;
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  velk_test::Child holder(
      [&] {
        const platform::Descriptor fd(::open(turn.c_str(), O_RDONLY | O_CLOEXEC));
        const bool locked = fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
        if (!Signal(held[1]) || !AwaitSignal(release[0])) return std::string("not released");
        return std::string(locked ? "held" : "not held");
      },
      team.spy);
  ::close(held[1]);
  ::close(release[0]);
  ASSERT_TRUE(AwaitSignal(held[0]));
  // The user reads the line and removes the file it names.
  struct RemovingUi : runtest::ScriptedRunUi {
    fs::path named;
    void Progress(const std::string& text) override {
      ScriptedRunUi::Progress(text);
      if (text.rfind("Waiting for ", 0) == 0 && text.find(named.string()) != std::string::npos &&
          text.find("emove that file") != std::string::npos)
        ::unlink(named.c_str());
    }
  };
  const std::string ran = velk_test::AsPlainUser([&] {
    RemovingUi ui;
    ui.named = turn;
    ui.cancelAfterYields = 2000;  // some 40 s: a wait that does not end fails here
    analysis::RunFiles files(folder);
    const bool taken = files.TakeTurn(ui);
    if (ui.progress.empty()) return std::string(taken ? "taken without a wait" : "no line");
    return (taken ? "" : "cancelled: ") + ui.progress.front() + " | " + ui.progress.back();
  });
  ASSERT_TRUE(Signal(release[1]));
  EXPECT_EQ(holder.Result(), "held");
  ::close(held[0]);
  ::close(release[1]);
  const passwd* other = ::getpwuid(velk_test::TeamFolder::kOther);
  const std::string otherId = std::to_string(velk_test::TeamFolder::kOther);
  const std::string says =
      listed ? "Waiting for user " + (other ? other->pw_name + (" (" + otherId + ", ") : otherId + " (") +
                   "process " + std::to_string(holder.pid()) + "), who holds " + turn.string() +
                   ": no run can go on while that user holds it. Remove that file, and the run goes on... | "
                   "Creating Input File..."
             : "Waiting for another run in " + folder.string() + " to end, or for whoever opened " + turn.string() +
                   " while others could open it, who can hold it as a run does: if no run of yours is under way "
                   "there, remove that file, and the run goes on... | Creating Input File...";
  EXPECT_EQ(ran, says);
  const struct stat now = LstatOf(turn);
  EXPECT_NE(now.st_ino, opened) << "made anew";
  EXPECT_EQ(now.st_mode & 07777, 0600u);
  EXPECT_EQ(now.st_uid, velk_test::PlainUid());
}

// A run of the user's holds the turn when its file's rights change (a
// restore, a chmod -R g+r, a sync tool leave it 0644): the next run still
// waits, and says that whoever opened the file meanwhile may be the one it
// waits on, and what to do; the file is the user's alone at once. Once the
// first run ends, the next takes the turn on a file made anew, and the run
// after it waits on that one, which is not made anew again.
TEST(ScratchFiles, RightsThatChangeWhileARunHoldsTheTurnLetNoRunBesideIt) {
  velk_test::ScratchFolder folder;
  const fs::path turn = folder.path() / "velkturn.lock";
  analysis::RunFiles first(folder.path()), second(folder.path()), third(folder.path());
  ASSERT_TRUE(first.TryTakeTurn());
  const ino_t held = LstatOf(turn).st_ino;
  ASSERT_EQ(::chmod(turn.c_str(), 0644), 0);
  EXPECT_FALSE(second.TryTakeTurn()) << "a run beside the one that holds the turn";
  EXPECT_EQ(LstatOf(turn).st_mode & 07777, 0600u) << "the user's alone at once";
  EXPECT_EQ(LstatOf(turn).st_ino, held) << "not made anew while a run holds it";
  runtest::ScriptedRunUi waiting;
  waiting.cancelAfterYields = 3;
  EXPECT_FALSE(second.TakeTurn(waiting));
  ASSERT_FALSE(waiting.progress.empty());
  EXPECT_EQ(waiting.progress.front(), "Waiting for another run in " + folder.path().string() +
                                          " to end, or for whoever opened " + turn.string() +
                                          " while others could open it, who can hold it as a run does: if no run of "
                                          "yours is under way there, remove that file, and the run goes on...");

  first.EndTurn();
  ASSERT_TRUE(second.TryTakeTurn());
  const struct stat anew = LstatOf(turn);
  EXPECT_NE(anew.st_ino, held) << "made anew by the run that holds it";
  EXPECT_EQ(anew.st_mode & 07777, 0600u);
  EXPECT_EQ(anew.st_size, 0);
  EXPECT_FALSE(third.TryTakeTurn()) << "a run beside the one that made the file anew";
  runtest::ScriptedRunUi plain;
  plain.cancelAfterYields = 3;
  EXPECT_FALSE(third.TakeTurn(plain));
  EXPECT_EQ(plain.progress.front(), "Waiting for another run in " + folder.path().string() + " to end...");
  second.EndTurn();
  ASSERT_TRUE(third.TryTakeTurn());
  EXPECT_EQ(LstatOf(turn).st_ino, anew.st_ino);

  // A run that waits on a file still the user's alone, which another run
  // then finds open to others and marks: once it holds the file, it makes it
  // anew all the same.
  struct ActingUi : runtest::ScriptedRunUi {
    std::function<void()> first, second;
    void Yield() override {
      ScriptedRunUi::Yield();
      if (yields == 1) first();
      if (yields == 2) second();
    }
  } acting;
  acting.cancelAfterYields = 50;
  acting.first = [&] {
    EXPECT_EQ(::chmod(turn.c_str(), 0644), 0);
    EXPECT_FALSE(second.TryTakeTurn());
  };
  acting.second = [&] { third.EndTurn(); };
  ASSERT_TRUE(first.TakeTurn(acting));
  EXPECT_NE(LstatOf(turn).st_ino, anew.st_ino) << "made anew by the run that waited";
  EXPECT_EQ(LstatOf(turn).st_size, 0);
  first.EndTurn();
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1) << "nothing but the turn's file";
}

// Two copies take the turn over and over while a third party sets the
// turn file's rights to 0644 now and then, and one copy is held at its worst
// points (after it looked at the file and before it changed it; once it
// holds the lock, before it checks the name and makes the file anew): no
// two runs ever hold the turn at once.
TEST(ScratchFiles, TwoCopiesRacingWhileTheTurnFilesRightsChangeNeverRunSideBySide) {
  velk_test::ScratchFolder folder, marks;
  const fs::path turn = folder.path() / "velkturn.lock", inside = marks.path() / "inside";
  constexpr int kRounds = 150;
  // One run at a time: a run that finds another inside says so.
  auto copy = [&](bool slowed) {
    return [&, slowed] {
      if (slowed)
        analysis::SetTurnPauseForTests(
            [](analysis::TurnStep) { std::this_thread::sleep_for(std::chrono::microseconds(1500)); });
      int overlaps = 0, cancelled = 0;
      for (int k = 0; k < kRounds; ++k) {
        analysis::RunFiles files(folder.path());
        runtest::ScriptedRunUi ui;
        ui.cancelAfterYields = 5000;
        if (!files.TakeTurn(ui)) {
          ++cancelled;
          continue;
        }
        const platform::Descriptor in(::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!in.valid()) ++overlaps;
        std::this_thread::sleep_for(std::chrono::microseconds(1000));
        if (in.valid()) ::unlink(inside.c_str());
        files.EndTurn();
        // The user reads the box and presses Run again, a moment later each time.
        std::this_thread::sleep_for(std::chrono::microseconds(k % 5 * 500));
      }
      return "overlaps " + std::to_string(overlaps) + ", cancelled " + std::to_string(cancelled);
    };
  };
  velk_test::Child chmodder(
      [&] {
        for (int k = 0; k < 4000 && !fs::exists(marks.path() / "done"); ++k) {
          ::chmod(turn.c_str(), 0644);
          std::this_thread::sleep_for(std::chrono::microseconds(k % 7 * 150));
        }
        return std::string();
      },
      std::nullopt);
  velk_test::Child plain(copy(false), std::nullopt), slowed(copy(true), std::nullopt);
  const std::string saidPlain = plain.Result(), saidSlowed = slowed.Result();
  velk_test::WriteBytes(marks.path() / "done", "");
  chmodder.Result();
  EXPECT_EQ(saidPlain, "overlaps 0, cancelled 0");
  EXPECT_EQ(saidSlowed, "overlaps 0, cancelled 0");
}

// What stands at the turn's name is judged as what stands at the run's files'
// names: a link, a folder or another user's file is refused, saying what it is
// and what to do, and no input file is written; the user's own file that
// others may read is made the user's alone.
TEST(ScratchFiles, WhatStandsAtTheTurnsNameIsJudgedAsAtTheRunsFiles) {
  velk_test::ScratchFolder folder;
  const fs::path turn = folder.path() / "velkturn.lock", input = analysis::TempInputFile(folder.path());
  const fs::path elsewhere = folder.path() / "elsewhere.txt";
  velk_test::WriteBytes(elsewhere, "kept\r\n");
  auto refusal = [&] {
    Model model;
    std::string why;
    const short made = runtest::WriteInputFile(model.mesh, model.analysis, model.material, folder.path(), why);
    return std::to_string(made) + " " + why;
  };
  auto expectRefused = [&](const std::string& what, const std::string& says) {
    const std::string said = refusal();
    EXPECT_EQ(said.rfind("0 " + turn.string() + " is " + what, 0), 0u) << said;
    EXPECT_NE(said.find(says + ". Then run again."), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(input)) << what;
  };
  fs::create_symlink(elsewhere, turn);
  expectRefused("a symbolic link to " + elsewhere.string() + ", and the program opens no file of its own through a link",
                "remove the link");
  EXPECT_EQ(velk_test::ReadBytes(elsewhere), "kept\r\n");
  fs::remove(turn);
  fs::create_directory(turn);
  expectRefused("a folder, not a file, and the program keeps a file of its own there",
                "remove it or give it another name");
  fs::remove(turn);
  if (::geteuid() == 0) {
    velk_test::WriteBytes(turn, "");
    ASSERT_EQ(::chown(turn.c_str(), velk_test::PlainUid(), velk_test::PlainGid()), 0);
    expectRefused("a file of another user (user " + std::to_string(velk_test::PlainUid()) +
                      "), who could hold it and so keep every run waiting",
                  "remove it, or ask its owner to");
    fs::remove(turn);
  }
  // A second name of a file of the user's: taken, that file would be locked
  // through any of its names and lose its rights.
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0644), 0);
  fs::create_hard_link(elsewhere, turn);
  expectRefused("a file of yours with 2 names (hard links), and the program keeps a file there that no other name "
                "leads to",
                "remove this name (the file stays at its other names)");
  EXPECT_EQ(LstatOf(elsewhere).st_mode & 07777, 0644u);
  fs::remove(turn);
  velk_test::WriteBytes(turn, "");
  ASSERT_EQ(::chmod(turn.c_str(), 0644), 0);
  EXPECT_EQ(refusal(), "1 ");
  EXPECT_EQ(LstatOf(turn).st_mode & 07777, 0600u);
}

// In a folder a team shares, used as the program's folder, a second member
// makes the turn's name a second name of a file of the user's that the team
// may write: the run refuses it, saying what it is and what to do, and
// changes nothing of that file, which the second member could otherwise
// hold to keep every run waiting.
TEST(ScratchFiles, ASecondNameAnotherUserGaveAFileAtTheTurnsNameIsRefused) {
  velk_test::ScratchFolder scratch;
  const velk_test::TeamFolder team(scratch.path());
  if (team.path.empty()) GTEST_SKIP() << "only root can run a second user";
  const fs::path plan = team.path / "plan.txt", turn = team.path / "velkturn.lock";
  ASSERT_EQ(velk_test::Child(
                [&] {
                  velk_test::WriteBytes(plan, "the team's plan\r\n");
                  return ::chmod(plan.c_str(), 0660) == 0 ? "" : "no chmod";
                },
                team.saver)
                .Result(),
            "");
  ASSERT_EQ(velk_test::Child([&] { return ::link(plan.c_str(), turn.c_str()) == 0 ? "" : "no link"; }, team.spy)
                .Result(),
            "");
  const std::string said = velk_test::Child(
                               [&] {
                                 Model model;
                                 std::string why;
                                 const short made = runtest::WriteInputFile(model.mesh, model.analysis,
                                                                            model.material, team.path, why);
                                 return std::to_string(made) + " " + why + " | " + model.Changed();
                               },
                               team.saver)
                               .Result();
  EXPECT_EQ(said.rfind("0 " + turn.string() + " is a file of yours with 2 names (hard links)", 0), 0u) << said;
  EXPECT_NE(said.find("remove this name (the file stays at its other names). Then run again. | "),
            std::string::npos)
      << said;
  EXPECT_EQ(said.substr(said.size() - 3), " | ") << "the marked results are untouched: " << said;
  const struct stat st = LstatOf(plan);
  EXPECT_EQ(st.st_mode & 07777, 0660u) << "the file's rights are left as they were";
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(velk_test::ReadBytes(plan), "the team's plan\r\n");
  EXPECT_FALSE(fs::exists(analysis::TempInputFile(team.path)));
}

// The user's own turn file that the user may not open for writing (a
// restore, a hand chmod 0400) gets its rights back, and runs take turns on
// it again. Where its rights cannot be given back (chattr +i), the run
// refuses, saying what stands there and what to do, and writes nothing.
TEST(ScratchFiles, ATurnFileTheUserMayNotWriteIsGivenItsRightsBackOrRefused) {
  velk_test::ScratchFolder scratch;
  const fs::path turn = PlainUsersTurnFile(scratch.path(), "own", 0400), folder = turn.parent_path();
  EXPECT_EQ(velk_test::AsPlainUser([&] {
              std::string said;
              analysis::RunFiles first(folder), second(folder);
              if (!first.TryTakeTurn()) said += "the first run found the folder held; ";
              if (second.TryTakeTurn()) said += "the second run went on beside the first; ";
              return said;
            }),
            "");
  EXPECT_EQ(LstatOf(turn).st_mode & 07777, 0600u);

  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file immutable";
  ASSERT_EQ(::chmod(turn.c_str(), 0400), 0);
  const platform::Descriptor fd(::open(turn.c_str(), O_RDONLY | O_CLOEXEC));
  int flags = 0;
  if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no inode flags here";
  const int plain = flags;
  flags |= FS_IMMUTABLE_FL;
  if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "no chattr +i here";
  const std::string said = velk_test::AsPlainUser([&] {
    Model model;
    std::string why;
    const short made = runtest::WriteInputFile(model.mesh, model.analysis, model.material, folder, why);
    return std::to_string(made) + " " + why;
  });
  flags = plain;
  ASSERT_EQ(::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags), 0);
  EXPECT_EQ(said, "0 " + turn.string() +
                      " is a file of yours that this program may not open for writing (Operation not permitted), "
                      "and runs take their turns on it: make it one you may read and write, or remove it. Then "
                      "run again.");
  EXPECT_EQ(LstatOf(turn).st_mode & 07777, 0400u);
  EXPECT_FALSE(fs::exists(analysis::TempInputFile(folder)));
}

// The user's own turn file that cannot be opened for writing for a reason
// other than its rights (a disk that refuses it: read-only, or failing) is
// refused, saying what stands there and what to do, and no input file is
// written: runs never go on side by side without a word. The disk's refusal
// is a read-only mount of the file alone where the tests may mount, and
// everywhere a system call filter that fails every open for reading and
// writing.
TEST(ScratchFiles, ATurnFileThatCannotBeOpenedForAnotherReasonIsRefused) {
  velk_test::ScratchFolder scratch;
  const fs::path turn = PlainUsersTurnFile(scratch.path(), "own", 0600), folder = turn.parent_path();
  auto run = [&] {
    Model model;
    std::string why;
    const short made = runtest::WriteInputFile(model.mesh, model.analysis, model.material, folder, why);
    return std::to_string(made) + " " + why + " | " + model.Changed() + " | " +
           std::to_string(fs::exists(analysis::TempInputFile(folder)));
  };
  // A failing disk gets the run's hint about its folder and disk instead of
  // a plain "Then run again.".
  auto refusal = [&](int err) {
    return "0 " + turn.string() + " is a file of yours that this program cannot open for writing (" +
           std::generic_category().message(err) +
           "), and runs take their turns on it: make it one you may read and write, or remove it. " +
           (err == EIO ? "The run writes its input file and listing into the folder " + folder.string() +
                             ": check that folder and its disk, and run again."
                       : std::string("Then run again.")) +
           " |  | 0";
  };
  for (const int err : {EROFS, EIO}) {
    const std::string said = velk_test::AsPlainUser(
        [&] { return velk_test::FailReadWriteOpens(err) ? run() : std::string("skip"); });
    if (said == "skip") GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(said, refusal(err));
  }
  EXPECT_EQ(LstatOf(turn).st_mode & 07777, 0600u);

  const std::string mounted = velk_test::InPrivateMounts([&] {
    if (::mount(turn.c_str(), turn.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, turn.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return "skip: no read-only mount of one file: " + std::generic_category().message(errno);
    return velk_test::AsPlainUser(run);
  });
  if (mounted.rfind("skip:", 0) == 0) GTEST_SKIP() << mounted;
  EXPECT_EQ(mounted, refusal(EROFS));
}

// A turn file that cannot be made where nothing stands at its name (a disk
// with no free inode, a failing one) refuses the run, saying why and what
// to do, though the input file could still be made (with no free inode, by
// removing the old one first): runs never go side by side on a disk that
// locks. So is a reason that making the input file meets too, when that
// file is made all the same. A system call filter fails the making of the
// turn file alone, which alone is opened without blocking; where the tests
// may mount, a small disk with no free inode left is the real thing.
TEST(ScratchFiles, ATurnFileThatCannotBeMadeRefusesTheRun) {
  velk_test::ScratchFolder folder;
  const fs::path turn = folder.path() / "velkturn.lock";
  const std::string saying = " cannot be made (", then = "), and runs take their turns on that file: without it, two "
                                                         "runs could go side by side. ";
  auto full = [&](const fs::path& at) {
    return "0 " + (at / "velkturn.lock").string() + saying +
           "No space left on device: no room, or no free inode, for a new file" + then + "The disk that holds " +
           at.string() + " is full: free space on it and run again. | ";
  };
  const std::pair<int, std::string> cases[] = {
      {ENOSPC, full(folder.path())},
      {EIO, "0 " + turn.string() + saying + "Input/output error" + then +
                "The run writes its input file and listing into the folder " + folder.path().string() +
                ": check that folder and its disk, and run again. | "},
      {EACCES, "0 " + turn.string() + saying + "Permission denied" + then + "Then run again. | "}};
  for (const auto& [err, says] : cases) {
    const std::string said = velk_test::Child(
                                 [&, err = err] {
                                   if (!FailMakingWithoutBlocking(err)) return std::string("skip");
                                   Model model;
                                   std::string why;
                                   const short made = runtest::WriteInputFile(model.mesh, model.analysis,
                                                                              model.material, folder.path(), why);
                                   return std::to_string(made) + " " + why + " | " + model.Changed();
                                 },
                                 std::nullopt)
                                 .Result();
    if (said == "skip") GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(said, says);
    EXPECT_FALSE(fs::exists(analysis::TempInputFile(folder.path()))) << says;
    EXPECT_FALSE(fs::exists(turn));
  }

  const fs::path disk = folder.path() / "disk";
  fs::create_directory(disk);
  const std::string onIt = velk_test::InPrivateMounts([&] {
    if (::mount("velk", disk.c_str(), "tmpfs", 0, "size=64k,nr_inodes=4") != 0)
      return "skip: no small disk of its own: " + std::generic_category().message(errno);
    velk_test::WriteBytes(analysis::TempInputFile(disk), "the last run's");
    for (int k = 0; k < 100 && platform::Descriptor(::creat((disk / std::to_string(k)).c_str(), 0600)).valid(); ++k) {
    }
    Model model;
    std::string why;
    const short made = runtest::WriteInputFile(model.mesh, model.analysis, model.material, disk, why);
    return std::to_string(made) + " " + why + " | " + model.Changed() +
           velk_test::ReadBytes(analysis::TempInputFile(disk));
  });
  if (onIt.rfind("skip:", 0) == 0) GTEST_SKIP() << onIt;
  EXPECT_EQ(onIt, full(disk) + "the last run's");
}

// A run killed while it made the turn file anew leaves that file under a
// name of its own, the turn file's, a dot and six letters or digits: the
// next run to hold the turn removes every such file of the user's, and
// nothing else.
TEST(ScratchFiles, ARunThatHoldsTheTurnRemovesTheFilesAKilledRunLeft) {
  velk_test::ScratchFolder folder;
  const fs::path at = folder.path();
  for (const char* left : {"velkturn.lock.a1B2c3", "velkturn.lock.ZZ0099"}) velk_test::WriteBytes(at / left, "");
  std::vector<fs::path> kept = {at / "velkturn.lock.a1B2c", at / "velkturn.lock.a1B2c3d", at / "velkturn.lock.a1-2c3"};
  for (const fs::path& p : kept) velk_test::WriteBytes(p, "");
  kept.push_back(at / "velkturn.lock.link01");
  fs::create_symlink(kept[0], kept.back());
  if (::geteuid() == 0) {
    kept.push_back(at / "velkturn.lock.others");
    velk_test::WriteBytes(kept.back(), "");
    ASSERT_EQ(::chown(kept.back().c_str(), velk_test::PlainUid(), velk_test::PlainGid()), 0);
  }
  analysis::RunFiles run(at);
  ASSERT_TRUE(run.TryTakeTurn());
  EXPECT_FALSE(fs::exists(at / "velkturn.lock.a1B2c3"));
  EXPECT_FALSE(fs::exists(at / "velkturn.lock.ZZ0099"));
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
}
