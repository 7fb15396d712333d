/*
 * Adds folder navigation to the source and destination sides, each a DriveList paired with a
 * DirList. For each side the constructor creates a window-wide Go to folder action, keeps the
 * drive and folder lists following each other, and gives the folder list a context menu; a single
 * New Folder action serves the destination. goToFolder and newFolder open a GoToFolderDialog whose
 * check callback decides whether the typed folder is accepted. Destination folders are created
 * through makeFolder, which reports failures to sink_.
 */
#include "ui/main/folder_pickers.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidgetItem>
#include <QMenu>
#include <QMessageBox>
#include <QPoint>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "core/atomic_file.h"
#include "core/message_sink.h"

#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/main/go_to_folder_dialog.h"

namespace kt {

FolderPickers::FolderPickers(const std::array<DriveList*, kSideCount>& drives,
                             const std::array<DirList*, kSideCount>& dirs, MessageSink& sink,
                             QWidget& window)
    : QObject(&window), drives_(drives), dirs_(dirs), sink_(sink), window_(window) {
  // Ctrl+L for the source and Ctrl+Shift+L for the destination, indexed by IndexOf(side).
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

    // A drive change moves the folder list through FollowDrive, and a folder change sets the drive
    // list back, so each list follows the other.
    connect(drive(side), &DriveList::driveChanged, this,
            [this, side](const QString& root) { FollowDrive(*drive(side), *dir(side), root); });
    connect(dir(side), &DirList::pathChanged, drive(side),
            [this, side](const QString& path) { drive(side)->setDrive(path); });
    dir(side)->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dir(side), &QWidget::customContextMenuRequested, this,
            [this, side](const QPoint& at) { showFolderMenu(side, at); });
  }
  newFolder_ = new QAction(tr("New Folder..."), &window);
  newFolder_->setObjectName(QStringLiteral("NewDestinationFolder"));
  newFolder_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  window.addAction(newFolder_);
  connect(newFolder_, &QAction::triggered, this, [this] { newFolder(); });
}

void FolderPickers::goToFolder(Side side, const QString& start) {
  DirList* dirs = dir(side);
  auto* dialog = new GoToFolderDialog(
      side == Side::Source ? tr("Go to source folder") : tr("Go to destination folder"),
      start.isEmpty() ? dirs->path() : start, &window_);
  // Checked before the dialog closes, so a refused folder can be typed again.
  dialog->setCheck([this, side, dirs, dialog](const QString& folder) {
    // Only the destination offers to create a missing folder; for the source, setPath's result
    // alone decides.
    if (side == Side::Destination && !QFileInfo::exists(folder)) {
      // Asked over the dialog, which stays open for another name on No.
      QMessageBox box(QMessageBox::Question, tr("Destination"),
                      tr("Create folder %1?").arg(QDir::toNativeSeparators(folder)),
                      QMessageBox::Yes | QMessageBox::No, dialog);
      box.setObjectName(QStringLiteral("CreateFolderQuestion"));
      box.setDefaultButton(QMessageBox::Yes);
      box.setTextFormat(Qt::PlainText);
      // Declining, or a failed creation, returns false and leaves the dialog open.
      if (box.exec() != QMessageBox::Yes || !makeFolder(folder)) return false;
    }
    return dirs->setPath(folder);
  });
  dialog->open();
}

void FolderPickers::newFolder(const QString& parent) {
  DirList* dirs = dir(Side::Destination);
  // A parent passed from the context menu is used in place of the current destination folder.
  const QString in = parent.isEmpty() ? dirs->path() : parent;
  auto* dialog = new GoToFolderDialog(
      tr("New folder in %1").arg(QDir::toNativeSeparators(in)), in, &window_);
  dialog->setObjectName(QStringLiteral("NewFolder"));
  dialog->proposeText(tr("New Folder"));
  dialog->setCheck([this, dirs](const QString& folder) {
    // An existing name is refused with a message rather than opened, so the dialog stays open for
    // another name.
    if (QFileInfo::exists(folder)) {
      Message message;
      message.text = QDir::toNativeSeparators(folder).toStdString() + " already exists.";
      message.title = tr("New Folder").toStdString();
      sink_.Show(message);
      return false;
    }
    // The new folder becomes the destination's current folder only if it was created.
    return makeFolder(folder) && dirs->setPath(folder);
  });
  dialog->open();
}

bool FolderPickers::makeFolder(const QString& folder) {
  std::error_code error;
  // create_directories also makes any missing parent folders, and the error_code overload reports
  // a failure instead of throwing.
  std::filesystem::create_directories(
      PathFromUtf8(QDir::toNativeSeparators(folder).toStdString()), error);
  if (!error) return true;
  Message message;
  message.text = "Cannot create the folder " + QDir::toNativeSeparators(folder).toStdString() + ".";
  message.reason = error.message();
  message.subject = folder.toStdString();
  sink_.Show(message);
  return false;
}

void FolderPickers::showFolderMenu(Side side, const QPoint& at) {
  // The row under the mouse is the one the menu is about, and shows so until the menu closes.
  DirList* dirs = dir(side);
  QListWidgetItem* row = dirs->itemAt(at);
  // A click off the rows makes the menu about the folder list's current path.
  const QString folder = row ? row->data(DirList::kPathRole).toString() : dirs->path();
  if (row) dirs->setCurrentItem(row);
  auto* menu = new QMenu(dirs);
  menu->setObjectName(QStringLiteral("FolderMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("&Open")), &QAction::triggered, dirs,
          [dirs, folder] { dirs->setPath(folder); });
  // These entries reuse the actions' texts but pass the row's folder to goToFolder and newFolder,
  // as the start or the parent, instead of the current folder.
  connect(menu->addAction(goToFolderAction(side)->text()), &QAction::triggered, this,
          [this, side, folder] { goToFolder(side, folder); });
  if (side == Side::Destination)
    connect(menu->addAction(newFolder_->text()), &QAction::triggered, this,
            [this, folder] { newFolder(folder); });
  connect(menu, &QMenu::aboutToHide, dirs, &DirList::showCurrentFolder);
  menu->popup(dirs->viewport()->mapToGlobal(at));
}

}  // namespace kt
