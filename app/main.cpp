// The desktop program: one main window over the program state; messages show as modal boxes.

#include <QApplication>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

#include "core/program_state.h"
#include "kt2710/version.h"
#include "ui/controls/message_box_sink.h"
#include "ui/main/main_window.h"

namespace {

// --help and --version are answered before Qt starts, so they need no display.
constexpr char kUsage[] =
    "usage: kt2710 [Qt options]\n"
    "The KT2710 Disk Translator: translates KT2710 analyser files into ORVA and UFF files.\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
    "kt2710-translate does the same translation without a window.\n";

// On Windows the program is a GUI program and gets no console: one that was started from a
// console (cmd, PowerShell) prints there by attaching to it. Output redirected to a file or a
// pipe comes as standard handles and is kept as it is.
void AttachParentConsole() {
#ifdef _WIN32
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
    return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* reopened = std::freopen("CONOUT$", "w", stdout);
  reopened = std::freopen("CONOUT$", "w", stderr);
  static_cast<void>(reopened);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      AttachParentConsole();
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      AttachParentConsole();
      std::puts("kt2710 " KT2710_VERSION);
      return 0;
    }
  }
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
