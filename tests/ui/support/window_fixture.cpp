#include "tests/ui/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "tools/sample_data.h"
#include "ui/controls/dir_list.h"

namespace kt::test {

void Touch(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

void ScratchFolder::enterScratchFolder() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  root_ = QFileInfo(dir_->path()).canonicalFilePath();
  savedCurrent_ = QDir::currentPath();
  QVERIFY(QDir::setCurrent(root_));
}

void ScratchFolder::leaveScratchFolder() {
  if (!savedCurrent_.isEmpty()) QDir::setCurrent(savedCurrent_);
  dir_.reset();
}

void WindowFixture::createWindow() {
  state_ = ProgramState{};
  sink_.clear();
  window_ = std::make_unique<MainWindow>(state_, sink_);
}

void WindowFixture::showWindow() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowFixture::setFolders(const QString& source, const QString& destination) {
  QVERIFY(window_->dir1(Side::Source)->setPath(source));
  QVERIFY(window_->dir1(Side::Destination)->setPath(destination));
}

QString WindowFixture::sampleSource() {
  if (!samples_) {
    samples_ = std::make_unique<QTemporaryDir>();
    if (samples_->isValid()) WriteSampleSet(samples_->path().toStdString());
  }
  if (!samples_->isValid()) QTest::qFail("no folder for the sample files", __FILE__, __LINE__);
  return samples_->path();  // empty when it failed
}

}  // namespace kt::test
