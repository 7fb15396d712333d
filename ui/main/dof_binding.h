#pragma once

#include <QObject>

#include "core/dof_labelling.h"

class QString;
#include <QStringList>

namespace kt {

class MainWindow;

// Binds the main window's DOF labelling widgets (Text0, HScroll1, Option1, File1, List1, List2
// and the queue buttons Cmd0(1) to Cmd0(4)) to the window's DofLabelling model. User input (and
// a text or scroll value set on a widget from code) is pushed into the model; every model
// notification is read back into the widgets under the binding's own guard, so the signals
// those writes raise never reach the model again.
class DofBinding : public QObject, public DofLabellingListener {
  Q_OBJECT

 public:
  explicit DofBinding(MainWindow& window);
  ~DofBinding() override;
  DofBinding(const DofBinding&) = delete;
  DofBinding& operator=(const DofBinding&) = delete;

  // The queue buttons Cmd0(1) to Cmd0(4); the double-click shortcuts of File1 and List1 run
  // these too, except during a run.
  void addSelectedFiles();
  // Names of File1's folder queued as "Add->" queues the selected ones, in the order given.
  void addFiles(const QStringList& names);
  void addAllFiles();
  void removeSelectedFiles();
  void removeAllFiles();

  // DofLabellingListener
  void textChanged(DofBox box) override;
  void caretToEnd(DofBox box) override;
  void scrollValueChanged(Channel c) override;
  void smallStepChanged() override;
  void optionChanged() override;
  void listsChanged() override;
  void selectionChanged() override;
  void buttonsChanged() override;

 private:
  class Batch;

  void connectWidgets();
  void showAll();

  void typed(DofBox box, const QString& text);
  void scrollValueMoved(Channel c, int value);
  void sliderDragged(Channel c, int value);
  void sliderReleased(Channel c);
  void fileListClicked();
  void list1Clicked();
  void pushList1Selection();

  void showLists();
  void showList1Selection();

  MainWindow& window_;
  DofLabelling& model_;
  // Set while the binding writes widgets: the signals those writes raise are its own echo.
  bool writing_ = false;
  // Inside a binding-driven model operation the list widgets are brought up to date once at
  // its end instead of at every notification (adding many files at once stays linear).
  int batchDepth_ = 0;
  bool listsStale_ = false;
  bool selectionStale_ = false;
};

}  // namespace kt
