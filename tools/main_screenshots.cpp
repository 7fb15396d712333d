// kt2710-screenshots SAMPLE OUT SHOTS: the pictures of the user's guide, taken from the real
// windows. The main window over SAMPLE with the frequency responses queued and OUT as the
// destination, its labelling panel, and the measurement display of one file of OUT; each
// written as SHOTS/NAME.png. scripts/screenshots runs it under Xvfb.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QStringList>
#include <cstdio>

#include "core/message_sink.h"
#include "core/program_state.h"
#include "ui/controls/dir_list.h"
#include "ui/main/folder_pickers.h"
#include "ui/main/main_window.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/options_menu.h"
#include "ui/views/measurement_display.h"
#include "ui/views/plot_area.h"

namespace {

// A message means the windows are not in the state the pictures should show.
class FailingSink : public kt::MessageSink {
 public:
  void Show(const kt::Message& message) override {
    std::fprintf(stderr, "kt2710-screenshots: %s %s\n", message.text.c_str(),
                 message.reason.c_str());
    failed = true;
  }
  bool failed = false;
};

// Lets the windows lay out and paint, and the status line's timer fire.
void Settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Save(const QPixmap& picture, const QString& folder, const char* name) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  if (picture.isNull() || !picture.save(path)) {
    std::fprintf(stderr, "kt2710-screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fputs("usage: kt2710-screenshots SAMPLE OUT SHOTS\n", stderr);
    return 2;
  }
  QApplication app(argc, argv);
  const QString sample = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString shots = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
  QDir().mkpath(shots);
  QDir::setCurrent(sample);

  kt::ProgramState state;
  FailingSink sink;
  kt::MainWindow window(state, sink);
  window.show();
  window.dir1(kt::Side::Source)->setPath(sample);
  window.dir1(kt::Side::Destination)->setPath(out);

  // The sample's roving hammer test: the accelerometer on channel B fixed at 1Z.
  window.option1(kt::Channel::B)->setChecked(true);
  window.text0(kt::DofBox::Fixed)->setText(QStringLiteral("1Z"));
  window.m2item(kt::OptionsMenuItem::ExportUff)->trigger();
  QStringList queued;
  for (const QString& name : QDir(sample).entryList({QStringLiteral("h*.dat")}, QDir::Files,
                                                     QDir::Name))
    queued << sample + QLatin1Char('/') + name;
  window.dropFiles(queued);
  window.updateStatusLine();
  Settle();
  bool saved = Save(window.grab(), shots, "main-window");

  // The labelling panel: both frames, with the window's margin around them.
  const QRect panel = window.frame1()->geometry().united(window.frame2()->geometry());
  const QPoint origin = window.frame1()->parentWidget()->mapTo(&window, QPoint(0, 0));
  saved = Save(window.grab(panel.translated(origin).adjusted(-6, -6, 6, 6)), shots,
               "labelling") && saved;

  if (!window.showTranslatedFile(out + QStringLiteral("/001X001Z.FRF"))) return 1;
  kt::MeasurementDisplay* display = window.measurementWindows().display();
  if (!display) return 1;
  display->resize(760, 480);
  Settle();
  // The pointer over the largest resonance, so that the marker and its readout show.
  if (auto* plot = display->findChild<kt::PlotArea*>()) {
    const QPointF at(plot->width() * 0.725, plot->height() * 0.5);
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    Settle();
  }
  saved = Save(display->grab(), shots, "display") && saved;
  return saved && !sink.failed ? 0 : 1;
}
