#include "ui/main/translate_flow.h"

#include <QDialog>
#include <QLocale>
#include <QProgressDialog>
#include <QWidget>
#include <atomic>
#include <exception>
#include <optional>
#include <utility>

#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/queue_check.h"
#include "core/texts.h"
#include "export/exporter.h"
#include "readback/verifier.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/queue_check_dialog.h"
#include "ui/main/run_summary_dialog.h"
#include "ui/main/status_line.h"

namespace kt {

// What the check before a run found, and how it ended.
struct RunCheck : QueueCheck {
  std::string singleFileName;
  bool failed = false;  // the check itself failed: the run goes ahead and reports per file
  bool cancelled = false;  // Cancel while it checked: no run
};

// How far the check is, for the window's thread, and its Cancel.
struct TranslateFlow::CheckCount {
  std::atomic<int> checked{0};
  std::atomic<int> total{0};
  std::atomic<bool> cancel{false};
};

namespace {

RunCheck CheckOffTheWindow(const DofList& list, const ExportSettings& settings,
                           const std::function<bool(int, int)>& progress) {
  RunCheck check;
  check.singleFileName = settings.uffSingleFileName;
  try {
    // The destination list shows a directory that exists; one that is gone is a problem.
    static_cast<QueueCheck&>(check) = CheckBeforeRun(list, settings, {}, false, progress);
  } catch (...) {
    check.failed = true;
  }
  return check;
}

// The run's messages are its problems, listed in the progress window: no box interrupts it.
class Listed : public MessageSink {
 public:
  void Show(const Message&) override {}
};

}  // namespace

// What a run's thread works on; the window's thread touches only the channel.
struct TranslateFlow::Run {
  Run(const DofList& queued, const ExportSettings& settings, std::function<void()> wake)
      : list(queued), channel(state, settings, std::move(wake)) {}
  const DofList list;
  ProgramState state;
  RunChannel channel;
  Listed messages;
  RunSummary summary;
  bool failed = false;
  int mismatches = -1;  // outputs that did not read back as written; -1: not read back
};

TranslateFlow::TranslateFlow(ProgramState& state, const DofList& queue,
                             std::function<ExportSettings()> settings, MeasurementWindows& views,
                             MessageSink& sink, QWidget* dialogParent)
    : state_(state), queue_(queue), settings_(std::move(settings)), views_(views), sink_(sink),
      dialogParent_(dialogParent) {
  showTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, [this] { showNews(false); });
  checkTimer_.setInterval(kCheckProgressIntervalMs);
  connect(&checkTimer_, &QTimer::timeout, this, &TranslateFlow::updateCheckProgress);
  connect(&views_, &MeasurementWindows::runStateChanged, this, [this](RunState s) {
    if (run_) run_->channel.setRunState(s);
  });
}

TranslateFlow::~TranslateFlow() {
  if (run_) run_->channel.setRunState(RunState::AbortRequested);
  if (runThread_.joinable()) runThread_.join();
  if (checkThread_.joinable()) checkThread_.join();
}

void TranslateFlow::setPhase(Phase phase) {
  const bool wasBusy = busy();
  const bool wasChecking = checking();
  phase_ = phase;
  if (wasChecking != checking()) emit checkingChanged(checking());
  if (wasBusy != busy()) emit busyChanged(busy());
}

void TranslateFlow::translate() {
  if (busy()) return;
  abortRequested_ = false;
  setPhase(Phase::Checking);
  auto count = std::make_shared<CheckCount>();
  checkCount_ = count;
  showCheckProgress();
  // Copies: the check reads them on its own thread.
  checkThread_ = std::thread([this, list = queue_, settings = settings_(), count,
                              hook = checkHook_] {
    const auto progress = [&count, &hook](int checked, int total) {
      count->checked.store(checked, std::memory_order_relaxed);
      count->total.store(total, std::memory_order_relaxed);
      if (hook) hook(checked, total);
      return !count->cancel.load(std::memory_order_relaxed);
    };
    auto check = std::make_shared<RunCheck>(CheckOffTheWindow(list, settings, progress));
    check->cancelled = count->cancel.load();
    QMetaObject::invokeMethod(this, [this, check] { checked(check); }, Qt::QueuedConnection);
  });
}

void TranslateFlow::showCheckProgress() {
  // Shown only when the check takes a while: a long queue on a slow disk.
  auto* dialog = new QProgressDialog(tr("Checking the queue before the run..."), tr("Cancel"), 0,
                                     0, dialogParent_);
  dialog->setObjectName(QStringLiteral("CheckProgress"));
  dialog->setWindowTitle(QString::fromLatin1(texts::kCheckTitle));
  dialog->setWindowModality(Qt::NonModal);
  dialog->setMinimumDuration(kCheckProgressDelayMs);
  dialog->setAutoReset(false);
  dialog->setAutoClose(false);
  connect(dialog, &QProgressDialog::canceled, this, [count = checkCount_] { count->cancel = true; });
  checkProgress_ = dialog;
  checkTimer_.start();
}

void TranslateFlow::updateCheckProgress() {
  if (!checkProgress_ || !checkCount_) return;
  const int total = checkCount_->total.load(std::memory_order_relaxed);
  const int checked = checkCount_->checked.load(std::memory_order_relaxed);
  if (total <= 0) return;
  checkProgress_->setMaximum(total);
  checkProgress_->setValue(checked);
  checkProgress_->setLabelText(tr("Checking the queue before the run: %1 of %2 files checked")
                                   .arg(QLocale(QLocale::English).toString(checked),
                                        QLocale(QLocale::English).toString(total)));
}

void TranslateFlow::endCheckProgress() {
  checkTimer_.stop();
  delete checkProgress_;
  checkCount_.reset();
}

void TranslateFlow::checked(std::shared_ptr<RunCheck> check) {
  checkThread_.join();  // it has only its return left
  endCheckProgress();
  if (abortRequested_ || check->cancelled) return endFlow();
  if (check->singleFileProblem) {
    sink_.Show({*check->singleFileProblem, texts::kErrorTitle, MessageIcon::Exclamation,
                check->singleFileName});
    return endFlow();
  }
  if (check->problems.empty()) return startRun();
  auto* dialog = new QueueCheckDialog(check->problems, dialogParent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::finished, this, [this](int result) {
    if (result == QDialog::Accepted && !abortRequested_)
      startRun();
    else
      endFlow();
  });
  checkDialog_ = dialog;
  dialog->open();
}

void TranslateFlow::startRun() {
  setPhase(Phase::Running);
  state_.runState = RunState::Running;
  views_.beginRun();
  run_ = std::make_unique<Run>(queue_, settings_(), [this] {
    QMetaObject::invokeMethod(this, &TranslateFlow::newsWaiting, Qt::QueuedConnection);
  });
  run_->channel.setTurnHook(turnHook_);
  run_->channel.setFormatName(
      [](const ExportSettings& settings) { return StatusLine::formatText(settings).toStdString(); });
  lastShown_.invalidate();
  runThread_ = std::thread([this, run = run_.get(), verify = verifyWritten_] {
    {
      FileExporter exporter;
      VerifyingExporter verifying(exporter);
      StagedExporter& used = verify ? static_cast<StagedExporter&>(verifying) : exporter;
      try {
        run->summary =
            RunTranslation(run->state, run->list, run->channel, used, run->messages);
      } catch (...) {
        run->failed = true;
      }
      if (verify) run->mismatches = verifying.mismatches();
    }
    QMetaObject::invokeMethod(this, &TranslateFlow::runEnded, Qt::QueuedConnection);
  });
}

void TranslateFlow::settingsChanged() {
  if (run_) run_->channel.setSettings(settings_());
}

void TranslateFlow::abort() {
  abortRequested_ = true;
  if (checkCount_) checkCount_->cancel = true;
  state_.runState = RunState::AbortRequested;
  if (run_) run_->channel.setRunState(RunState::AbortRequested);
  if (checkDialog_) checkDialog_->reject();
}

void TranslateFlow::newsWaiting() {
  if (!run_ || showTimer_.isActive()) return;
  const qint64 since = lastShown_.isValid() ? lastShown_.elapsed() : kShowIntervalMs;
  if (since >= kShowIntervalMs)
    showNews(false);
  else
    showTimer_.start(static_cast<int>(kShowIntervalMs - since));
}

void TranslateFlow::showNews(bool all) {
  if (!run_ || !run_->channel.take(news_, all)) return;
  for (const RunProblem& problem : news_.problems) views_.addProblem(problem);
  if (!news_.progressed) return;
  // The window's copy of the file just finished, what the display draws.
  std::swap(state_.measurement, news_.measurement);
  state_.measurementTranslated = news_.measurementTranslated;
  if (news_.progress.exported) state_.CurrentFileName = news_.progress.outputName;
  // The group's two labels name the DOFs in a saved plot's title, also of a display shown
  // only later.
  const DofList& list = run_->list;
  auto label = [&](int offset) {
    const auto line = static_cast<std::size_t>(news_.progress.groupIndex + offset);
    return line < list.size() ? QString::fromStdString(LabelOfLine(list[line])) : QString();
  };
  DisplaySubject subject;
  subject.dofA = label(1);
  subject.dofB = label(2);
  subject.roving = settings_().RovingChannel();
  views_.setSubject(subject);
  if (views_.displayChecked()) views_.showMeasurement();
  views_.showProgress(news_.progress);
  lastShown_.start();
}

void TranslateFlow::runEnded() {
  runThread_.join();  // it has only its return left
  showTimer_.stop();
  showNews(true);  // the last file, always
  const RunSummary summary = std::move(run_->summary);
  const bool failed = run_->failed;
  const int mismatches = run_->mismatches;
  QStringList formats;
  for (const std::string& format : run_->channel.formatsWritten())
    formats << QString::fromStdString(format);
  run_.reset();
  views_.endRun();
  setPhase(Phase::Idle);
  // Nothing escaped into the event loop; the run has already put the single file in place.
  if (failed) sink_.Show({texts::kReadFailed, texts::kErrorTitle, MessageIcon::Exclamation, {}});
  emit ran(summary.exported, summary.groups, summary.aborted || abortRequested_, formats);
  // What reading back found is said also when all is well.
  if ((!summary.problems.empty() || !summary.replaced.empty() || mismatches >= 0) &&
      !abortRequested_)
    showRunSummary(summary, mismatches);
  emit finished();
}

void TranslateFlow::endFlow() {
  setPhase(Phase::Idle);
  emit finished();
}

void TranslateFlow::showRunSummary(const RunSummary& summary, int mismatches) {
  const int notTranslated = summary.groups - summary.exported;
  const int notReached = notTranslated - summary.skipped;
  const QLocale english(QLocale::English);
  QString verification;
  if (mismatches == 0)
    verification = summary.exported == 1
                       ? tr("1 file verified.")
                       : tr("%1 files verified.").arg(english.toString(summary.exported));
  else if (mismatches > 0)
    verification = mismatches == 1 ? tr("1 output failed verification (listed below).")
                                   : tr("%1 outputs failed verification (listed below).")
                                         .arg(english.toString(mismatches));
  auto* dialog = new RunSummaryDialog(notTranslated, summary.groups, notReached,
                                      summary.problems, summary.replaced, verification,
                                      dialogParent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

}  // namespace kt
