/*
 * Provides a combo box of drive roots; each item shows a display name and holds its root path as
 * item data. systemDrives gathers the roots, and setDrives loads them with signals blocked and
 * records the chosen index in chosen_. A user's pick reaches onIndexChanged, which accepts only a
 * readable root and emits driveChanged, or else shows a message and restores chosen_. driveOf maps
 * a path to the longest listed root that holds it; setDrive and FollowDrive use it to keep the
 * combo box and a DirList in step.
 */
#include "ui/controls/drive_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <string_view>

#include "core/message_sink.h"
#include "ui/controls/dir_list.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace kt {

namespace {

#ifndef Q_OS_WIN
// Kernel and runtime file systems that hold no user files.
constexpr std::array<std::string_view, 24> kPseudoFileSystems = {
    "proc",       "sysfs",      "devpts",      "devtmpfs", "cgroup",   "cgroup2",
    "securityfs", "pstore",     "debugfs",     "tracefs",  "mqueue",   "hugetlbfs",
    "configfs",   "fusectl",    "binfmt_misc", "autofs",   "bpf",      "nsfs",
    "efivarfs",   "rpc_pipefs", "selinuxfs",   "ramfs",    "squashfs", "overlay"};

// A prefix counts only at a path-component boundary: "/dev" and "/dev/shm" match, "/devices" does
// not.
bool IsSystemArea(const QString& root) {
  for (const char* area : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib"}) {
    const QString prefix = QString::fromLatin1(area);
    if (root == prefix || root.startsWith(prefix + QLatin1Char('/'))) {
      // Removable media are mounted below /run/media on some systems.
      return !root.startsWith(QLatin1String("/run/media/"));
    }
  }
  return false;
}

bool IsUserVolume(const QStorageInfo& volume) {
  // Invalid volumes and volumes that are not ready are left out.
  if (!volume.isValid() || !volume.isReady()) return false;
  const QString root = volume.rootPath();
  if (!QFileInfo(root).isDir()) return false;  // a single file bound into a container
  const QByteArray type = volume.fileSystemType();
  // A string_view over the type's bytes lets std::find compare it with the table entries by
  // content.
  const std::string_view typeView(type.constData(), static_cast<size_t>(type.size()));
  if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), typeView) !=
      kPseudoFileSystems.end())
    return false;
  return !IsSystemArea(root);
}
#endif

// On Windows the name is the lowercased first two characters of the root; elsewhere it is the root
// path unchanged.
QString DisplayName(const QString& root) {
#ifdef Q_OS_WIN
  // "c:", as drive lists always showed them, a fixed disk with its volume label: "c: [SYSTEM]".
  // Removable and network drives are not asked (an empty drive must not be touched).
  QString name = root.left(2).toLower();
  const std::wstring path = QDir::toNativeSeparators(root).toStdWString();
  if (GetDriveTypeW(path.c_str()) == DRIVE_FIXED) {
    wchar_t label[MAX_PATH + 1] = {};
    // The label buffer starts zeroed, and only a successful call with a non-empty label adds the
    // bracketed part.
    if (GetVolumeInformationW(path.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                              nullptr, 0) &&
        label[0] != L'\0')
      name += QStringLiteral(" [") + QString::fromWCharArray(label) + QLatin1Char(']');
  }
  return name;
#else
  return root;
#endif
}

}  // namespace

DriveList::DriveList(MessageSink& sink, QWidget* parent) : QComboBox(parent), sink_(sink) {
  connect(this, &QComboBox::currentIndexChanged, this, &DriveList::onIndexChanged);
  setDrives(systemDrives());
  // setDrives sets chosen_ first, so the index change made here passes through onIndexChanged like
  // a user's pick.
  setDrive(QDir::currentPath());
}

QStringList DriveList::systemDrives() {
  QStringList roots;
#ifdef Q_OS_WIN
  for (const QFileInfo& drive : QDir::drives()) roots << drive.absolutePath();
#else
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isRoot() || IsUserVolume(volume)) roots << volume.rootPath();
  // "/" is removed and put back at the front, so the root comes first once; the other roots follow
  // in plain string order.
  roots.removeDuplicates();
  roots.removeAll(QStringLiteral("/"));
  std::sort(roots.begin(), roots.end());
  roots.prepend(QStringLiteral("/"));
#endif
  return roots;
}

QString DriveList::directoryFor(const QString& root, const QString& from) {
#ifdef Q_OS_WIN
  // Windows keeps a current directory per drive letter; "D:" alone names it.
  const bool letter = root.size() == 3 && root[0].isLetter() && root[1] == QLatin1Char(':') &&
                      root[2] == QLatin1Char('/');
  // Roots that are not a drive letter, and a `from` on the same letter, return the root at once;
  // root "D:/" with `from` "C:/work" asks Windows what "D:" resolves to.
  if (!letter || from.left(2).compare(root.left(2), Qt::CaseInsensitive) == 0) return root;
  const std::wstring drive = root.left(2).toStdWString();
  std::wstring full(MAX_PATH, L'\0');
  DWORD size = GetFullPathNameW(drive.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // When the buffer is too small, GetFullPathNameW returns the size it needs, terminator included,
  // so the second call uses a buffer of that size.
  if (size >= full.size()) {
    full.resize(size);
    size = GetFullPathNameW(drive.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  // Only a result that succeeded, fits the buffer and names a readable directory is used; anything
  // else falls back to the root.
  if (size > 0 && size < full.size()) {
    const QString dir = QDir::fromNativeSeparators(
        QString::fromWCharArray(full.data(), static_cast<qsizetype>(size)));
    if (DirList::isReadableDirectory(dir)) return dir;
  }
#else
  static_cast<void>(from);
#endif
  return root;
}

QString DriveList::drive() const { return currentData().toString(); }

QString DriveList::driveOf(const QString& path) const {
  const QString target = QDir::cleanPath(QDir(path).absolutePath());
  QString best;
  for (int i = 0; i < count(); ++i) {
    const QString root = itemData(i).toString();
    // The trailing slash stops "/media/usb" from holding "/media/usb2/a", because "/media/usb2/a/"
    // does not start with "/media/usb/".
    const QString rootDir = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const bool holds =
        DirList::samePath(target, root) || (target + QLatin1Char('/')).startsWith(rootDir, cs);
    // The longest holding root wins: for "/media/usb/x", with "/" and "/media/usb" listed, the
    // result is "/media/usb"; it is empty when no root holds the path.
    if (holds && root.size() > best.size()) best = root;
  }
  return best;
}

bool DriveList::setDrive(const QString& path) {
  const int index = findData(driveOf(path));
  if (index < 0) return false;
  setCurrentIndex(index);
  // setCurrentIndex runs onIndexChanged at once, and an unreadable drive puts chosen_ back, so
  // this comparison then gives false.
  return currentIndex() == index;
}

void DriveList::setDrives(const QStringList& roots) {
  const QString previous = drive();
  // Blocking keeps clear() and the refill away from onIndexChanged; chosen_ is set directly
  // instead.
  const QSignalBlocker blocker(this);
  clear();
  for (const QString& root : roots) addItem(DisplayName(root), root);
  const int kept = findData(previous);
  // The previous root is kept when it is still listed; otherwise the first row is chosen, or -1
  // for an empty list.
  chosen_ = kept >= 0 ? kept : (count() > 0 ? 0 : -1);
  setCurrentIndex(chosen_);
}

void DriveList::onIndexChanged(int index) {
  // Re-selecting the current choice does nothing, so no second message or signal follows.
  if (index == chosen_) return;
  const QString root = itemData(index).toString();
  if (!DirList::isReadableDirectory(root)) {
    Message message;
    message.text = "Drive " + QDir::toNativeSeparators(root).toStdString() + " is not ready.";
    message.subject = root.toStdString();
    sink_.Show(message);
    // The blocker stops the restore from coming back here.
    const QSignalBlocker blocker(this);
    setCurrentIndex(chosen_);
    return;
  }
  chosen_ = index;
  emit driveChanged(root);
}

void FollowDrive(DriveList& drives, DirList& dirs, const QString& root) {
  if (drives.driveOf(dirs.path()) == root) return;
  // When the new directory cannot be opened, dirs keeps its old path and the combo box is put back
  // on that path's drive.
  if (!dirs.setPath(DriveList::directoryFor(root, dirs.path()))) drives.setDrive(dirs.path());
}

}  // namespace kt
