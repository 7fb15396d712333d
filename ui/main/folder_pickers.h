#pragma once
// The main window's source and destination pickers: the drive list (Drive1(i)) and the folder
// list (Dir1(i)) following each other, the folder list's context menu, "Go to folder..." and,
// for the destination, "New Folder..." and the offer to create a typed folder that is missing.

#include <QObject>
#include <QString>
#include <array>
#include <cstddef>

#include "core/dof_labelling.h"

class QAction;
class QPoint;
class QWidget;

namespace kt {

class DirList;
class DriveList;
class MessageSink;

// The source and the destination pickers: Label1(i), Drive1(i), Dir1(i) and their
// "Go to folder..." action, by i.
enum class Side { Source, Destination };
inline constexpr std::size_t kSideCount = 2;

class FolderPickers : public QObject {
  Q_OBJECT

 public:
  // drives and dirs by Side, children of window, where the "Go to folder..." shortcuts work
  // wherever the focus is and whose child each dialog is.
  FolderPickers(const std::array<DriveList*, kSideCount>& drives,
                const std::array<DirList*, kSideCount>& dirs, MessageSink& sink,
                QWidget& window);

  // "Go to folder..." for the source (Ctrl+L) and the destination (Ctrl+Shift+L), offering
  // start (the folder the list shows when empty).
  QAction* goToFolderAction(Side side) const { return goToFolder_.at(IndexOf(side)); }
  // A destination that does not exist is offered for creation ("Create folder X?"); a
  // folder that cannot be opened is said and the dialog stays open for another.
  void goToFolder(Side side, const QString& start = {});

  // "New Folder..." (Ctrl+Shift+N): a name for a new folder in parent (the folder the
  // destination list shows when empty), made and then opened in the destination list.
  QAction* newFolderAction() const { return newFolder_; }
  void newFolder(const QString& parent = {});

 private:
  // "FolderMenu", for the row at the viewport point at: "Open" and "Go to folder..." from
  // that row's folder.
  void showFolderMenu(Side side, const QPoint& at);
  // Makes folder (and any missing folders above it); false after saying why not.
  bool makeFolder(const QString& folder);

  DriveList* drive(Side side) const { return drives_.at(IndexOf(side)); }
  DirList* dir(Side side) const { return dirs_.at(IndexOf(side)); }

  std::array<DriveList*, kSideCount> drives_;
  std::array<DirList*, kSideCount> dirs_;
  MessageSink& sink_;
  QWidget& window_;
  std::array<QAction*, kSideCount> goToFolder_{};
  QAction* newFolder_ = nullptr;
};

}  // namespace kt
