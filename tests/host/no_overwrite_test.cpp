// A run never writes over a file that is already there, and writes under the name it was given or
// says otherwise: the real opening executable, run in a folder of its own that holds files of the
// names it would write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "host/ffmpeg_pipe.h"
#include "support/temp_folder.h"

extern char** environ;

namespace host_tests {
namespace {

// The content of each file placed before a run. A file that still reads exactly like this
// afterwards was not written to.
constexpr const char* kMine = "a file of the user's own";

// The names directly inside `folder`, subfolders included but not entered. A set, because
// directory_iterator gives entries in no fixed order and the tests compare whole listings.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct Outcome {
  // Stays -1 when the program could not be started, and is also -1 when a signal ended it, so
  // neither can pass for a normal exit.
  int exit_code = -1;
  std::string errors;  // what it said on stderr
};

// Runs the opening executable with `arguments` in `folder`. Without `ffmpeg` its PATH holds no
// ffmpeg, so it records Y4M and WAV.
Outcome RunOpening(const std::filesystem::path& folder, std::vector<std::string> arguments,
                   bool ffmpeg) {
  // The log lives outside `folder`, or it would turn up in the listing of what the run left there.
  // The same folder also serves as a PATH that holds no ffmpeg.
  const testing_support::TempFolder side("host_tests_no_overwrite_log");
  const std::string errors = (side / "stderr.txt").string();
  // Put in front before any pointer is taken, since inserting moves the strings.
  arguments.insert(arguments.begin(),
                   {std::string(PROGRAM_FOLDER) + "/opening", "--data", SHOW_DATA_FOLDER});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const char* path = std::getenv("PATH");
  std::string path_variable = "PATH=" + (ffmpeg && path != nullptr ? path : side.path().string());
  // PATH is the child's whole environment. Nothing else set around the tests, such as DISPLAY,
  // reaches the run.
  std::vector<char*> env = {path_variable.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added and then starts the program,
  // so from here on relative paths count from `folder`. The program's path, the data folder and
  // the log therefore have to be absolute.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Outcome run;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno. ADD_FAILURE is used because
  // gtest's ASSERT macros return without a value, which does not compile in a function that
  // returns one.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  int status = 0;
  // Waiting comes before reading the log, so that everything the run says is in it.
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = ReadAll(errors);
  return run;
}

// One run and the folder it must leave: exactly `existing` and `created` together, where only the
// names in `replaced` have new content. Names in `replaced` must also be in `existing`, or they
// are never looked at.
struct Case {
  const char* what;
  std::vector<std::string> existing;   // the user's files, there before the run
  std::vector<std::string> arguments;  // after --data
  bool ffmpeg;
  std::optional<int> exit_code;       // none: the program's own, not the point here
  std::vector<std::string> created;   // the files the run leaves besides the user's
  std::vector<std::string> replaced;  // the user's files it may write over
  const char* said;                   // a part of what it says on stderr
};

const std::vector<std::string> kRecord = {"--seconds", "0.2", "f", "o"};

// Puts a case's own options in front of the shared ending.
std::vector<std::string> With(std::vector<std::string> first) {
  first.insert(first.end(), kRecord.begin(), kRecord.end());
  return first;
}

TEST(NoOverwrite, ARunWritesOnlyWhereNoFileIsOrWhereItWasToldTo) {
  // A default name that is taken gets a number, starting at 2, and a Y4M and its WAV share one
  // number. In the second case opening is blocked by its WAV and opening-2 by its Y4M, so the pair
  // becomes opening-3. A name given with --record is never renumbered: it is refused with exit
  // code 2 unless --overwrite is there.
  const std::vector<Case> cases = {
      {"a default name in use moves on to the next number",
       {"opening.y4m"},
       With({"--headless"}),
       false,
       0,
       {"opening-2.y4m", "opening-2.wav"},
       {},
       "recording to opening-2.y4m and opening-2.wav instead"},
      {"both names of a Y4M and WAV pair must be free",
       {"opening.wav", "opening-2.y4m"},
       With({"--headless"}),
       false,
       0,
       {"opening-3.y4m", "opening-3.wav"},
       {},
       "opening-3.y4m and opening-3.wav"},
      {"an MP4 default name in use moves on too",
       {"opening.mp4"},
       With({"--headless"}),
       true,
       0,
       {"opening-2.mp4"},
       {},
       "recording to opening-2.mp4 instead"},
      {"a screenshot's name in use moves on too",
       {"opening-000100ms.png"},
       With({"--headless", "--screenshot", "0.1"}),
       false,
       0,
       {"opening.y4m", "opening.wav", "opening-000100ms-2.png"},
       {},
       "screenshot ./opening-000100ms-2.png"},
      {"a --record FILE that exists is refused",
       {"take.y4m"},
       With({"--record", "take.y4m"}),
       false,
       2,
       {},
       {},
       "take.y4m already exists; --overwrite replaces it"},
      {"and so is the WAV beside it",
       {"take.wav"},
       With({"--record", "take.y4m"}),
       false,
       2,
       {},
       {},
       "take.wav already exists"},
      {"an MP4 that exists is refused before ffmpeg sees it",
       {"take.mp4"},
       With({"--record", "take.mp4"}),
       true,
       2,
       {},
       {},
       "take.mp4 already exists"},
      {"--overwrite replaces what --record names",
       {"take.y4m", "take.wav", "other.y4m"},
       With({"--record", "take.y4m", "--overwrite"}),
       false,
       0,
       {},
       {"take.y4m", "take.wav"},
       "recorded 0.2 s to take.y4m and take.wav"},
      {"a refused command line records nothing and leaves no file",
       {"opening.y4m"},
       {"--headless", "f"},
       false,
       std::nullopt,
       {},
       {},
       "no file written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without ffmpeg only this case is passed over. GTEST_SKIP would leave the test and drop the
    // cases after it.
    if (c.ffmpeg && !host::FfmpegAvailable()) continue;
    const testing_support::TempFolder folder("host_tests_no_overwrite");
    // Each stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the run starts.
    for (const std::string& name : c.existing) std::ofstream(folder / name) << kMine;

    const Outcome run = RunOpening(folder.path(), c.arguments, c.ffmpeg);
    if (c.exit_code) {
      EXPECT_EQ(run.exit_code, *c.exit_code) << run.errors;
    }
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    // The listing must match exactly, so a stray or half-finished file fails the case just as a
    // missing one does.
    std::set<std::string> expected(c.existing.begin(), c.existing.end());
    expected.insert(c.created.begin(), c.created.end());
    EXPECT_EQ(FilesIn(folder.path()), expected);
    for (const std::string& name : c.existing) {
      const bool may_change =
          std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
      // Checks both directions: a file outside `replaced` must still hold kMine, and one inside it
      // must not. With --overwrite, take.y4m has to have changed while other.y4m has to be
      // untouched.
      EXPECT_EQ(ReadAll(folder / name) == kMine, !may_change) << name;
    }
    for (const std::string& name : c.created) EXPECT_FALSE(ReadAll(folder / name).empty()) << name;
  }
}

// Every file and folder under `folder`, by its path relative to it.
std::set<std::string> PathsUnder(const std::filesystem::path& folder) {
  // Unlike FilesIn this goes into subfolders, so a recording that landed inside "d" would show up
  // as a path of its own.
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    paths.insert(entry.path().lexically_relative(folder).string());
  }
  return paths;
}

TEST(RecordName, IsUsedAsGivenOrRefusedBeforeAnythingIsWritten) {
  struct NameCase {
    const char* record;  // the --record argument, in a folder that holds an empty folder "d"
    bool ffmpeg;
    int exit_code;
    std::set<std::string> paths;  // what the folder holds afterwards
    const char* said;
    // Left empty, it skips the look at the content, as for the refused names, which write no file.
    const char* magic = "";  // what the first file after "d" holds in its first bytes
  };
  // Refused names end with code 2 and leave only "d" behind. An extension in capitals is accepted
  // and kept as typed. The line break after take.MP4 is part of the expected text: it proves that
  // no second file is named after it.
  const std::vector<NameCase> cases = {
      {"d", false, 2, {"d"}, "--record: 'd' is a folder; give a file in it, such as d/show.mp4"},
      {"d/", false, 2, {"d"}, "'d/' is a folder"},
      {".", false, 2, {"d"}, "'.' is a folder"},
      {"..", false, 2, {"d"}, "'..' is a folder"},
      {"take", false, 2, {"d"}, "'take' has no extension; end it in .mp4, .mkv or .mov"},
      {".mp4", false, 2, {"d"}, "'.mp4' has no name before its extension"},
      {"take.avi",
       false,
       2,
       {"d"},
       "the recorder does not write .avi; it writes .mp4, .mkv or .mov (through ffmpeg) or .y4m"},
      {"take.Y4M",
       false,
       0,
       {"d", "take.Y4M", "take.wav"},
       "recorded 0.2 s to take.Y4M and take.wav",
       "YUV4MPEG2 "},
      {"take.MP4", true, 0, {"d", "take.MP4"}, "recorded 0.2 s to take.MP4\n", "ftyp"},
      {"take.mkv",
       false,
       0,
       {"d", "take.y4m", "take.wav"},
       "ffmpeg is not on PATH: recording to take.y4m and take.wav instead"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.record);
    if (c.ffmpeg && !host::FfmpegAvailable()) continue;
    const testing_support::TempFolder folder("host_tests_record_name");
    std::filesystem::create_directory(folder / "d");
    const Outcome run = RunOpening(folder.path(), With({"--record", c.record}), c.ffmpeg);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.errors;
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    EXPECT_EQ(PathsUnder(folder.path()), c.paths);
    if (*c.magic != '\0') {
      // The set is sorted and "d" comes first, so the next entry is the recording. For take.Y4M
      // and take.wav that is the Y4M, because capitals sort before small letters. A case with
      // `magic` therefore needs a second path.
      const std::string bytes = ReadAll(folder / *std::next(c.paths.begin()));
      // Twelve bytes are enough for both formats: a Y4M starts with its ten-character mark, and an
      // MP4 has ftyp in bytes 4 to 7, behind the four bytes of the box size.
      EXPECT_NE(bytes.substr(0, 12).find(c.magic), std::string::npos) << bytes.substr(0, 12);
    }
  }
}

// A screenshot that cannot be written is named with its reason when it fails, before the run goes
// on, and the run ends as a failure of the host.
TEST(ScreenshotFailure, IsToldAsItHappensWithItsFileAndReason) {
  struct FailureCase {
    const char* what;
    std::vector<std::string> arguments;  // after --data
    const char* said;
  };
  // The first case needs --overwrite so that the run writes to the occupied name instead of moving
  // on to a numbered one. The second asks for a folder below "file", which is a regular file, so
  // creating it fails.
  const std::vector<FailureCase> cases = {
      {"a full disk", With({"--record", "take.y4m", "--screenshot", "0.1", "--overwrite"}),
       "opening: screenshot ./opening-000100ms.png not written (No space left on device); "
       "removed\n"},
      {"a folder that cannot be made",
       With({"--record", "take.y4m", "--screenshot", "0.1", "--screenshot-dir", "file/shots"}),
       "opening: screenshot not taken: cannot create file/shots/opening-000100ms.png: Not a "
       "directory\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::TempFolder folder("host_tests_screenshot_failure");
    // /dev/full can be opened, but every write to it fails with "No space left on device", which
    // gives a full disk without filling one. Both obstacles are there in each case, and the
    // arguments decide which one the run meets.
    std::filesystem::create_symlink("/dev/full", folder / "opening-000100ms.png");
    std::ofstream(folder / "file") << kMine;
    const Outcome run = RunOpening(folder.path(), c.arguments, false);
    // 1 is a run that started and then failed, unlike the 2 of a refused --record name.
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    const std::size_t told = run.errors.find(c.said);
    EXPECT_NE(told, std::string::npos) << run.errors;
    // The position in the log stands for time: the failure has to be reported ahead of the closing
    // line about the recording, which still appears.
    EXPECT_LT(told, run.errors.find("recorded 0.2 s")) << run.errors;
    EXPECT_NE(run.errors.find("1 screenshot(s) failed"), std::string::npos) << run.errors;
  }
}

// A recording whose files cannot take even their headers names the file and the reason.
TEST(RecordingFailure, AtTheStartNamesTheFileAndTheReason) {
  // The command line names take.y4m both times, and the WAV beside it follows from that name, so
  // each of the two files gets its turn at failing.
  for (const std::string file : {"take.y4m", "take.wav"}) {
    SCOPED_TRACE(file);
    const testing_support::TempFolder folder("host_tests_recording_failure");
    std::filesystem::create_symlink("/dev/full", folder / file);
    // With --overwrite the name already being there is no reason to refuse, so the run gets as far
    // as writing and ends with 1, not 2.
    const Outcome run =
        RunOpening(folder.path(), With({"--record", "take.y4m", "--overwrite"}), false);
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    EXPECT_NE(run.errors.find("recording failed: writing " + file + ": No space left on device"),
              std::string::npos)
        << run.errors;
  }
}

}  // namespace
}  // namespace host_tests
