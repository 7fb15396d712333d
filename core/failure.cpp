/*
 * Maps system error codes into the Failure table through their portable generic condition. Codes
 * of other categories, and errno values not listed here, become DeviceIo.
 */
#include "core/failure.h"

#include <cerrno>

namespace kt {

Failure FailureFromError(std::error_code ec) {
  const auto& generic = ec.default_error_condition();
  // An error whose generic condition is not in the generic category has no errno value to switch
  // on.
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
