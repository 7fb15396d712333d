#pragma once
// Files written whole or not at all: the bytes go into a temporary file beside the target,
// which replaces the target only when everything was written. A failed or interrupted write
// leaves an earlier file of that name intact and no partial file behind.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"

namespace kt {

// A file as the system knows it, whatever name or link reaches it: its device and its number
// there (on Windows the volume's serial number and the file index).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
  std::size_t operator()(const FileIdentity& f) const {
    return static_cast<std::size_t>(f.file * 0x9E3779B97F4A7C15ull ^ f.device);
  }
};

// The identity of the file or folder path names (links followed); nothing when none is there
// or it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// One look at what stands at path (links followed): its status, and its identity when
// something is there.
struct FileLook {
  std::filesystem::file_status status;
  std::optional<FileIdentity> identity;
};
FileLook LookAt(const std::filesystem::path& path);

// Files a writer must never replace: asked only about a target that exists.
class ProtectedFiles {
 public:
  virtual ~ProtectedFiles() = default;
  virtual bool Protects(const FileIdentity& file) = 0;
  // What a protected file is to its reader ("the node table nodes.csv"), for the refusal's
  // words; nothing when it is not protected or has no words.
  virtual std::optional<std::string> What(const FileIdentity& /*file*/) { return std::nullopt; }
};

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // an uncommitted file is discarded

  // Creates the temporary file for target; the target itself is not touched yet. A target
  // that exists write-protected (its owner may not write it) is never replaced: Open and
  // Commit fail with WriteProtected (shown as failure 75, "the file is write-protected"); nor
  // is a folder of that name (FolderInTheWay), nor a file protected holds (ReplacesInput). A
  // replaced file keeps its permission bits for owner, group and others (never setuid, setgid
  // or sticky). With AtCommit, Open does not look at the target: a file written at once and
  // committed is judged once, at Commit, with the same failure.
  enum class Look { AtOpen, AtCommit };
  std::optional<Failure> Open(const std::filesystem::path& target, Look look = Look::AtOpen,
                              std::shared_ptr<ProtectedFiles> protectedFiles = nullptr);
  std::optional<Failure> Write(std::string_view bytes);
  // Flushes, closes and renames over the target.
  // replaced, when given, tells whether a file stood at the target.
  std::optional<Failure> Commit(bool* replaced = nullptr);
  // Removes the temporary file; the target stays as it was.
  void Discard();
  // A whole temporary file put in place over target as Commit puts it; the temporary file is
  // removed when that fails.
  static std::optional<Failure> PutInPlace(const std::filesystem::path& temp,
                                           const std::filesystem::path& target,
                                           bool* replaced = nullptr,
                                           ProtectedFiles* protectedFiles = nullptr);

  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::shared_ptr<ProtectedFiles> protected_;
};

// Why an existing file of this status cannot be replaced: a folder stands there
// (FolderInTheWay), or it is write-protected: its owner may not write it, by the mode bits
// alone, as the rename into place would replace it even where the system would let a write
// through (root). Nothing for a file that can be replaced, or none.
std::optional<Failure> ReplaceProblem(const std::filesystem::file_status& status);
// The same for a look at a target, and ReplacesInput where protectedFiles holds it.
std::optional<Failure> ReplaceProblem(const FileLook& look, ProtectedFiles* protectedFiles);

// The names of the temporary files: kTempPrefix, digits and "-", kTempSuffix.
inline constexpr std::string_view kTempPrefix = ".kt2710-";
inline constexpr std::string_view kTempSuffix = ".tmp";
bool IsTemporaryFileName(std::string_view name);

// An advisory lock on a folder, held by one translation writing there at a time. The system
// releases it when the process ends in any way (on POSIX a lock on the folder itself, on
// Windows a hidden file in it opened for this process alone, removed when it is closed), so a
// killed run never leaves it held, and a run that ends normally leaves no file behind. Two
// locks on one folder exclude each other within one process too.
class FolderLock {
 public:
  enum class Outcome {
    Held,         // this object holds the folder now
    Busy,         // another holder has it
    Unsupported,  // the folder cannot be locked (missing, or a file system without locks)
  };

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { Unlock(); }

  // Never waits.
  Outcome TryLock(const std::filesystem::path& folder);
  void Unlock();
  bool Held() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // a HANDLE
#else
  int fd_ = -1;
#endif
};

// Removes the temporary files a writer that died left in folder (names IsTemporaryFileName
// accepts, regular files only); nothing else. Call it holding the folder's lock only: a live
// translation writes its temporary files there holding it.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// Open, one write, commit; the target looked at once, at the commit. On Linux, while the
// targets written are new ones, the file is written without a name and linked in under the
// target's: the same outcome with one change to the folder.
// A target protectedFiles holds is not replaced (ReplacesInput).
std::optional<Failure> WriteFileAtomically(
    const std::filesystem::path& target, std::string_view bytes,
    const std::shared_ptr<ProtectedFiles>& protectedFiles = nullptr);

// A path from a UTF-8 text, on every platform.
std::filesystem::path PathFromUtf8(std::string_view text);

// fopen for a path on every platform ("rb", "wbx", ...); null on failure, with errno set.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Opens a file for binary reading only when it is a regular file (a symbolic link to one is
// followed), and never waits: a FIFO or a device is refused at once. Null on failure, with
// errno set (EISDIR for a directory, EINVAL for anything else that is not a regular file).
std::FILE* OpenRegularFileForReading(const std::filesystem::path& path);

// A file opened for reading only when it is a regular file, as OpenRegularFileForReading
// opens it, read with plain calls of the system: its size comes from the same look at the
// opened file that judges its type, and a read goes straight into the caller's buffer.
class RegularFileReader {
 public:
  RegularFileReader() = default;
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;
  ~RegularFileReader();

  // 0 when open; otherwise the errno OpenRegularFileForReading would have left.
  int Open(const std::filesystem::path& path);
  // The size the file had when it was opened.
  std::uint64_t Size() const { return size_; }
  // Up to n bytes on from the last read, fewer only where the file ends; false (errno set)
  // on a failure.
  bool Read(char* into, std::size_t n, std::size_t& got);

 private:
#ifdef _WIN32
  std::FILE* file_ = nullptr;
#else
  int fd_ = -1;
#endif
  std::uint64_t size_ = 0;
};

// errno mapped into the failure table.
Failure FailureFromErrno(int e);

}  // namespace kt
