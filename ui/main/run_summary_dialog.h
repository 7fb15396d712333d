#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "core/problem_list.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kt {

// The one box after a run in which something went wrong or whose outputs were read back: how
// many files of how many were not translated, the outputs written more than once, what the
// reading back found (verification, empty when not asked for), and every problem of the run as
// text the user can select and copy, long lines wrapped. A warning icon only when a file was
// not translated or something went wrong. Modal; the caller opens it.
class RunSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  RunSummaryDialog(int notTranslated, int total, int notReached, const ProblemList& problems,
                   const std::vector<ReplacedOutput>& replaced = {},
                   const QString& verification = {}, QWidget* parent = nullptr);

  QLabel* summary() const { return summary_; }
  QPushButton* ok() const { return ok_; }

 private:
  QLabel* summary_ = nullptr;
  QPlainTextEdit* problems_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace kt
