// The desktop program: one main window over the program state; messages show as modal boxes.

#include <QApplication>

#include "core/program_state.h"
#include "ui/controls/message_box_sink.h"
#include "ui/main/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the main window alone ends the program

  kt::ProgramState state;
  kt::MessageBoxSink sink;
  kt::MainWindow window(state, sink);
  sink.setParentWidget(&window);
  QObject::connect(&window, &kt::MainWindow::closed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}
