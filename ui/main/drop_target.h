#pragma once
// Files dropped on a list: taken before the list's own drag handling, which knows only its own
// rows, always as a copy, and handed on as local paths.

#include <QObject>
#include <QStringList>
#include <functional>

class QAbstractScrollArea;
class QEvent;

namespace kt {

class DropTarget : public QObject {
  Q_OBJECT

 public:
  // drop takes the paths, in the order dropped, and says whether it took them; while isIdle
  // says no, nothing is offered to it.
  DropTarget(std::function<bool(const QStringList&)> drop, std::function<bool()> isIdle,
             QObject* parent);

  // list (and its viewport) accept drops from now on.
  void watch(QAbstractScrollArea& list);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(const QStringList&)> drop_;
  std::function<bool()> isIdle_;
};

}  // namespace kt
