/*
 * Filters drag and drop events on a list's viewport, where they arrive, and answers them itself so
 * the list's own drop handling never runs. Enter and move events are accepted under the same
 * conditions as a drop, so the cursor shows whether a drop would be taken. Only the drop itself
 * calls drop_.
 */
#include "ui/main/drop_target.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>

namespace kt {

DropTarget::DropTarget(std::function<bool(const QStringList&)> drop,
                       std::function<bool()> isIdle, QObject* parent)
    : QObject(parent), drop_(std::move(drop)), isIdle_(std::move(isIdle)) {}

void DropTarget::watch(QAbstractScrollArea& list) {
  list.setAcceptDrops(true);
  list.viewport()->setAcceptDrops(true);
  list.viewport()->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  QStringList paths;
  if (drop->mimeData()->hasUrls())
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  // Always a copy: a source program told "moved" would delete the analyser's files.
  const bool copyOffered = drop->possibleActions().testFlag(Qt::CopyAction);
  const bool taken = isIdle_() && !paths.isEmpty() && copyOffered &&
                     (type != QEvent::Drop || drop_(paths));
  drop->setDropAction(taken ? Qt::CopyAction : Qt::IgnoreAction);
  drop->setAccepted(taken);
  // Returning true for all three event types stops them here, whether taken or not.
  return true;
}

}  // namespace kt
