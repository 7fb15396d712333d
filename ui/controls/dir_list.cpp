/*
 * Shows a directory as the chain of its ancestors from the root down, followed by its
 * subdirectories, with each row indented by depth through a delegate. The constructor starts at
 * the process's current directory and calls fill. setPath checks the target, stores it in path_,
 * refills the list and then emits pathChanged. Activating a row feeds that row's stored path back
 * into setPath, so ancestors and subdirectories open the same way. Every item holds its absolute
 * path under kPathRole and its depth under kLevelRole, which the delegate and showCurrentFolder
 * read.
 */
#include "ui/controls/dir_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/message_sink.h"

namespace kt {

namespace {

// Shifts each entry right by its depth, so the list reads as a path opened down to the
// current directory.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The indent step is three quarters of the font height: a 16 px font gives 12 px per level, so
    // a level-2 row starts 24 px further right.
    const int indent = option->fontMetrics.height() * 3 / 4;
    option->rect.setLeft(option->rect.left() + index.data(DirList::kLevelRole).toInt() * indent);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Widens the hint by the same shift that initStyleOption applies, so an indented name is not
    // cut off on the right.
    size.rwidth() += index.data(DirList::kLevelRole).toInt() * option.fontMetrics.height() * 3 / 4;
    return size;
  }
};

QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

QString EntryName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? QDir::toNativeSeparators(path) : name;  // a root has no name
}

}  // namespace

DirList::DirList(MessageSink& sink, QWidget* parent)
    : QListWidget(parent), sink_(sink), path_(CleanAbsolute(QDir::currentPath())) {
  // The delegate is parented to the list, so the list owns and deletes it.
  setItemDelegate(new IndentDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemActivated, this, &DirList::openEntry);
  fill();
}

bool DirList::isReadableDirectory(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isDir() && info.isReadable() && info.isExecutable();
}

bool DirList::samePath(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
  return a.compare(b, Qt::CaseInsensitive) == 0;
#else
  return a == b;
#endif
}

bool DirList::setPath(const QString& path) {
  const QString target = CleanAbsolute(path);
  // Both sides are cleaned absolute paths, so "/usr/../usr" equals "/usr"; an unchanged path
  // returns true without refilling or emitting.
  if (samePath(target, path_)) return true;
  // On failure path_ and the rows stay as they were, and the message's subject is the cleaned
  // target.
  if (!isReadableDirectory(target)) {
    Message message;
    message.text =
        "Cannot open the directory " + QDir::toNativeSeparators(target).toStdString() + ".";
    message.subject = target.toStdString();
    sink_.Show(message);
    return false;
  }
  path_ = target;
  fill();
  emit pathChanged(path_);
  return true;
}

void DirList::showCurrentFolder() {
  for (int row = 0; row < count(); ++row) {
    // The current directory is the deepest ancestor row, stored from QDir(path_).absolutePath(),
    // so an exact comparison finds it.
    if (item(row)->data(kPathRole).toString() == path_) {
      setCurrentRow(row);
      return;
    }
  }
}

void DirList::openEntry(QListWidgetItem* item) {
  // A null item is ignored; setPath deals with the same path and with unreadable ones.
  if (item) setPath(item->data(kPathRole).toString());
}

void DirList::fill() {
  QStringList chain;
  QDir dir(path_);
  // Builds the chain root first: "/usr/share/doc" gives "/", "/usr", "/usr/share",
  // "/usr/share/doc"; cdUp fails at the root and ends the loop.
  chain.prepend(dir.absolutePath());
  while (dir.cdUp()) chain.prepend(dir.absolutePath());

  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [this](const QString& entryPath, int level, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, EntryName(entryPath), this);
    item->setData(kPathRole, entryPath);
    item->setData(kLevelRole, level);
    return item;
  };

  clear();
  // Ancestors take levels 0 to n-1, so the current directory is the last of them at level n-1.
  for (int level = 0; level < chain.size(); ++level) add(chain[level], level, openIcon);
  // Taken before any subdirectory is appended, so the last row is the current directory; the chain
  // always has at least one entry.
  QListWidgetItem* current = item(count() - 1);

  const QStringList subdirectories =
      QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : subdirectories)
    add(CleanAbsolute(path_ + QLatin1Char('/') + name), static_cast<int>(chain.size()), closedIcon);

  // When the current directory is the root there is no row above it, so the scroll target is
  // clamped to row 0.
  setCurrentItem(current);
  // The parent on top keeps one step up in view with the subdirectories below.
  scrollToItem(item(std::max(0, row(current) - 1)), QAbstractItemView::PositionAtTop);
}

}  // namespace kt
