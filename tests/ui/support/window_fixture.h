#pragma once
// What the window tests share: a scratch folder that is the current directory while a test
// runs, the main window over a fresh state with its messages recorded, and the analyser's
// sample files. A QtTest class derives from it and calls its steps from init() and cleanup().

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/program_state.h"
#include "tests/support/recording_sink.h"
#include "tests/ui/support/control.h"
#include "ui/main/main_window.h"

namespace kt::test {

// Creates path (or empties it) with bytes in it; the test fails when it cannot.
void Touch(const QString& path, const QByteArray& bytes = {});

// A fresh empty folder per test, made the current directory; the one before comes back after.
class ScratchFolder {
 protected:
  void enterScratchFolder();
  void leaveScratchFolder();  // also removes the folder

  QString file(const QString& name) const { return root_ + QLatin1Char('/') + name; }

  QString root_;  // canonical, so that it compares equal to what the lists show

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString savedCurrent_;
};

class WindowFixture : public ScratchFolder {
 protected:
  // A fresh state and sink and the main window over them, in the current directory.
  void createWindow();
  void showWindow();  // shown and exposed
  void openWindow() {
    createWindow();
    showWindow();
  }
  // The source and destination directory lists moved to these folders.
  void setFolders(const QString& source, const QString& destination);
  // The window closed first, so that nothing it does on closing outlives the folder.
  void leaveScratchFolder() {
    window_.reset();
    ScratchFolder::leaveScratchFolder();
  }

  DofLabelling& queue() { return window_->dofLabelling(); }

  // The analyser's sample set, written once and kept for every test of the class.
  QString sampleSource();

  // The window's child of that objectName, or null.
  template <typename T>
  T* named(const QString& name) const {
    return window_->findChild<T*>(name);
  }
  // The same for a control the test cannot go on without.
  template <typename T>
  T* control(const QString& name) const {
    return Control<T>(*window_, name);
  }

  ProgramState state_;
  RecordingSink sink_;
  std::unique_ptr<MainWindow> window_;

 private:
  std::unique_ptr<QTemporaryDir> samples_;
};

}  // namespace kt::test
