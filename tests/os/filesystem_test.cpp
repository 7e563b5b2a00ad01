/*
 * Checks the file layer on a real temporary folder: path spelling, listing, reading, writing in
 * place, appending and replacing a file as a whole. Most tests set up a state on disk, call one
 * function and compare the bytes, the folder's content or the raised error number. Writing and
 * appending need an existing file, while replacing goes through a temporary beside the target, so
 * those tests also count what is left in the folder.
 */
#include "platform/os/filesystem.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/thread_state.h"
#include "support/error_number.h"

namespace os {
namespace {

namespace fs = std::filesystem;

using support::errorOf;

// Gives every test an empty folder named after it, so tests that count directory entries see just
// what they made themselves.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quill_fs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates the file or overwrites one of the same name, and returns its path. The bytes are
  // written unchanged, in binary mode.
  std::string make(const std::string& name, const std::string& content = "") {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  base::ThreadScope scope_;
  fs::path dir_;
};

// The change is purely textual: the drive letter stays, and slashes already there are kept.
TEST(NativePath, BackslashesBecomeSlashes) {
  EXPECT_EQ(nativePath("C:\\Data\\fr.lng"), "C:/Data/fr.lng");
  EXPECT_EQ(nativePath("/opt/q\\Tarnwickstole.ini"), "/opt/q/Tarnwickstole.ini");
  EXPECT_EQ(nativePath(""), "");
}

// Just the last extension goes, so a.tar.gz gives a.tar, and a separator at the end is ignored. A
// leading dot counts as the start of an extension, so .hidden gives an empty name, unlike
// std::filesystem's stem().
TEST(BaseName, LastComponentWithoutExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Data\\fr.lng", "fr"},  {"/opt/q/en.LNG", "en"},   {"a.tar.gz", "a.tar"},
      {"noext", "noext"},          {"dir\\sub\\", "sub"},      {"x/.hidden", ""},
      {"mixed/dir\\file.txt", "file"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(baseName(in), out) << in;
}

// The files are made in another order than the expected one, and sub.lng is a folder whose name
// looks like a file's, so neither creation order nor the name alone gives the right list.
TEST_F(FileSystemTest, ListsFilesOnlyInNameOrder) {
  make("b.lng");
  make("A.lng");
  make("c.txt");
  make("a2.lng");
  fs::create_directory(dir_ / "sub.lng");
  const std::string folder = dir_.string();
  EXPECT_EQ(listFiles(folder), (std::vector<std::string>{folder + "/A.lng", folder + "/a2.lng",
                                                         folder + "/b.lng", folder + "/c.txt"}));
  // A folder written the system's way keeps its separator.
  const std::string windowsStyle = "\\" + folder.substr(1);
  // The folder now starts with a backslash while its other separators are slashes. The listing
  // returns that spelling as given and joins the file name with a backslash.
  std::string expected = windowsStyle + "\\A.lng";
  EXPECT_EQ(listFiles(windowsStyle).front(), expected);
  // A separator already at the end is not doubled.
  EXPECT_EQ(listFiles(folder + "/").front(), folder + "/A.lng");
}

TEST_F(FileSystemTest, ListingAMissingFolderRaisesPathNotFound) {
  EXPECT_EQ(errorOf([&] { listFiles((dir_ / "none").string()); }), base::err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { listFiles(make("file")); }), base::err::kPathNotFound);
  EXPECT_EQ(errorOf([] { listFiles(""); }), base::err::kPathNotFound);
  // The one entry is the file that make() created two statements above.
  EXPECT_TRUE(listFiles(dir_.string()).size() == 1);
}

TEST_F(FileSystemTest, ModuleFolderCanBeOverriddenPerThread) {
  EXPECT_TRUE(fs::exists(moduleFolder()));
  setModuleFolder("/some/where");
  EXPECT_EQ(moduleFolder(), "/some/where");
  {
    // A nested scope on the same thread starts without the override set outside it.
    base::ThreadScope other;
    EXPECT_NE(moduleFolder(), "/some/where");
  }
  // An empty name is not taken as a folder; it removes the override.
  setModuleFolder("");
  EXPECT_NE(moduleFolder(), "/some/where");
}

TEST_F(FileSystemTest, ReadErrorsHaveTheClassicNumbers) {
  const std::string file = make("s.ini", "Lng=fr\r\n");
  EXPECT_EQ(readFileBytes(file), "Lng=fr\r\n");
  EXPECT_EQ(readFileBytes(nativePath(file)), "Lng=fr\r\n");
  std::string backslashed = file;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_EQ(readFileBytes(backslashed), "Lng=fr\r\n");
  // An empty name, a missing file, a missing folder and a folder in place of a file raise four
  // different numbers, which callers can tell apart.
  EXPECT_EQ(errorOf([] { readFileBytes(""); }), base::err::kBadFileName);
  EXPECT_EQ(errorOf([&] { readFileBytes((dir_ / "none.ini").string()); }), base::err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { readFileBytes((dir_ / "no" / "x.ini").string()); }), base::err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { readFileBytes(dir_.string()); }), base::err::kPathFileAccess);
  // Becomes a path directly under the root, whose folder exists, so it is the file that is
  // reported missing.
  EXPECT_EQ(errorOf([] { readFileBytes("\\Tarnwickstole.ini"); }), base::err::kFileNotFound);
}

TEST_F(FileSystemTest, AFileReadIntoALargeBlockIsReadAsAString) {
  // Sizes about a page and a huge page, where the buffer's rounding could show.
  for (std::size_t size : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{2} << 20}) {
    std::string bytes(size, 'x');
    // A last byte unlike the others shows a lost or shifted end. Size 0 is left out because back()
    // needs a non-empty string.
    if (size) bytes.back() = '\n';
    const std::string file = make("big.dxf", bytes);
    EXPECT_EQ(os::readFileBlock(file).view(), bytes) << size;
  }
  EXPECT_EQ(errorOf([&] { os::readFileBlock((dir_ / "none.dxf").string()); }), base::err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { os::readFileBlock(dir_.string()); }), base::err::kPathFileAccess);
}

TEST_F(FileSystemTest, ALargeFileReadKeepsItsBytesWhenTheFileIsReplacedOrRemoved) {
  // A drawing is saved over the file it was read from while its bytes are in use.
  std::string bytes(std::size_t{1} << 20, 'a');
  bytes.back() = '\n';
  const std::string file = make("open.dxf", bytes);
  const os::ByteBlock block = os::readFileBlock(file);
  // The new content has the same length, so a block still tied to the file would show up as b's
  // and not as a change of size.
  os::replaceFileBytes(file, std::string(bytes.size(), 'b'));
  EXPECT_EQ(block.view(), bytes);
  fs::remove(file);
  EXPECT_EQ(block.view(), bytes);
}

TEST_F(FileSystemTest, OnlyRegularFilesAreReadAndOthersAreNamed) {
  // Refused before they are opened: a pipe without a writer would hold the open,
  // a device like /dev/zero would read without end.
  const fs::path pipe = dir_ / "pipe.dxf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.dxf");
  const fs::path socketPath = dir_ / "socket.dxf";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds. The copy adds no terminator; the zeroed
  // address supplies it.
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::pair<std::string, std::string> cases[] = {
      {(dir_ / "folder.dxf").string(), "is a folder, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {pipe.string(), "is a pipe, not a file"},
      {socketPath.string(), "is a socket, not a file"},
  };
  for (const auto& [pathText, what] : cases) {
    const std::string& path = pathText;  // clang 14 cannot capture bindings in lambdas
    // Keeps the raised error itself, since the description is checked as well as the number.
    const auto e = base::attempt([&] { readFileBytes(path); });
    ASSERT_TRUE(e) << path;
    EXPECT_EQ(e->number(), base::err::kPathFileAccess) << path;
    EXPECT_EQ(e->description(), std::string("Path/File access error: ").append(path).append(" ").append(what));
  }
  ::close(sock);
  // A link is followed to the file it names.
  const std::string file = make("real.ini", "x");
  fs::create_symlink(file, dir_ / "link.ini");
  EXPECT_EQ(readFileBytes((dir_ / "link.ini").string()), "x");
  // Following a link does not get round the check: what counts is the kind of the target.
  fs::create_symlink(dir_ / "folder.dxf", dir_ / "link.dxf");
  EXPECT_EQ(errorOf([&] { readFileBytes((dir_ / "link.dxf").string()); }), base::err::kPathFileAccess);
}

TEST_F(FileSystemTest, WritesNeverCreateFiles) {
  const std::string missing = (dir_ / "none.ini").string();
  EXPECT_EQ(errorOf([&] { writeFileBytes(missing, "x"); }), base::err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { appendFileBytes(missing, "x"); }), base::err::kFileNotFound);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FileSystemTest, WriteReplacesAndAppendExtends) {
  const std::string file = make("s.ini", "a long first content\r\n");
  // The new content is shorter than the old, so a write that did not cut the file would leave a
  // tail behind.
  writeFileBytes(file, "short\r\n");
  EXPECT_EQ(readFileBytes(file), "short\r\n");
  appendFileBytes(file, "more\r\n");
  EXPECT_EQ(readFileBytes(file), "short\r\nmore\r\n");
  writeFileBytes(file, "");
  EXPECT_EQ(readFileBytes(file), "");
}

TEST_F(FileSystemTest, ReadOnlyFileRefusesWritesAndStaysUnchanged) {
  const std::string file = make("ro.ini", "Lng=fr\r\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(readFileBytes(file), "Lng=fr\r\n");
  EXPECT_EQ(errorOf([&] { writeFileBytes(file, "x"); }), base::err::kPathFileAccess);
  EXPECT_EQ(errorOf([&] { appendFileBytes(file, "x"); }), base::err::kPathFileAccess);
  EXPECT_EQ(readFileBytes(file), "Lng=fr\r\n");
}

// A pid that names no running process: a child that has ended and been reaped.
pid_t endedProcess() {
  const pid_t child = ::fork();
  // _exit ends the child at once, without flushing copied stream buffers or running exit handlers
  // that belong to the test process.
  if (child == 0) ::_exit(0);
  // The wait below is needed: until it is reaped, an ended child still holds its pid and would
  // count as existing.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A temporary is named by a dot, the target's name, .tmp, a pid, a dash and a number. It is
// removed when the whole name fits, the pid names no running process and the file is over a minute
// old; each row that stays breaks at least one of these.
TEST_F(FileSystemTest, ReplacingRemovesOnlyTheStaleTemporariesOfKilledSaves) {
  const std::string dead = std::to_string(endedProcess());
  const std::string self = std::to_string(::getpid());
  const auto now = fs::file_time_type::clock::now();
  const auto old = now - std::chrono::minutes(2);
  struct Case {
    std::string name;
    fs::file_time_type written;
    bool removed;
  } cases[] = {
      {".t.dxf.tmp" + dead + "-0", old, true},
      {".t.dxf.tmp" + dead + "-12", old, true},
      {".t.dxf.tmp" + dead + "-1", now, false},                           // fresh: a save may still write it
      {".t.dxf.tmp" + dead + "-2", now - std::chrono::seconds(50), false},  // under a minute
      {".t.dxf.tmp" + self + "-3", old, false},                           // its process runs
      {".t.dxf.tmp1-0", old, false},                                      // so does pid 1
      {".u.dxf.tmp" + dead + "-0", old, false},                           // another target's
      {".t.dxf.tmp" + dead + "-0.bak", old, false},
      {".t.dxf.tmp" + dead, old, false},
      {".t.dxf.tmp-0", old, false},
      {".t.dxf.tmp" + dead + "-", old, false},
      {"t.dxf.tmp" + dead + "-0", old, false},
  };
  for (const auto& c : cases) {
    make(c.name, "partial");
    // Has to come after make(), since writing sets the time to the present.
    fs::last_write_time(dir_ / c.name, c.written);
  }
  // Its name, age and dead pid all fit, so its kind alone keeps it.
  fs::create_directory(dir_ / (".t.dxf.tmp" + dead + "-4"));  // no regular file
  fs::last_write_time(dir_ / (".t.dxf.tmp" + dead + "-4"), old);
  const std::string target = make("t.dxf", "old");

  replaceFileBytes(target, "new");
  EXPECT_EQ(readFileBytes(target), "new");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
  // Of the 12 files made from the table 2 are removed; the 10 left, this folder and the target
  // make the 12 entries counted below.
  EXPECT_TRUE(fs::is_directory(dir_ / (".t.dxf.tmp" + dead + "-4")));
  // Besides those kept, only the target and the folder: the save's own temporary went.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 12);
}

TEST_F(FileSystemTest, ReplacingInPiecesWritesThemInOrderOrLeavesTheFileAsItWas) {
  const std::string target = make("p.dxf", "old");
  // Differs from the usual mode of a new file, so the check after the save shows that the
  // replacement takes over the target's permissions.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string big(3 << 20, 'x');  // more than one piece of a save
  // The producer gets a sink and may call it as often as it likes. Pieces are joined in call
  // order, and an empty one adds nothing.
  replaceFile(target, [&](const ByteSink& sink) {
    sink("a\n");
    sink("");
    sink(big);
    sink("b\n");
  });
  EXPECT_EQ(readFileBytes(target), "a\n" + big + "b\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A producer that raises half-way: the old content stays, no temporary is left.
  EXPECT_EQ(errorOf([&] {
              replaceFile(target, [&](const ByteSink& sink) {
                sink("half");
                // Raised after a piece was already handed over. The error reaches the caller with
                // its own number, and the target still holds the result of the first save.
                base::raise(base::err::kDeviceIO, "stopped");
              });
            }),
            base::err::kDeviceIO);
  EXPECT_EQ(readFileBytes(target), "a\n" + big + "b\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A read-only target is refused before anything is produced.
  fs::permissions(target, fs::perms::owner_read);
  // Tells a refusal before the producer runs from one that comes after its work is done.
  bool produced = false;
  EXPECT_EQ(errorOf([&] { replaceFile(target, [&](const ByteSink&) { produced = true; }); }),
            base::err::kPathFileAccess);
  EXPECT_FALSE(produced);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileSystemTest, FullDiskIsReported) {
  // This device exists on Linux and fails writes as a full disk does; elsewhere the test is
  // skipped.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(errorOf([] { appendFileBytes("/dev/full", "x"); }), base::err::kDiskFull);
}

}  // namespace
}  // namespace os
