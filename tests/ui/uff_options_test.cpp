// "Complete UFF" and "Binary UFF" during a run: fixed while a single UFF file may be open (one
// file never mixes profiles), in force from the next file in a run of one file per dataset.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tests/ui/support/window_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/translate_flow.h"

using kt::Command;
using kt::OptionsMenuItem;

// Runs a translate with the main window and pauses it after its first file, so the Complete UFF
// and Binary UFF menu items can be checked while the run is stopped. init opens the window over
// the sample source, turns on UFF export, queues three source files and installs a turn hook.
// startAndHold clicks Translate and waits until the hook has paused the run's thread, and
// releaseAndFinish lets that thread go and waits for the flow's finished signal. held_ and
// released_ are shared between the GUI thread and the run's thread under mutex_, and changed_
// wakes the waiting hook.
class UffOptionsTest : public QObject, private kt::test::WindowFixture {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void fixedWhileASingleUffFileIsOpen();
  void fixedFromWhenASingleFileIsTurnedOnDuringARun();
  void inForceFromTheNextFileOfAPerFileRun();

 private:
  // The run held on its thread after its first file until released.
  void holdAfterTheFirstFile() {
    window_->translateFlow().setTurnHook([this](const kt::RunProgress& p) {
      std::unique_lock lock(mutex_);
      // A groupIndex of 0 to 3 gives 1 and 4 to 7 gives 2, and startAndHold waits for exactly 1.
      held_ = p.groupIndex / 4 + 1;
      // Blocks the run's thread until release() sets released_, for at most 20 seconds, so a
      // failed test cannot hold the run forever.
      changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
    });
  }
  int held() {
    const std::lock_guard lock(mutex_);
    return held_;
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  void startAndHold() {
    window_->cmd0(Command::Translate)->click();
    // Polls while the event loop runs, because the hook sets held_ on the other thread.
    QTRY_COMPARE_WITH_TIMEOUT(held(), 1, 20000);
    QVERIFY(window_->runInProgress());
  }
  void releaseAndFinish() {
    // The spy is created before release() so that a finished signal sent right after the release
    // is still counted.
    QSignalSpy finished(&window_->translateFlow(), &kt::TranslateFlow::finished);
    release();
    QVERIFY(finished.wait(20000));
    QVERIFY(!window_->runInProgress());
  }
  bool optionsEnabled() const {
    return window_->m2item(OptionsMenuItem::CompleteUff)->isEnabled() &&
           window_->m2item(OptionsMenuItem::BinaryUff)->isEnabled();
  }
  bool optionsDisabled() const {
    return !window_->m2item(OptionsMenuItem::CompleteUff)->isEnabled() &&
           !window_->m2item(OptionsMenuItem::BinaryUff)->isEnabled();
  }
  void queueThree() {
    for (const char* name : {"H01X.DAT", "H01Y.DAT", "H01Z.DAT"})
      window_->dofLabelling().addSourceFile(name);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool released_ = false;
};

void UffOptionsTest::init() {
  enterScratchFolder();
  createWindow();
  setFolders(sampleSource(), root_);
  showWindow();
  window_->m2item(OptionsMenuItem::ExportUff)->trigger();
  queueThree();
  // Reset before the hook is installed, because one test object and these fields serve every test
  // function in turn.
  held_ = 0;
  released_ = false;
  holdAfterTheFirstFile();
}

void UffOptionsTest::cleanup() {
  // Frees a hook that is still waiting, for example after a failed check, so the run can end
  // before the scratch folder is left.
  release();
  leaveScratchFolder();
  QCOMPARE(sink_.count(), 0);
}

void UffOptionsTest::fixedWhileASingleUffFileIsOpen() {
  window_->check1()->setChecked(true);
  window_->text1()->setText(QStringLiteral("run.asc"));
  QVERIFY(optionsEnabled());
  startAndHold();
  QVERIFY(optionsDisabled());
  // Turning the single file off does not close the one open: still fixed.
  window_->check1()->setChecked(false);
  QVERIFY(optionsDisabled());
  releaseAndFinish();
  QVERIFY(optionsEnabled());
}

void UffOptionsTest::fixedFromWhenASingleFileIsTurnedOnDuringARun() {
  startAndHold();
  QVERIFY(optionsEnabled());
  window_->text1()->setText(QStringLiteral("later.asc"));
  // Turning the single file on mid-run disables both items at once, and the file named just before
  // it is still written, as checked after the run.
  window_->check1()->setChecked(true);
  QVERIFY(optionsDisabled());
  releaseAndFinish();
  QVERIFY(optionsEnabled());
  QVERIFY(QFile::exists(file(QStringLiteral("later.asc"))));
}

void UffOptionsTest::inForceFromTheNextFileOfAPerFileRun() {
  startAndHold();
  window_->m2item(OptionsMenuItem::CompleteUff)->trigger();
  QVERIFY(window_->m2item(OptionsMenuItem::CompleteUff)->isChecked());
  releaseAndFinish();
  // Dataset 151 heads each file of the complete profile.
  const auto heads151 = [this](const char* name) {
    QFile f(file(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) && f.read(20).contains("151");
  };
  // The first file was already under way when Complete UFF was triggered, so only the two later
  // files use the complete profile.
  QVERIFY(!heads151("001X001X.asc"));
  QVERIFY(heads151("001Y001X.asc"));
  QVERIFY(heads151("001Z001X.asc"));
}

QTEST_MAIN(UffOptionsTest)
#include "uff_options_test.moc"
