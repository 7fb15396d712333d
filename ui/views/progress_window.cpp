#include "ui/views/progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "core/program_state.h"
#include "core/shown_text.h"
#include "core/text.h"
#include "ui/controls/control_font.h"
#include "ui/controls/display_text.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/twips.h"

namespace kt {
namespace {

// A number as text with a leading blank standing for a plus sign.
QString WithSignPlace(int n) { return (n < 0 ? QString() : QString(" ")) + QString::number(n); }

}  // namespace

ProgressWindow::ProgressWindow(RunState& runState, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      runState_(runState) {
  setObjectName("frmINFO");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Tranlate Information");

  setFont(ControlFont());

  struct LabelDesign {
    int left, top, width, height;
    const char* text;
  };
  static constexpr LabelDesign kLabels[6] = {
      {135, 180, 1590, 225, "Source File Name:"}, {1845, 180, 1665, 255, ""},
      {135, 585, 1605, 225, "Source File Count:"}, {1845, 585, 1650, 240, ""},
      {135, 990, 1605, 240, "Output File Name:"},  {1845, 990, 1650, 240, ""},
  };
  for (int i = 0; i < 6; ++i) {
    const LabelDesign& d = kLabels[i];
    auto* label = new QLabel(d.text, this);
    label->setObjectName(QString("Label1(%1)").arg(i));
    label->setTextFormat(Qt::PlainText);  // a name that looks like HTML stays a name
    // A wider fallback face must not cut the fixed texts short.
    const int width = std::max(twipsX(d.width), label->sizeHint().width());
    label->setGeometry(twipsX(d.left), twipsY(d.top), width, twipsY(d.height));
    labels_[static_cast<std::size_t>(i)] = label;
  }

  auto makeButton = [this](int index, int left, const char* caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString("Command1(%1)").arg(index));
    button->setGeometry(twipsX(left), twipsY(1440), twipsX(960), twipsY(360));
    return button;
  };
  stop_ = makeButton(0, 495, "Stop");
  third_ = makeButton(1, 2160, "Abort");
  continue_ = makeButton(2, 495, "Continue");
  connect(stop_, &QPushButton::clicked, this, &ProgressWindow::stopClicked);
  connect(third_, &QPushButton::clicked, this, &ProgressWindow::thirdClicked);
  connect(continue_, &QPushButton::clicked, this, &ProgressWindow::continueClicked);

  setFixedSize(twipsX(3615), twipsY(1950));
  MoveFromScreenCentre(*this, QPoint(width() / 2, height() / 2));
  bringStopToFront(true);
}

int ProgressWindow::twipsX(int twips) const { return TwipsToPixels(twips, logicalDpiX()); }

int ProgressWindow::twipsY(int twips) const { return TwipsToPixels(twips, logicalDpiY()); }

void ProgressWindow::setThirdButtonCaption(const QString& caption) { third_->setText(caption); }

QString ProgressWindow::thirdButtonCaption() const { return third_->text(); }

QString ProgressWindow::CountText(int position, int total) {
  return WithSignPlace(position) + " / " + WithSignPlace(total);
}

void ProgressWindow::showProgress(const std::string& sourceName, int groupIndex,
                                  int groupCount, const std::string& outputName) {
  labels_[1]->setText(DisplayText(ShownName(Trim(sourceName))));
  labels_[3]->setText(CountText(groupIndex + 1, groupCount));
  labels_[5]->setText(DisplayText(ShownName(outputName)));
  show();
}

bool ProgressWindow::isStopInFront() const { return !stop_->isHidden(); }

// The two buttons share one place; the one behind is hidden so it can be neither seen nor
// clicked.
void ProgressWindow::bringStopToFront(bool stopInFront) {
  stop_->setHidden(!stopInFront);
  continue_->setHidden(stopInFront);
  (stopInFront ? stop_ : continue_)->raise();
}

void ProgressWindow::stopClicked() {
  bringStopToFront(false);
  runState_ = RunState::Paused;
}

void ProgressWindow::continueClicked() {
  bringStopToFront(true);
  runState_ = RunState::Running;
}

void ProgressWindow::thirdClicked() {
  if (third_->text() != "Close") {
    third_->setText("Close");
    runState_ = RunState::AbortRequested;
    return;
  }
  hide();
  emit closeClicked();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  emit closed();
  event->accept();
}

}  // namespace kt
