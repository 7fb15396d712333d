#include "ui/main/folder_pickers.h"

#include <QAction>
#include <QKeySequence>
#include <QListWidgetItem>
#include <QMenu>
#include <QPoint>
#include <QWidget>

#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/main/go_to_folder_dialog.h"

namespace kt {

FolderPickers::FolderPickers(const std::array<DriveList*, kSideCount>& drives,
                             const std::array<DirList*, kSideCount>& dirs, QWidget& window)
    : QObject(&window), drives_(drives), dirs_(dirs), window_(window) {
  const std::array<QKeySequence, kSideCount> keys{QKeySequence(Qt::CTRL | Qt::Key_L),
                                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)};
  for (Side side : {Side::Source, Side::Destination}) {
    const std::size_t i = IndexOf(side);
    auto* action = new QAction(tr("Go to folder..."), &window);
    action->setObjectName(side == Side::Source ? QStringLiteral("GoToSource")
                                               : QStringLiteral("GoToDestination"));
    action->setShortcut(keys[i]);
    window.addAction(action);  // the shortcut works wherever the focus is in the window
    connect(action, &QAction::triggered, this, [this, side] { goToFolder(side); });
    goToFolder_[i] = action;

    connect(drive(side), &DriveList::driveChanged, this,
            [this, side](const QString& root) { FollowDrive(*drive(side), *dir(side), root); });
    connect(dir(side), &DirList::pathChanged, drive(side),
            [this, side](const QString& path) { drive(side)->setDrive(path); });
    dir(side)->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dir(side), &QWidget::customContextMenuRequested, this,
            [this, side](const QPoint& at) { showFolderMenu(side, at); });
  }
}

void FolderPickers::goToFolder(Side side, const QString& start) {
  DirList* dirs = dir(side);
  auto* dialog = new GoToFolderDialog(
      side == Side::Source ? tr("Go to source folder") : tr("Go to destination folder"),
      start.isEmpty() ? dirs->path() : start, &window_);
  connect(dialog, &QDialog::accepted, this, [dirs, dialog] { dirs->setPath(dialog->folder()); });
  dialog->open();
}

void FolderPickers::showFolderMenu(Side side, const QPoint& at) {
  // The row under the mouse is the one the menu is about, and shows so until the menu closes.
  DirList* dirs = dir(side);
  QListWidgetItem* row = dirs->itemAt(at);
  const QString folder = row ? row->data(DirList::kPathRole).toString() : dirs->path();
  if (row) dirs->setCurrentItem(row);
  auto* menu = new QMenu(dirs);
  menu->setObjectName(QStringLiteral("FolderMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("&Open")), &QAction::triggered, dirs,
          [dirs, folder] { dirs->setPath(folder); });
  connect(menu->addAction(goToFolderAction(side)->text()), &QAction::triggered, this,
          [this, side, folder] { goToFolder(side, folder); });
  connect(menu, &QMenu::aboutToHide, dirs, &DirList::showCurrentFolder);
  menu->popup(dirs->viewport()->mapToGlobal(at));
}

}  // namespace kt
