#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace kt {

class DirList;

class MessageSink;

// The drives to choose from: on Windows the drive letters (fixed disks with their volume
// label); elsewhere the mounted volumes, the root first. A drive that cannot be read gives one
// message and the previous choice stays.
class DriveList : public QComboBox {
  Q_OBJECT

 public:
  // Lists the drives and chooses the one holding the process's current directory.
  explicit DriveList(MessageSink& sink, QWidget* parent = nullptr);

  // Root path of the chosen drive ("/", "/media/usb", "C:/").
  QString drive() const;

  // Chooses the drive that holds a path (a root or any path on it). driveChanged is raised at
  // once, and only when the choice changes; false when that drive cannot be read.
  bool setDrive(const QString& path);

  // Root of the listed drive that holds a path (the longest listed root it starts with).
  QString driveOf(const QString& path) const;

  // Replaces the listed roots, keeping the choice when it is still listed.
  void setDrives(const QStringList& roots);

  // The system's drives, in list order.
  static QStringList systemDrives();

  // The directory that choosing root moves a directory list at `from` to: on Windows, from
  // another drive letter, the process's current directory on that drive (when it can be read,
  // as Windows programs always went); otherwise the root itself.
  static QString directoryFor(const QString& root, const QString& from);

 signals:
  void driveChanged(const QString& root);

 private:
  void onIndexChanged(int index);

  MessageSink& sink_;
  int chosen_ = -1;
};

// A drive chosen in drives moves dirs there (to its current directory on Windows), unless dirs
// already is on that drive; a drive that cannot be read puts the drive list back on the
// directory's drive.
void FollowDrive(DriveList& drives, DirList& dirs, const QString& root);

}  // namespace kt
