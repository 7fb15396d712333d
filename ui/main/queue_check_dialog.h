#pragma once

#include <QDialog>
#include <vector>

#include "core/queue_check.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kt {

// What the check before a run found, one line per problem, with "Translate anyway" (accept)
// and "Cancel" (reject, also Esc). Modal; the caller opens it and waits for finished().
class QueueCheckDialog : public QDialog {
  Q_OBJECT

 public:
  explicit QueueCheckDialog(const std::vector<QueueProblem>& problems,
                            QWidget* parent = nullptr);

  QPushButton* translateAnyway() const { return translateAnyway_; }
  QPushButton* cancel() const { return cancel_; }

 private:
  QLabel* intro_ = nullptr;
  QListWidget* problems_ = nullptr;
  QPushButton* translateAnyway_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace kt
