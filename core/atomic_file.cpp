#include "core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kt {

namespace {

std::optional<Failure> FromErrno(int e) { return FailureFromErrno(e); }

// The rename into place would replace a file its owner may not write (and root may replace
// anything), so the mode bits decide, not the system.
bool IsWriteProtected(const std::filesystem::file_status& status) {
  using std::filesystem::perms;
  return std::filesystem::is_regular_file(status) &&
         (status.permissions() & perms::owner_write) == perms::none;
}

// A temporary name in dir, not taken by the time it is tried: a short name of its own, not
// the target's name with more after it, so that it stays within the 255-byte limit whatever
// the target is called.
std::filesystem::path TemporaryName(const std::filesystem::path& dir) {
  static std::atomic<unsigned> counter{0};
  static const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return dir / (std::string(kTempPrefix) + std::to_string(stamp % 1000000) + "-" +
                std::to_string(counter++) + std::string(kTempSuffix));
}

}  // namespace

std::optional<Failure> ReplaceProblem(const std::filesystem::file_status& status) {
  if (std::filesystem::is_directory(status)) return Failure::FolderInTheWay;
  if (IsWriteProtected(status)) return Failure::WriteProtected;
  return std::nullopt;
}

std::optional<Failure> ReplaceProblem(const FileLook& look, ProtectedFiles* protectedFiles) {
  if (auto problem = ReplaceProblem(look.status)) return problem;
  if (protectedFiles && look.identity && protectedFiles->Protects(*look.identity))
    return Failure::ReplacesInput;
  return std::nullopt;
}

#ifdef _WIN32

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  // No access asked for: the look needs none, and a file open elsewhere is not disturbed.
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

FileLook LookAt(const std::filesystem::path& path) {
  FileLook look;
  std::error_code ec;
  look.status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(look.status)) look.identity = IdentityOf(path);
  return look;
}

#else

namespace {

FileIdentity IdentityOfStat(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

FileLook LookAt(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  FileLook look;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    look.status = fs::file_status(errno == ENOENT || errno == ENOTDIR ? fs::file_type::not_found
                                                                      : fs::file_type::none);
    return look;
  }
  fs::file_type type = fs::file_type::unknown;
  if (S_ISREG(st.st_mode)) type = fs::file_type::regular;
  else if (S_ISDIR(st.st_mode)) type = fs::file_type::directory;
  else if (S_ISFIFO(st.st_mode)) type = fs::file_type::fifo;
  else if (S_ISCHR(st.st_mode)) type = fs::file_type::character;
  else if (S_ISBLK(st.st_mode)) type = fs::file_type::block;
  else if (S_ISSOCK(st.st_mode)) type = fs::file_type::socket;
  look.status = fs::file_status(type, static_cast<fs::perms>(st.st_mode & 07777));
  look.identity = IdentityOfStat(st);
  return look;
}

#endif

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::FILE* OpenRegularFileForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  // No FIFOs in Windows folders; the type is checked before the open.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::is_regular_file(status)) {
    errno = ec ? ENOENT : std::filesystem::is_directory(status) ? EISDIR : EINVAL;
    return nullptr;
  }
  return OpenFile(path, "rb");
#else
  // Non-blocking, so that opening a FIFO returns at once; the type is then checked on the
  // opened file itself, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int e = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return f;
#endif
}

RegularFileReader::~RegularFileReader() {
#ifdef _WIN32
  if (file_) std::fclose(file_);
#else
  if (fd_ >= 0) ::close(fd_);
#endif
}

int RegularFileReader::Open(const std::filesystem::path& path) {
#ifdef _WIN32
  errno = 0;
  file_ = OpenRegularFileForReading(path);
  if (!file_) return errno ? errno : EIO;
  std::error_code ec;
  size_ = std::filesystem::file_size(path, ec);
  if (ec) {
    std::fclose(file_);
    file_ = nullptr;
    return EIO;
  }
  return 0;
#else
  // As OpenRegularFileForReading, without its stream: the file stays non-blocking, which
  // reads of a regular file do not heed, so no calls go to clearing it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno ? errno : EIO;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return e ? e : EIO;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return 0;
#endif
}

bool RegularFileReader::Read(char* into, std::size_t n, std::size_t& got) {
  got = 0;
#ifdef _WIN32
  if (!file_) {
    errno = EBADF;
    return false;
  }
  got = std::fread(into, 1, n, file_);
  return !std::ferror(file_);
#else
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  while (got < n) {
    const ssize_t r = ::read(fd_, into + got, n - got);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
    } else if (r == 0) {
      break;
    } else if (errno == EAGAIN) {
      // A file system that does heed it: blocking from here on, as the stream would read.
      const int flags = ::fcntl(fd_, F_GETFL);
      if (flags == -1 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == -1) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
#endif
}

Failure FailureFromErrno(int e) {
  return FailureFromError(std::error_code(e, std::generic_category()));
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

AtomicFile::~AtomicFile() { Discard(); }

std::optional<Failure> AtomicFile::Open(const std::filesystem::path& target, Look look,
                                        std::shared_ptr<ProtectedFiles> protectedFiles) {
  Discard();
  target_ = target;
  protected_ = std::move(protectedFiles);
  std::error_code ec;
  if (look == Look::AtOpen) {
    if (auto blocked = ReplaceProblem(LookAt(target), protected_.get())) return blocked;
  }
  auto dir = target.parent_path();

  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = TemporaryName(dir);
    errno = 0;
    file_ = OpenFile(temp_, "wbx");
    if (file_) {
      // Each Write hands over whole buffers: no stream buffer to fill, nor to size first.
      std::setvbuf(file_, nullptr, _IONBF, 0);
      return std::nullopt;
    }
    if (errno != EEXIST) break;
  }
  int e = errno;
  temp_.clear();
  // Only a failed open asks why, so that a good one costs no look at the directory.
  if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) return Failure::PathNotFound;
  return FromErrno(e ? e : EIO);
}

std::optional<Failure> AtomicFile::Write(std::string_view bytes) {
  if (!file_) return Failure::BadFileName;
  if (bytes.empty()) return std::nullopt;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    return FromErrno(errno ? errno : ENOSPC);
  return std::nullopt;
}

std::optional<Failure> AtomicFile::Commit(bool* replaced) {
  if (!file_) return Failure::BadFileName;
  errno = 0;
  bool ok = std::fflush(file_) == 0;
  int e = errno;
  ok = (std::fclose(file_) == 0) && ok;
  if (!e) e = errno;
  file_ = nullptr;
  if (!ok) {
    Discard();
    return FromErrno(e ? e : EIO);
  }
  const auto failure = PutInPlace(temp_, target_, replaced, protected_.get());
  temp_.clear();
  return failure;
}

std::optional<Failure> AtomicFile::PutInPlace(const std::filesystem::path& temp,
                                              const std::filesystem::path& target,
                                              bool* replaced, ProtectedFiles* protectedFiles) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Protected while the file was being written: still not replaced.
  const FileLook look = LookAt(target);
  if (replaced) *replaced = fs::exists(look.status);
  std::optional<Failure> failure = ReplaceProblem(look, protectedFiles);
  if (!failure) {
    // A replaced file keeps its permissions for owner, group and others; a new one has the
    // default the temporary file got. Never setuid, setgid or sticky: the writer's own file
    // would take on rights another owner gave theirs.
    if (fs::is_regular_file(look.status))
      fs::permissions(temp, look.status.permissions() & fs::perms::all, ec);
    std::filesystem::rename(temp, target, ec);
    if (!ec) return std::nullopt;
    failure = FailureFromError(ec);
  }
  std::filesystem::remove(temp, ec);
  return failure;
}

void AtomicFile::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
}

bool IsTemporaryFileName(std::string_view name) {
  if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
      !name.ends_with(kTempSuffix))
    return false;
  const std::string_view middle =
      name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  for (const char c : middle)
    if ((c < '0' || c > '9') && c != '-') return false;
  return true;
}

#ifdef _WIN32

FolderLock::Outcome FolderLock::TryLock(const std::filesystem::path& folder) {
  Unlock();
  // Opened for this process alone: another open fails with a sharing violation until the
  // handle is closed, which the system does when the process ends, and then removes the file.
  const std::filesystem::path file = folder / L".kt2710.lock";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    handle_ = h;
    return Outcome::Held;
  }
  const DWORD e = GetLastError();
  if (e == ERROR_SHARING_VIOLATION) return Outcome::Busy;
  // Access is denied to a file its last holder has just closed and the system is removing.
  if (e == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_ACCESS_DENIED)
      return Outcome::Busy;
  }
  return Outcome::Unsupported;
}

void FolderLock::Unlock() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

bool FolderLock::Held() const { return handle_ != nullptr; }

#else

FolderLock::Outcome FolderLock::TryLock(const std::filesystem::path& folder) {
  Unlock();
  // The folder itself is locked, so no file is made for it; the lock goes with the open
  // file, which the system closes when the process ends.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Outcome::Unsupported;
  int result = 0;
  while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result == 0) {
    fd_ = fd;
    return Outcome::Held;
  }
  const int e = errno;
  ::close(fd);
  return e == EWOULDBLOCK ? Outcome::Busy : Outcome::Unsupported;
}

void FolderLock::Unlock() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FolderLock::Held() const { return fd_ >= 0; }

#endif

void RemoveStaleTemporaries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::u8string u8 = it->path().filename().u8string();
    if (!IsTemporaryFileName(std::string(u8.begin(), u8.end()))) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);  // one that cannot go stays; it is only a leftover
  }
}

#ifdef __linux__
namespace {

// The bytes into a file of no name in target's folder (O_TMPFILE), linked in under target's
// name once whole: nothing partial is ever seen, nothing is left if the process dies, and the
// folder changes once, where a temporary name and its rename change it twice. Where target
// exists (to be replaced, or in the way) the file is linked in under a temporary name and put
// in place as a commit puts it (replaced tells). False, having done nothing, where the system
// cannot do this here: the caller writes the usual way; otherwise the outcome is in failure.
bool WriteUnnamed(const std::filesystem::path& target, std::string_view bytes,
                  ProtectedFiles* protectedFiles, std::optional<Failure>& failure,
                  bool& replaced) {
  // Off for the process once the system shows it cannot: a file system without unnamed
  // files, or no /proc to name one by.
  static std::atomic<bool> unavailable{false};
  if (unavailable.load(std::memory_order_relaxed)) return false;
  const std::filesystem::path dir = target.parent_path();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
      unavailable.store(true, std::memory_order_relaxed);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      failure = FromErrno(n == 0 || errno == 0 ? ENOSPC : errno);
      return true;
    }
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  failure.reset();
  replaced = false;
  if (::linkat(AT_FDCWD, self, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) {
    unavailable.store(true, std::memory_order_relaxed);
    return false;
  }
  replaced = true;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path temp = TemporaryName(dir);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      failure = AtomicFile::PutInPlace(temp, target, nullptr, protectedFiles);
      return true;
    }
    if (errno != EEXIST) break;
  }
  return false;
}

}  // namespace
#endif

std::optional<Failure> WriteFileAtomically(
    const std::filesystem::path& target, std::string_view bytes,
    const std::shared_ptr<ProtectedFiles>& protectedFiles) {
  // Outputs come in runs of new files or of files replaced: the way that suited the last one
  // is taken. A file replaced costs more written without a name (it is linked in under a
  // temporary name all the same), a new one less.
  static std::atomic<bool> replacing{false};
  bool replaced = false;
#ifdef __linux__
  if (std::optional<Failure> failure;
      !replacing.load(std::memory_order_relaxed) &&
      WriteUnnamed(target, bytes, protectedFiles.get(), failure, replaced)) {
    if (replaced) replacing.store(true, std::memory_order_relaxed);
    return failure;
  }
#endif
  AtomicFile f;
  if (auto failure = f.Open(target, AtomicFile::Look::AtCommit, protectedFiles)) return failure;
  if (auto failure = f.Write(bytes)) return failure;
  const auto failure = f.Commit(&replaced);
  replacing.store(replaced, std::memory_order_relaxed);
  return failure;
}

}  // namespace kt
