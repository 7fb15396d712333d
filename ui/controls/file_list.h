#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace kt {

// The files of one directory whose names match a pattern: plain files only, sorted
// case-insensitively, extended multiple selection.
class FileList : public QListWidget {
  Q_OBJECT

 public:
  // Starts at the process's current directory with the pattern "*.*".
  explicit FileList(QWidget* parent = nullptr);

  QString path() const { return path_; }
  QString pattern() const { return pattern_; }

  // Each raises its change signal at once, and only when the value changes; the entries are
  // already listed anew when the signal arrives.
  void setPath(const QString& path);
  void setPattern(const QString& pattern);

  QStringList entries() const;
  QString entry(int row) const;
  QStringList selectedEntries() const;  // in list order

  // "*" and "?" wildcards, several patterns separated by ';', compared case-insensitively as
  // on the analyser's FAT disks; "*.*" (any pattern ending in ".*") also takes names without a
  // dot, and an empty pattern takes every name.
  static bool matchesPattern(const QString& name, const QString& pattern);

 signals:
  void pathChanged(const QString& path);
  void patternChanged(const QString& pattern);
  void entryClicked(int row);
  void entryDoubleClicked(int row);

 private:
  void fill();

  QString path_;
  QString pattern_ = QStringLiteral("*.*");
};

}  // namespace kt
