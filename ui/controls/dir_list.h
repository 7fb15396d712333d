#pragma once

#include <QListWidget>
#include <QString>

namespace kt {

class MessageSink;

// The classic directory list: the current directory's ancestors from the root down, the
// current directory itself (selected), then its subdirectories sorted case-insensitively.
// Activating an entry (double-click or Enter) opens it.
class DirList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kPathRole = Qt::UserRole;       // absolute path of an entry
  static constexpr int kLevelRole = Qt::UserRole + 1;  // indentation depth of an entry

  // Starts at the process's current directory.
  explicit DirList(MessageSink& sink, QWidget* parent = nullptr);

  // Absolute, with '/' separators.
  QString path() const { return path_; }

  // Opens a directory. One that cannot be read gives one message and leaves the list as it
  // was (returns false). pathChanged is raised at once, and only when the path changes.
  bool setPath(const QString& path);

  // Highlights the current directory's row again (after a context menu highlighted another).
  void showCurrentFolder();

  static bool isReadableDirectory(const QString& path);
  static bool samePath(const QString& a, const QString& b);

 signals:
  void pathChanged(const QString& path);

 private:
  void openEntry(QListWidgetItem* item);
  void fill();

  MessageSink& sink_;
  QString path_;
};

}  // namespace kt
