#include "core/failure.h"

#include <cerrno>

namespace kt {

const char* FailureDescription(Failure f) {
  switch (f) {
    case Failure::InvalidArgument: return "invalid argument";
    case Failure::Overflow: return "overflow";
    case Failure::SubscriptOutOfRange: return "index out of range";
    case Failure::DivisionByZero: return "division by zero";
    case Failure::BadFileName: return "bad file name";
    case Failure::FileNotFound: return "file not found";
    case Failure::DeviceIo: return "device I/O error";
    case Failure::DiskFull: return "disk full";
    case Failure::PermissionDenied: return "permission denied";
    case Failure::PathFileAccess: return "path/file access error";
    case Failure::PathNotFound: return "path not found";
    case Failure::WriteProtected: return "permission denied";
  }
  return "unknown failure";
}

Failure FailureFromError(std::error_code ec) {
  const auto& generic = ec.default_error_condition();
  if (generic.category() != std::generic_category()) return Failure::DeviceIo;
  switch (generic.value()) {
    case ENOENT: return Failure::FileNotFound;
    case ENOTDIR: return Failure::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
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
