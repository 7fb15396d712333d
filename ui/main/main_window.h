#pragma once
// The main window DISK: its controls and menus, made here, and the wiring between them and the
// parts that keep its options, status line, pickers, files and runs.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>

#include "core/dof_labelling.h"
#include "core/settings.h"
#include "ui/main/folder_pickers.h"
#include "ui/main/open_translated.h"
#include "ui/main/options_menu.h"
#include "ui/main/status_line.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kt {

class DirList;
class DofBinding;
class DofListFiles;
class DriveList;
class DropTarget;
class FileList;
class MeasurementWindows;
class MessageSink;
class OptionDialogs;
class TranslateFlow;
class UffOptionsBinding;
struct ProgramState;

// The items of "&DOF List File" (m1item(i)), by i; those of "&Options" are OptionsMenuItem.
enum class SetupMenuItem { Open, SaveAs, Separator, Quit };
inline constexpr std::size_t kSetupMenuItemCount = 4;

// The main window DISK: the source and destination pickers, the DOF labelling controls with
// the queue, the UFF options and the two menus. Controls carry their classic names as
// objectName ("Cmd0(3)", "Text0(2)", "m2item(4)") and are reached by the accessors below.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Client area below the menu bar, in twips.
  static constexpr int kClientWidthTwips = 8985;
  static constexpr int kClientHeightTwips = 4710;

  // Both directory lists start at the process's current directory.
  MainWindow(ProgramState& state, MessageSink& sink, QWidget* parent = nullptr);
  ~MainWindow() override;

  ProgramState& state() const { return state_; }
  MessageSink& sink() const { return sink_; }
  // The DOF labelling rules and the queue (List1, List2); the widgets are bound to it.
  DofLabelling& dofLabelling() { return dofLabelling_; }
  const DofLabelling& dofLabelling() const { return dofLabelling_; }

  // The settings a translation reads before each measurement: the state's, which every
  // control and dialog keeps in step as it changes.
  ExportSettings currentSettings() const;

  // Runs at the end of every Cmd0 click, "Translate" included: "Add->" and "Add All->" follow
  // File1, "<-Remove" and "<-Remove All" follow List1 (the queue buttons do this themselves).
  void updateQueueButtons();

  bool exportOrva() const;  // "Export &ORVA Files" checked; otherwise UFF
  bool showMeasurementDisplay() const;  // "Measurement &display..." checked
  bool keepProgressWindow() const;      // "Measurement &Infomation..." checked

  // Enabling: a run in progress disables "Translate", the queue buttons and "&Open Setup...",
  // and the "&Options" items as their RunRule says; outside a run each queue button follows
  // what the queue rules last asked for. updateActions() applies them all and is the one place
  // that enables or disables them.
  void setRunInProgress(bool running);
  bool runInProgress() const { return runInProgress_; }
  void setQueueButtonEnabled(Command button, bool enabled);
  void updateActions();

  // "Translate" (Cmd0(0)): checks the queue as it stands now and runs it when the check found
  // nothing or the user chose "Translate anyway", both off the window's thread; ignored while
  // a check or a run is going.
  void translate();
  // The check and the run behind "Translate".
  TranslateFlow& translateFlow() const { return *flow_; }
  // The progress window and the measurement display, with their menu items.
  MeasurementWindows& measurementWindows() const { return *views_; }

  // Files dropped on File1 or List1 (local paths, in the order dropped): those matching the
  // file pattern are queued as "Add->" queues them; from another folder only when they all
  // come from one folder and the queue is empty, which moves the source folder there. One
  // "*.txt" file alone is opened as a setup file, after asking when the queue is not empty;
  // any other file is named in one message and not taken (DecideDrop). Refused during a run.
  // True when something was taken.
  bool dropFiles(const QStringList& paths);

  // "Go to folder..." for the source (Ctrl+L) and the destination (Ctrl+Shift+L), offering
  // start (the folder the list shows when empty).
  QAction* goToFolderAction(Side side) const { return pickers_->goToFolderAction(side); }
  void goToFolder(Side side, const QString& start = {}) { pickers_->goToFolder(side, start); }
  QAction* newFolderAction() const { return pickers_->newFolderAction(); }

  // Controls, by their names.
  QGroupBox* frame1() const { return frame1_; }
  QGroupBox* frame2() const { return frame2_; }
  QLabel* dofLabel(DofBox box) const { return dofLabel_.at(IndexOf(box)); }
  QLineEdit* text0(DofBox box) const { return text0_.at(IndexOf(box)); }
  QRadioButton* option1(Channel c) const { return option1_.at(IndexOf(c)); }
  QScrollBar* hScroll1(Channel c) const { return hScroll1_.at(IndexOf(c)); }
  QPushButton* cmd0(Command c) const { return cmd0_.at(IndexOf(c)); }
  DriveList* drive1(Side side) const { return drive1_.at(IndexOf(side)); }
  DirList* dir1(Side side) const { return dir1_.at(IndexOf(side)); }
  FileList* file1() const { return file1_; }
  QLineEdit* text3() const { return text3_; }
  QListWidget* list1() const { return list1_; }
  QListWidget* list2() const { return list2_; }
  QCheckBox* check1() const { return check1_; }
  QLabel* label2() const { return label2_; }
  QComboBox* combo1() const { return combo1_; }
  QLineEdit* text1() const { return text1_; }
  QMenu* m1() const { return m1_; }
  QMenu* m2() const { return m2_; }
  QAction* m1item(SetupMenuItem item) const { return m1item_.at(IndexOf(item)); }
  QAction* loadDofTableAction() const { return loadDofTable_; }
  QAction* saveDofTableAction() const { return saveDofTable_; }
  QAction* verifyWrittenAction() const { return m2item(OptionsMenuItem::VerifyWritten); }
  QAction* openTranslatedAction() const { return openTranslated_; }
  // Shows an ORVA or UFF file in the measurement display (a UFF file's dataset as choose
  // picks it; by default a modal picker); one message when it cannot be read.
  bool showTranslatedFile(const QString& path, const DatasetChooser& choose = {});
  QAction* m2item(OptionsMenuItem item) const { return options_->item(item); }
  // The status line under the controls ("StatusLine"), two lines: queued files, the last run
  // (until the queue or the destination changes or a run starts) and the export format; the
  // labels the next three Adds give (NextAddsPreview), whole, and the destination.
  QLabel* statusLine() const { return status_->label(); }
  // Brings the status line up to date now; changes also do so once control returns to the
  // event loop.
  void updateStatusLine() { status_->update(); }

 signals:
  // The window was closed (or "&Quit" chosen): the program ends.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void createActions();
  void createMenus();
  void connectControls();
  void arrangeTabOrder();
  void addToolTips();
  void removeSelectedQueueEntries();

  void chooseExportFormat(OptionsMenuItem item);  // ExportOrva or ExportUff
  // A setting changed (the state holds it already): the run's snapshot and the status line
  // follow, and during a run the items whose rule depends on the settings.
  void settingChanged();
  void translateBusyChanged(bool busy);
  void checkingChanged(bool checking);

  ProgramState& state_;
  MessageSink& sink_;
  DofLabelling dofLabelling_;
  std::unique_ptr<DofBinding> dofBinding_;  // destroyed before the model and the widgets
  bool runInProgress_ = false;
  // The run may have opened a single UFF file: it stays open until the run ends.
  bool singleUffOpen_ = false;
  MeasurementWindows* views_ = nullptr;
  // Declared after the model and the windows it reads: destroyed first.
  std::unique_ptr<TranslateFlow> flow_;
  bool closeWhenIdle_ = false;  // closing waits for the run to end
  std::array<bool, kCommandCount> queueWanted_{true, true, true, false, false};  // by Command
  OptionsMenu* options_ = nullptr;
  StatusLine* status_ = nullptr;
  UffOptionsBinding* uffOptions_ = nullptr;
  DofListFiles* listFiles_ = nullptr;
  DropTarget* drops_ = nullptr;
  FolderPickers* pickers_ = nullptr;
  OptionDialogs* dialogs_ = nullptr;

  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QFrame* shape1_ = nullptr;
  std::array<QLabel*, kDofBoxCount> dofLabel_{};
  std::array<QLineEdit*, kDofBoxCount> text0_{};
  std::array<QRadioButton*, 2> option1_{};
  QButtonGroup* option1Group_ = nullptr;
  std::array<QScrollBar*, 2> hScroll1_{};
  std::array<QLabel*, kSideCount> label1_{};
  std::array<DriveList*, kSideCount> drive1_{};
  std::array<DirList*, kSideCount> dir1_{};
  QLabel* label6_ = nullptr;
  FileList* file1_ = nullptr;
  QLabel* label7_ = nullptr;
  QLineEdit* text3_ = nullptr;
  std::array<QPushButton*, kCommandCount> cmd0_{};
  QCheckBox* check1_ = nullptr;
  QLabel* label8_ = nullptr;
  QListWidget* list1_ = nullptr;
  QLabel* label9_ = nullptr;
  QListWidget* list2_ = nullptr;
  QLabel* label2_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QMenu* m1_ = nullptr;
  QMenu* m2_ = nullptr;
  std::array<QAction*, kSetupMenuItemCount> m1item_{};
  QAction* loadDofTable_ = nullptr;  // "Load DOF Table...", after the menu's own items
  QAction* saveDofTable_ = nullptr;  // "Save DOF Table..."
  QAction* openTranslated_ = nullptr;  // "Open Translated File...", in "&DOF List File"
};

}  // namespace kt
