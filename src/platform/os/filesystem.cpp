#include "platform/os/filesystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/compare.h"
#include "base/error.h"
#include "base/thread_state.h"

namespace os {
namespace {

namespace fs = std::filesystem;

struct FileSystemState {
  std::string moduleFolderOverride;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

[[noreturn]] void fail(int number, std::string_view path) {
  base::raise(number, base::standardDescription(number) + ": " + std::string(path));
}

// The error of an open that failed with `e`.
[[noreturn]] void failOpen(int e, const std::string& native, std::string_view path) {
  switch (e) {
    // ENOENT does not tell whether the file or its folder is missing, so the parent is tested: for
    // "a/b.txt" the file is reported when "a" is a directory, otherwise the path. A name without a
    // folder part lies in the current directory, so only the file can be missing.
    case ENOENT: {
      const fs::path parent = fs::path(native).parent_path();
      std::error_code ec;
      if (parent.empty() || fs::is_directory(parent, ec)) fail(base::err::kFileNotFound, path);
      fail(base::err::kPathNotFound, path);
    }
    case ENOTDIR: fail(base::err::kPathNotFound, path);
    case ENAMETOOLONG: fail(base::err::kBadFileName, path);
    default: fail(base::err::kPathFileAccess, path);
  }
}

// A folder, a device, a pipe or a socket has no content to read whole: /dev/zero
// never ends, a pipe's open waits for a writer.
[[noreturn]] void failNotRegular(mode_t mode, std::string_view path) {
  const char* what = "a special file";
  if (S_ISDIR(mode)) what = "a folder";
  else if (S_ISCHR(mode) || S_ISBLK(mode)) what = "a device";
  else if (S_ISFIFO(mode)) what = "a pipe";
  else if (S_ISSOCK(mode)) what = "a socket";
  const int number = base::err::kPathFileAccess;
  base::raise(number, base::standardDescription(number) + ": " + std::string(path) + " is " + what + ", not a file");
}

[[noreturn]] void failWrite(int e, std::string_view path) {
  // A used-up quota (EDQUOT) is reported like a full disk.
  if (e == ENOSPC || e == EDQUOT) fail(base::err::kDiskFull, path);
  fail(base::err::kDeviceIO, path);
}

// Closes the file on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the close's own error (a delayed write error).
  int close() {
    const int r = ::close(fd_);
    // Cleared even when the close failed, so that the destructor cannot close the same number
    // again after another open has received it.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

std::string checkedNative(std::string_view path) {
  // A NUL inside the name would end it early in c_str() and make the system open a different file.
  if (path.empty() || path.find('\0') != std::string_view::npos) fail(base::err::kBadFileName, path);
  return nativePath(path);
}

int openExisting(std::string_view path, int flags) {
  const std::string native = checkedNative(path);
  const int fd = ::open(native.c_str(), flags | O_CLOEXEC);
  if (fd < 0) failOpen(errno, native, path);
  // Opening a folder with O_RDONLY succeeds, so the type is checked on the opened descriptor. No
  // Descriptor owns it yet, hence the explicit close before raising; on success the caller takes
  // ownership.
  struct stat st {};
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // A file without any write permission is read-only, for the superuser too, as
  // the read-only attribute is on the original's system.
  if (::fstat(fd, &st) == 0 &&
      (S_ISDIR(st.st_mode) || (writing && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))) {
    ::close(fd);
    fail(base::err::kPathFileAccess, path);
  }
  return fd;
}

// pwrite may take only part of the bytes, so the view shrinks and the offset grows by the same n
// until nothing is left: 10 bytes at offset 0 with n = 4 continue with 6 bytes at offset 4. An
// interrupted call is repeated unchanged.
void writeFrom(int fd, off_t offset, std::string_view bytes, std::string_view path) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      failWrite(errno, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
}

// The temporary files of saves of `name` that were killed: ".NAME.tmpPID-N" whose
// process no longer runs here and that nobody wrote to for a minute. A running pid
// keeps its files, even when the number was given to another program since.
void removeStaleTemporaries(const fs::path& folder, const std::string& name) {
  const std::string prefix = "." + name + ".tmp";
  const std::time_t now = std::time(nullptr);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.compare(0, prefix.size(), prefix) != 0) continue;
    const char* p = file.data() + prefix.size();
    const char* end = file.data() + file.size();
    long long pid = 0, attempt = 0;
    auto [afterPid, pidError] = std::from_chars(p, end, pid);
    if (pidError != std::errc() || afterPid == p || afterPid == end || *afterPid != '-') continue;
    auto [afterN, nError] = std::from_chars(afterPid + 1, end, attempt);
    if (nError != std::errc() || afterN == afterPid + 1 || afterN != end) continue;
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // runs, maybe as another user
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtime <= 60) continue;
    ::unlink(it->path().c_str());
  }
}

}  // namespace

std::string nativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::vector<std::string> listFiles(std::string_view folder) {
  if (folder.empty()) fail(base::err::kPathNotFound, folder);
  const fs::path native(nativePath(folder));
  std::error_code ec;
  if (!fs::is_directory(native, ec)) fail(base::err::kPathNotFound, folder);
  std::vector<std::string> names;
  fs::directory_iterator it(native, ec);
  if (ec) fail(base::err::kPathFileAccess, folder);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) fail(base::err::kPathFileAccess, folder);
    // Kept apart from `ec`, so an entry whose type cannot be determined is skipped and does not
    // end the listing.
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  // A failed increment turns the iterator into the end iterator, which leaves the loop; the error
  // shows up here.
  if (ec) fail(base::err::kPathFileAccess, folder);
  // The exact comparison settles names that differ only in case ("A.txt" before "a.txt"), so the
  // result does not depend on the directory's own order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = base::toUpper(a), ub = base::toUpper(b);
    return ua != ub ? ua < ub : a < b;
  });

  const bool slashStyle = folder.find('/') != std::string_view::npos &&
                          folder.find('\\') == std::string_view::npos;
  std::string prefix(folder);
  if (!isSeparator(prefix.back())) prefix += slashStyle ? '/' : '\\';
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const auto& name : names) paths.push_back(prefix + name);
  return paths;
}

std::string baseName(std::string_view path) {
  while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
  const std::size_t sep = path.find_last_of("\\/");
  if (sep != std::string_view::npos) path.remove_prefix(sep + 1);
  // Searched only after the folder part is gone, so a dot in a folder name does not count: "a.b\c"
  // gives "c". Only the last extension goes: "x.tar.gz" gives "x.tar".
  const std::size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string moduleFolder() {
  const auto& state = base::thread().slot<FileSystemState>();
  if (!state.moduleFolderOverride.empty()) return state.moduleFolderOverride;
  std::error_code ec;
  // On Linux this link names the running executable; where it cannot be read, the current
  // directory stands in.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

void setModuleFolder(std::string folder) {
  base::thread().slot<FileSystemState>().moduleFolderOverride = std::move(folder);
}

namespace {

// Reads the whole regular file at `path` into a buffer of `Bytes`, which offers
// data(), capacity() and grow(to, used): one read of the size the file has;
// should it grow meanwhile, the rest follows. Gives the bytes read.
template <class Bytes>
std::size_t readWhole(std::string_view path, Bytes& bytes) {
  const std::string native = checkedNative(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) failOpen(errno, native, path);
  if (!S_ISREG(st.st_mode)) failNotRegular(st.st_mode, path);
  // Should a pipe take the file's place after the check, the open does not wait.
  Descriptor file(openExisting(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (::fstat(file.get(), &st) == 0 && !S_ISREG(st.st_mode)) failNotRegular(st.st_mode, path);
  const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  bytes.grow(size + 1, 0);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.capacity()) bytes.grow(used + (used >> 1) + (1 << 16), used);
    const ssize_t n = ::read(file.get(), bytes.data() + used, bytes.capacity() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno == EISDIR ? base::err::kPathFileAccess : base::err::kDeviceIO, path);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  return used;
}

struct StringBytes {
  std::string text;
  char* data() { return text.data(); }
  std::size_t capacity() const { return text.size(); }
  void grow(std::size_t to, std::size_t /*used*/) { text.resize(to); }
};

struct BlockBytes {
  LargeBlock block;
  char* data() { return reinterpret_cast<char*>(block.data()); }
  std::size_t capacity() const { return block.size(); }
  void grow(std::size_t to, std::size_t used) {
    LargeBlock bigger(to, LargeBlock::kHugePage);  // filled at once: huge pages pay from the first
    if (used) std::memcpy(bigger.data(), block.data(), used);
    block = std::move(bigger);
  }
};

}  // namespace

std::string readFileBytes(std::string_view path) {
  StringBytes bytes;
  bytes.text.resize(readWhole(path, bytes));
  return std::move(bytes.text);
}

ByteBlock readFileBlock(std::string_view path) {
  BlockBytes bytes;
  const std::size_t used = readWhole(path, bytes);
  return {std::move(bytes.block), used};
}

void writeFileBytes(std::string_view path, std::string_view bytes) {
  // Overwritten in place and cut after: the old blocks are reused, so a full disk
  // cannot strike before the new content has the old one's size.
  Descriptor file(openExisting(path, O_WRONLY));
  writeFrom(file.get(), 0, bytes, path);
  // Needed when the new content is shorter: writing 4 bytes over 10 would otherwise leave the old
  // bytes 4 to 9 at the end.
  if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) failWrite(errno, path);
  if (file.close() != 0) failWrite(errno, path);
}

void appendFileBytes(std::string_view path, std::string_view bytes) {
  Descriptor file(openExisting(path, O_WRONLY));
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) failWrite(errno, path);
  // Writing starts at the size the file had just after opening, which keeps the existing bytes.
  writeFrom(file.get(), st.st_size, bytes, path);
  if (file.close() != 0) failWrite(errno, path);
}

void replaceFileBytes(std::string_view path, std::string_view bytes) {
  replaceFile(path, [&](const ByteSink& sink) { sink(bytes); });
}

void replaceFile(std::string_view path, const std::function<void(const ByteSink&)>& produce) {
  constexpr off_t kWriteBehind = off_t{4} << 20;
  fs::path target(checkedNative(path));
  std::error_code ec;
  // A link is followed: the file it names gets the new content.
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && (S_ISDIR(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
    fail(base::err::kPathFileAccess, path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) fail(base::err::kPathNotFound, path);
  // Before writing: what a killed save left may be what fills the disk.
  removeStaleTemporaries(folder, target.filename().string());

  // A name of our own beside the target; O_EXCL never takes over another file.
  std::string stem = ".";  // appended to, not concatenated: gcc 12 sees overlaps in "." + name
  stem += target.filename().string();
  stem += ".tmp";
  stem += std::to_string(::getpid());
  stem += '-';
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    std::string name = stem;
    name += std::to_string(attempt);
    temp = folder / name;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 99)) failOpen(errno, temp.string(), path);
  }
  Descriptor file(fd);
  const auto discard = [&] { ::unlink(temp.c_str()); };
  try {
    if (existed) (void)::fchmod(file.get(), st.st_mode & 07777);
    off_t offset = 0;
    off_t flushed = 0;
    produce([&](std::string_view bytes) {
      writeFrom(file.get(), offset, bytes, path);
      offset += static_cast<off_t>(bytes.size());
      // The disk starts on what is written while the rest is made, so that the
      // sync at the end has little left to wait for. Only a hint: errors show there.
      if (offset - flushed >= kWriteBehind) {
        (void)::sync_file_range(file.get(), flushed, offset - flushed, SYNC_FILE_RANGE_WRITE);
        flushed = offset;
      }
    });
    if (::fsync(file.get()) != 0) failWrite(errno, path);
    if (file.close() != 0) failWrite(errno, path);
  } catch (...) {
    discard();
    throw;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    discard();
    fail(base::err::kPathFileAccess, path);
  }
}

}  // namespace os
