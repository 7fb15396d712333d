#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <cstddef>
#include <functional>

#include "core/dof_labelling.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kt {

class FileList;

// The widgets a DofBinding binds, made by the caller and outliving the binding.
struct DofWidgets {
  std::array<QLineEdit*, kDofBoxCount> text0{};  // by DofBox
  std::array<QScrollBar*, 2> hScroll1{};         // by Channel
  std::array<QRadioButton*, 2> option1{};        // by Channel, in option1Group
  QButtonGroup* option1Group = nullptr;
  FileList* file1 = nullptr;
  QListWidget* list1 = nullptr;
  QListWidget* list2 = nullptr;
  std::array<QPushButton*, kCommandCount> cmd0{};  // by Command; the queue buttons are bound
};

// Binds the DOF labelling widgets (Text0, HScroll1, Option1, File1, List1, List2 and the queue
// buttons Cmd0(1) to Cmd0(4)) to a DofLabelling model. User input (and a text or scroll value
// set on a widget from code) is pushed into the model; every model notification is read back
// into the widgets under the binding's own guard, so the signals those writes raise never
// reach the model again.
class DofBinding : public QObject, public DofLabellingListener {
  Q_OBJECT

 public:
  // isIdle: false during a run, when the lists' double-clicks queue nothing. wantButton: what
  // the queue rules ask of a queue button (the caller adds its own rules, such as a run's).
  DofBinding(DofLabelling& model, const DofWidgets& widgets, std::function<bool()> isIdle,
             std::function<void(Command, bool)> wantButton);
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

 signals:
  // The option buttons show the model's fixed channel anew (after a click, once the model has
  // taken it).
  void fixedChannelShown();
  // An Add click (or a drop, or a double-click) whose roving channel was held at the end of
  // the point range: from there its labels repeat. Once per click, for its first hold.
  void pointHeld(const kt::PointHold& hold);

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

  QLineEdit* text0(DofBox box) const { return widgets_.text0.at(IndexOf(box)); }
  QScrollBar* hScroll1(Channel c) const { return widgets_.hScroll1.at(IndexOf(c)); }
  QRadioButton* option1(Channel c) const { return widgets_.option1.at(IndexOf(c)); }
  QPushButton* cmd0(Command c) const { return widgets_.cmd0.at(IndexOf(c)); }

  DofWidgets widgets_;
  DofLabelling& model_;
  std::function<bool()> isIdle_;
  std::function<void(Command, bool)> wantButton_;
  // Set while the binding writes widgets: the signals those writes raise are its own echo.
  bool writing_ = false;
  // Inside a binding-driven model operation the list widgets are brought up to date once at
  // its end instead of at every notification (adding many files at once stays linear).
  int batchDepth_ = 0;
  bool listsStale_ = false;
  bool selectionStale_ = false;
};

}  // namespace kt
