#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kt {

enum class RunState : std::int16_t;
struct RunProblem;

// The window frmINFO: the source file, the position in the queue and the output file of
// the measurement just translated, a bar of the files done, the time taken and left, and the
// problems of the run so far, with the buttons that pause, resume and abort the run.
// The buttons only set the run state (and say so through runStateChanged), which the run reads
// after each measurement.
//
// A top-level window, not modal, fixed size. Closed with its close box during a run, it emits
// closed() and only hides, keeping what it shows and its "Abort" (a paused run goes on, since
// "Continue" is out of sight). Closed outside a run, it emits closed() and deletes itself
// (Qt::WA_DeleteOnClose) without touching the run state; hold it through a QPointer and create
// it again (placed anew, "Stop" in front) when next needed.
class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(RunState& runState, QWidget* parent = nullptr);

  // Caption of Command1(1): "Abort" while a run may be aborted, "Close" otherwise.
  void setThirdButtonCaption(const QString& caption);
  QString thirdButtonCaption() const;

  // Shows the measurement just finished: Label1(1) = sourceName without leading and
  // trailing blanks, Label1(3) = the position groupIndex + 1 (groupIndex counts from 0) and
  // groupCount as " 1 /  3", Label1(5) = outputName. Then shows the window, not modal.
  void showProgress(const std::string& sourceName, int groupIndex, int groupCount,
                    const std::string& outputName);

  // A run begins: the bar, the times and the problem list start empty, and closing the window
  // only hides it until endRun().
  void beginRun();
  void endRun();
  bool runInProgress() const { return running_; }
  // The time since the run began and, when it can be judged, the time the rest will take.
  void showTimes(double elapsedSeconds, double remainingSeconds);
  // One more line in the problem list, and the count.
  void addProblem(const RunProblem& problem);
  int problemCount() const;

  // The text of Label1(3): each number with a leading blank for its sign.
  static QString countText(int position, int total);

  // Whether "Stop" (Command1(0)) rather than "Continue" (Command1(2)) is in front.
  bool isStopInFront() const;

 signals:
  // Stop, Continue or Abort set the run state to state.
  void runStateChanged(kt::RunState state);
  // "Close" was clicked: the window has hidden itself.
  void closeClicked();
  // The user closed the window with its close box; it is deleted right after.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void stopClicked();
  void continueClicked();
  void thirdClicked();
  void bringStopToFront(bool stopInFront);
  int twipsX(int twips) const;
  int twipsY(int twips) const;

  RunState& runState_;
  std::array<QLabel*, 6> labels_{};
  QProgressBar* bar_;
  QLabel* time_;
  QLabel* problemCount_;
  QListWidget* problems_;
  bool running_ = false;
  QPushButton* stop_;
  QPushButton* third_;
  QPushButton* continue_;
};

}  // namespace kt
