#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <thread>

#include "core/dof_list.h"
#include "core/settings.h"
#include "core/translation_run.h"
#include "ui/main/run_channel.h"

class QDialog;
class QProgressDialog;
class QWidget;

namespace kt {

class MeasurementWindows;
class MessageSink;
struct ProgramState;
struct RunCheck;

// "Translate" from the click to the summary: the check before the run and the run itself,
// each on a thread of its own, so that the window's thread never waits on them. The run reads
// the queue as it was at its start and a snapshot of the settings that the window renews on
// every change; the progress window and the display follow the files it finishes, at most
// every kShowIntervalMs when files come faster, and always the last one.
class TranslateFlow : public QObject {
  Q_OBJECT

 public:
  static constexpr int kShowIntervalMs = 40;
  // The check's progress ("CheckProgress", with Cancel) shows when it takes longer than this.
  static constexpr int kCheckProgressDelayMs = 400;
  static constexpr int kCheckProgressIntervalMs = 100;

  // state is the window's: the run leaves its run state, CurrentFileName and the measurement
  // last finished there. queue is the DOF list (List2) the check and the run copy; settings
  // gives the settings as the controls stand; dialogParent holds the check's and the
  // summary's dialogs.
  TranslateFlow(ProgramState& state, const DofList& queue,
                std::function<ExportSettings()> settings, MeasurementWindows& views,
                MessageSink& sink, QWidget* dialogParent);
  // A run still going is aborted and waited for: only the program's end does this.
  ~TranslateFlow() override;

  // Checking, or a run in progress.
  bool busy() const { return phase_ != Phase::Idle; }
  bool checking() const { return phase_ == Phase::Checking; }
  bool running() const { return phase_ == Phase::Running; }

  // "Translate": the check off the window's thread (its progress and Cancel shown when it takes
  // a while), its dialog when it found something, then the run. Ignored while busy.
  void translate();
  // The settings changed: the run reads them so from its next measurement.
  void settingsChanged();
  // The window closes: a run ends after the file in progress (paused or not), a check leads to
  // no run; no summary follows.
  void abort();

  // "Verify written files": each output of the next run is read back once it is in place.
  void setVerifyWritten(bool verify) { verifyWritten_ = verify; }

  // For tests: called on the run's thread after each file is handed over, before Stop and
  // Abort are looked at.
  void setTurnHook(std::function<void(const RunProgress&)> hook) { turnHook_ = std::move(hook); }
  // For tests: called on the check's thread before each file is checked (checked so far, all).
  void setCheckHook(std::function<void(int, int)> hook) { checkHook_ = std::move(hook); }

 signals:
  void busyChanged(bool busy);
  void checkingChanged(bool checking);
  // A run ended (not a check that led to none): how many of its files were translated, and
  // the formats they were written in (as the status line names them), in the order first used.
  void ran(int translated, int total, bool aborted, const QStringList& formats = {});
  // The flow is idle again (after busyChanged(false)), the summary shown if there was one.
  void finished();

 private:
  enum class Phase { Idle, Checking, Running };
  struct Run;
  struct CheckCount;

  void checked(std::shared_ptr<RunCheck> check);
  void showCheckProgress();
  void updateCheckProgress();
  void endCheckProgress();
  void startRun();
  void newsWaiting();
  void showNews(bool all);
  void runEnded();
  void endFlow();
  void setPhase(Phase phase);
  void showRunSummary(const RunSummary& summary, int mismatches);

  ProgramState& state_;
  const DofList& queue_;
  std::function<ExportSettings()> settings_;
  MeasurementWindows& views_;
  MessageSink& sink_;
  QWidget* dialogParent_;
  std::function<void(const RunProgress&)> turnHook_;
  std::function<void(int, int)> checkHook_;
  bool verifyWritten_ = false;

  Phase phase_ = Phase::Idle;
  bool abortRequested_ = false;
  std::thread checkThread_;
  QPointer<QDialog> checkDialog_;  // the check's findings, while shown
  std::shared_ptr<CheckCount> checkCount_;  // while checking
  QPointer<QProgressDialog> checkProgress_;
  QTimer checkTimer_;          // the check's progress, read every kCheckProgressIntervalMs
  std::unique_ptr<Run> run_;  // the run's own state and channel, while it lasts
  std::thread runThread_;
  RunNews news_;               // the window's side of the news, its buffers reused
  QElapsedTimer lastShown_;
  QTimer showTimer_;           // the news held back to keep to kShowIntervalMs
};

}  // namespace kt
