#include "core/failure.h"

#include <cerrno>

#include "core/texts.h"

namespace kt {

const char* FailureDescription(Failure f) {
  switch (f) {
    case Failure::InvalidArgument: return texts::kFailureInvalidArgument;
    case Failure::Overflow: return texts::kFailureOverflow;
    case Failure::SubscriptOutOfRange: return texts::kFailureSubscriptOutOfRange;
    case Failure::DivisionByZero: return texts::kFailureDivisionByZero;
    case Failure::BadFileName: return texts::kFailureBadFileName;
    case Failure::FileNotFound: return texts::kFailureFileNotFound;
    case Failure::DeviceIo: return texts::kFailureDeviceIo;
    case Failure::DiskFull: return texts::kFailureDiskFull;
    case Failure::PermissionDenied: return texts::kFailurePermissionDenied;
    case Failure::PathFileAccess: return texts::kFailurePathFileAccess;
    case Failure::PathNotFound: return texts::kFailurePathNotFound;
    case Failure::WriteProtected: return texts::kFailureWriteProtected;
    case Failure::AccessDenied: return texts::kFailurePermissionDenied;
    case Failure::FolderInTheWay: return texts::kFailureFolderInTheWay;
    case Failure::IsFolder: return texts::kFailureIsFolder;
    case Failure::TooManyLinks: return texts::kFailureTooManyLinks;
    case Failure::NotAFolder: return texts::kFailureNotAFolder;
    case Failure::ReadOnlyFileSystem: return texts::kFailureReadOnlyFileSystem;
    case Failure::ReplacesInput: return texts::kFailureReplacesInput;
  }
  return texts::kFailureUnknown;
}

Failure FailureFromError(std::error_code ec) {
  const auto& generic = ec.default_error_condition();
  if (generic.category() != std::generic_category()) return Failure::DeviceIo;
  switch (generic.value()) {
    case ENOENT: return Failure::FileNotFound;
    case ENOTDIR: return Failure::NotAFolder;  // a part of the path is a file
    case EACCES:
    case EPERM: return Failure::AccessDenied;
    case EISDIR: return Failure::IsFolder;
#ifdef ELOOP
    case ELOOP: return Failure::TooManyLinks;
#endif
    case EROFS: return Failure::ReadOnlyFileSystem;
    case EEXIST:
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return Failure::PathFileAccess;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return Failure::DiskFull;
    case ENAMETOOLONG:
    case EINVAL: return Failure::BadFileName;
    default: return Failure::DeviceIo;
  }
}

}  // namespace kt
