/*
 * Builds the main window: a fixed-size client area whose controls come from a placement table, the
 * "DOF List File" and "Options" menus, and the helper objects that do the window's work. Those
 * helpers are the measurement views, translate flow, status line, DOF list files, option dialogs,
 * folder pickers, drop target, UFF options and DOF binding. The constructor's order matters:
 * controls, actions and menus exist before the helpers that take them, and the settings are seeded
 * from the pickers before the bindings read them. runInProgress_, set through TranslateFlow's
 * busyChanged, gates queue edits, drops, opening setups and showing translated files.
 * updateActions turns it, with the queue buttons' wanted states, into enabled controls. Closing
 * during a run aborts the run and closes once the run has ended.
 */
#include "ui/main/main_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "ui/controls/control_font.h"
#include "ui/controls/control_table.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/thumb_style.h"
#include "ui/controls/twips.h"
#include "ui/main/dof_binding.h"
#include "ui/main/dof_list_files.h"
#include "ui/main/drop_policy.h"
#include "ui/main/drop_target.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/option_dialogs.h"
#include "ui/main/translate_flow.h"
#include "ui/main/uff_options_binding.h"

namespace kt {

namespace {

// The settings keep paths as std::string with native separators, so a folder reached through Qt's
// "/" paths is stored as Windows writes it on that platform.
std::string NativePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

}  // namespace

MainWindow::MainWindow(ProgramState& state, MessageSink& sink, QWidget* parent)
    : QMainWindow(parent), state_(state), sink_(sink) {
  setObjectName(QStringLiteral("DISK"));
  setWindowTitle(QString::fromLatin1(kProgramName));
  // The customise hint keeps only the decorations listed, so the window has no minimise or
  // maximise button; the fixed-size hint goes with setFixedSize below.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // createMenus adds the actions that createActions makes, and the helpers below take the controls
  // and the Options items, so these three calls come first and in this order.
  createControls();
  createActions();
  createMenus();
  views_ = new MeasurementWindows(state_, m2item(OptionsMenuItem::Display),
                                  m2item(OptionsMenuItem::Information), sink_, this);
  // The settings are passed as a function, so each run reads them as they stand when it starts
  // rather than as they were at construction.
  flow_ = std::make_unique<TranslateFlow>(
      state_, dofLabelling_.list2(), [this] { return currentSettings(); }, *views_, sink_, this);
  views_->setTranslatedFileDrop([this](const QString& path) { showTranslatedFile(path); });
  status_ = new StatusLine(*this, state_.settings, dofLabelling_);
  // This helper, DofBinding and the drop target each receive a predicate instead of a flag, so
  // every use asks afresh whether a run is in progress.
  listFiles_ = new DofListFiles(state_, dofLabelling_, sink_, [this] { return !runInProgress_; },
                                this);
  dialogs_ = new OptionDialogs(state_.settings, sink_, *this);
  pickers_ = new FolderPickers(drive1_, dir1_, sink_, *this);
  drops_ = new DropTarget([this](const QStringList& paths) { return dropFiles(paths); },
                          [this] { return !runInProgress_; }, this);
  // Only the source file list and the queue take dropped files.
  drops_->watch(*file1_);
  drops_->watch(*list1_);

  const QRect client = TwipsRect(0, 0, kClientWidthTwips, kClientHeightTwips);
  centralWidget()->setFixedSize(client.size());
  // The window's height adds the menu bar and status bar, so the client area keeps exactly its
  // table size.
  setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height() +
                                   statusBar()->sizeHint().height());
  CentreOnScreen(*this);

  // The load step: the source files follow the source directory, the destination path the
  // destination directory; the UFF options start as the settings do, at "asc" and "file.asc".
  file1_->setPath(dir1(Side::Source)->path());
  // Read back from File1, so the setting holds the path exactly as File1 took it.
  state_.settings.sourceDirectory = NativePath(file1_->path());
  state_.settings.DestinationPath = NativePath(dir1(Side::Destination)->path());
  uffOptions_ = new UffOptionsBinding(check1_, label2_, combo1_, text1_, state_.settings, this);

  // DofWidgets gathers the controls DofBinding drives. Its button callback goes through
  // setQueueButtonEnabled, so a running translation can still keep the queue buttons off whatever
  // the binding asks for.
  DofWidgets bound;
  bound.text0 = text0_;
  bound.hScroll1 = hScroll1_;
  bound.option1 = option1_;
  bound.option1Group = option1Group_;
  bound.file1 = file1_;
  bound.list1 = list1_;
  bound.list2 = list2_;
  bound.cmd0 = cmd0_;
  dofBinding_ = std::make_unique<DofBinding>(
      dofLabelling_, bound, [this] { return !runInProgress_; },
      [this](Command button, bool enabled) { setQueueButtonEnabled(button, enabled); });
  // Taken once DofBinding exists, from the channel the labelling holds at that point;
  // fixedChannelShown keeps it current afterwards.
  state_.settings.channelAFixed = dofLabelling_.fixedChannel() == Channel::A;
  // Comes after every helper is made, because it connects signals to each of them.
  connectControls();
  arrangeTabOrder();
  addToolTips();
  updateActions();
  updateStatusLine();
  option1(Channel::A)->setFocus();
}

MainWindow::~MainWindow() {
  // List1's model signals while the children are deleted, when this window is no longer whole.
  disconnect(list1_->model(), nullptr, this, nullptr);
}

void MainWindow::createControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  // The client area takes the Base and Text colours of an input field instead of the window
  // colours, and fills its background with them.
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
  client->setPalette(palette);
  client->setAutoFillBackground(true);
  client->setFont(ControlFont(true));
  setCentralWidget(client);

  // The client area's controls in the order they are made, which is the order overlapping
  // controls stack in: objectName, the member it goes into, holding frame, left, top, width,
  // height, caption.
  using W = MainWindow;
  static constexpr PlacedControl<MainWindow> kControls[] = {
      // Left column: how DOFs are labelled, and the current DOFs.
      {"Frame1",      Into<&W::frame1_>,       {},                  90,   60, 2145, 2475, "DOF Labelling Method"},
      {"Shape1",      Into<&W::shape1_>,       Into<&W::frame1_>,   90,  315, 1950, 1215, nullptr},
      {"dofLabel(0)", Into<&W::dofLabel_, 0>,  Into<&W::frame1_>,  180,  495,  990,  255, "Fixed DOF:"},
      {"Text0(0)",    Into<&W::text0_, 0>,     Into<&W::frame1_>, 1215,  480,  690,  315, "1X"},
      {"Option1(0)",  Into<&W::option1_, 0>,   Into<&W::frame1_>,  240,  855, 1575,  255, "Channel A"},
      {"Option1(1)",  Into<&W::option1_, 1>,   Into<&W::frame1_>,  240, 1170, 1545,  240, "Channel B"},
      {"dofLabel(1)", Into<&W::dofLabel_, 1>,  Into<&W::frame1_>,  135, 1710,  975,  255, "Point inc. :"},
      {"Text0(1)",    Into<&W::text0_, 1>,     Into<&W::frame1_>, 1125, 1665,  825,  285, "1"},
      {"dofLabel(2)", Into<&W::dofLabel_, 2>,  Into<&W::frame1_>,  135, 2040,  975,  255, "Direction :"},
      {"Text0(2)",    Into<&W::text0_, 2>,     Into<&W::frame1_>, 1125, 2040,  825,  285, "XYZ"},
      {"Frame2",      Into<&W::frame2_>,       {},                  90, 2655, 2130, 1950, "Current DOF"},
      {"dofLabel(3)", Into<&W::dofLabel_, 3>,  Into<&W::frame2_>,  135,  315, 1500,  255, "Channel A:"},
      {"Text0(3)",    Into<&W::text0_, 3>,     Into<&W::frame2_>,  180,  585,  795,  285, "1X"},
      {"HScroll1(0)", Into<&W::hScroll1_, 0>,  Into<&W::frame2_>, 1080,  585,  870,  285, nullptr},
      {"dofLabel(4)", Into<&W::dofLabel_, 4>,  Into<&W::frame2_>,  135, 1080, 1500,  255, "Channel B:"},
      {"Text0(4)",    Into<&W::text0_, 4>,     Into<&W::frame2_>,  180, 1395,  780,  285, "1X"},
      {"HScroll1(1)", Into<&W::hScroll1_, 1>,  Into<&W::frame2_>, 1080, 1395,  870,  285, nullptr},
      // Middle column: the source pickers, "Translate" and the queue buttons.
      {"Label1(0)",   Into<&W::label1_, 0>,    {},                2385,  135,  915,  195, "Source :"},
      {"Drive1(0)",   Into<&W::drive1_, 0>,    {},                3375,   90, 1410,  300, nullptr},
      {"Dir1(0)",     Into<&W::dir1_, 0>,      {},                2340,  405, 2445, 1380, nullptr},
      {"Label6",      Into<&W::label6_>,       {},                2385, 1845, 1065,  195, "Source Files"},
      {"File1",       Into<&W::file1_>,        {},                2340, 2070, 1635, 2175, nullptr},
      {"Label7",      Into<&W::label7_>,       {},                2385, 4365,  555,  195, "Filter:"},
      {"Text3",       Into<&W::text3_>,        {},                3015, 4320,  945,  285, "*.dat"},
      {"Cmd0(0)",     Into<&W::cmd0_, 0>,      {},                4950,  810, 1275,  360, "Translate"},
      {"Cmd0(1)",     Into<&W::cmd0_, 1>,      {},                4095, 2115, 1275,  360, "Add->"},
      {"Cmd0(2)",     Into<&W::cmd0_, 2>,      {},                4095, 2655, 1275,  360, "Add All->"},
      {"Cmd0(3)",     Into<&W::cmd0_, 3>,      {},                4095, 3330, 1275,  360, "<-Remove"},
      {"Cmd0(4)",     Into<&W::cmd0_, 4>,      {},                4095, 3825, 1275,  360, "<-Remove All"},
      {"Check1",      Into<&W::check1_>,       {},                4095, 4365, 1635,  195, "UFF Single File"},
      // Right column: the destination pickers and the queue.
      {"Label1(1)",   Into<&W::label1_, 1>,    {},                6435,  135, 1095,  195, "Destination :"},
      {"Drive1(1)",   Into<&W::drive1_, 1>,    {},                7560,   90, 1320,  300, nullptr},
      {"Dir1(1)",     Into<&W::dir1_, 1>,      {},                6435,  405, 2445, 1380, nullptr},
      {"Label8",      Into<&W::label8_>,       {},                5490, 1845, 1635,  195, "Files to Translate"},
      {"List1",       Into<&W::list1_>,        {},                5490, 2070, 1635, 2175, nullptr},
      {"Label9",      Into<&W::label9_>,       {},                7290, 1845, 1590,  195, "DOF List"},
      {"List2",       Into<&W::list2_>,        {},                7245, 2070, 1635, 2175, nullptr},
      // Bottom row: the UFF options, hidden until the UFF format is chosen.
      {"Label2",      Into<&W::label2_>,       {},                5895, 4365, 1320,  240, "File Extention:"},
      {"Combo1",      Into<&W::combo1_>,       {},                7290, 4320, 1590,  315, nullptr},
      {"Text1",       Into<&W::text1_>,        {},                7290, 4320, 1590,  285, nullptr},
  };
  // Sets every member named in the table; the code below uses these controls directly.
  MakeControls(kControls, *this, client, sink_);

  // Ids 0 and 1 match the Option1 indices, and exclusivity keeps exactly one fixed channel chosen.
  option1Group_ = new QButtonGroup(this);
  option1Group_->setExclusive(true);
  option1Group_->addButton(option1(Channel::A), 0);
  option1Group_->addButton(option1(Channel::B), 1);
  text0(DofBox::Directions)->setMaxLength(DofLabelling::kDirectionTextLimit);
  // Drawn beneath the other controls that share its parent, whatever order they were made in.
  shape1_->lower();

  // QWidget::setStyle does not take ownership, so the window owns the one style both bars share.
  auto* thumbStyle = new ThumbStyle();
  thumbStyle->setParent(this);
  for (QScrollBar* bar : hScroll1_) {
    bar->setStyle(thumbStyle);
    // A step of 1 for both the arrows and the trough, so each click moves the DOF by exactly one
    // direction.
    bar->setRange(DofLabelling::kScrollMin, DofLabelling::kScrollMax);
    bar->setValue(1);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(false);  // a drag previews through sliderMoved and steps once at release
    bar->setFocusPolicy(Qt::StrongFocus);
  }

  file1_->setPattern(QStringLiteral("*.dat"));
  // Without auto-default, Return in a text box never presses one of these buttons.
  for (QPushButton* button : cmd0_) button->setAutoDefault(false);
  // Several queued files can be selected, so Remove and Delete act on all of them at once.
  list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // The UFF options stay hidden until the UFF format is chosen.
  check1_->hide();
  label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label2_->hide();
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);  // typed text is read, never added as an item
  // No completer, so a typed extension is not finished off from the listed items.
  combo1_->setCompleter(nullptr);
  combo1_->hide();
  text1_->hide();

  const QFont regular = ControlFont(false);
  // The pickers use the regular control font while the rest of the client area uses the other one
  // set on it.
  for (Side side : {Side::Source, Side::Destination}) {
    drive1(side)->setFont(regular);
    dir1(side)->setFont(regular);
  }
}

void MainWindow::createActions() {
  // A null caption makes a separator: items 0, 1 and 3 are "Open", "Save As" and "Quit", and item
  // 2 is the line between them, each named m1item(i).
  const std::array<const char*, kSetupMenuItemCount> fileCaptions{
      "&Open Setup...", "&Save Setup As...", nullptr, "&Quit"};
  for (int i = 0; i < static_cast<int>(kSetupMenuItemCount); ++i) {
    auto* action = new QAction(this);
    action->setObjectName(Indexed("m1item", i));
    if (const char* caption = fileCaptions[static_cast<std::size_t>(i)])
      action->setText(QString::fromLatin1(caption));
    else
      action->setSeparator(true);
    m1item_[static_cast<std::size_t>(i)] = action;
  }
  loadDofTable_ = new QAction(QStringLiteral("Load DOF Table..."), this);
  loadDofTable_->setObjectName(QStringLiteral("LoadDofTable"));
  saveDofTable_ = new QAction(QStringLiteral("Save DOF Table..."), this);
  saveDofTable_->setObjectName(QStringLiteral("SaveDofTable"));
  openTranslated_ = new QAction(QStringLiteral("Open Translated File..."), this);
  openTranslated_->setObjectName(QStringLiteral("OpenTranslatedFile"));

  // Every item of "&Options" and the setting it binds come from its table.
  options_ = new OptionsMenu(state_.settings, this);
}

void MainWindow::createMenus() {
  QMenuBar* bar = menuBar();
  bar->setFont(ControlFont(false));
  m1_ = bar->addMenu(QStringLiteral("&DOF List File        "));
  m1_->setObjectName(QStringLiteral("m1"));
  m1_->addActions({m1item_.begin(), m1item_.end()});
  m1_->addSeparator();
  m1_->addActions({loadDofTable_, saveDofTable_, openTranslated_});
  m2_ = bar->addMenu(QStringLiteral("&Options      "));
  m2_->setObjectName(QStringLiteral("m2"));
  options_->addTo(*m2_);
}

void MainWindow::connectControls() {
  // The menus.
  DofListFiles* files = listFiles_;
  // Quit goes through close(), so closeEvent still waits for a run in progress.
  connect(m1item(SetupMenuItem::Open), &QAction::triggered, files, &DofListFiles::openSetup);
  connect(m1item(SetupMenuItem::SaveAs), &QAction::triggered, files, &DofListFiles::saveSetupAs);
  connect(m1item(SetupMenuItem::Quit), &QAction::triggered, this, &QWidget::close);
  connect(loadDofTable_, &QAction::triggered, files, &DofListFiles::openDofTable);
  connect(saveDofTable_, &QAction::triggered, files, &DofListFiles::saveDofTableAs);
  // The translated file is chosen starting from the destination folder, and showTranslatedFile
  // opens it.
  connect(openTranslated_, &QAction::triggered, this, [this] {
    const auto show = [this](const QString& path) { return showTranslatedFile(path); };
    listFiles_->openTranslatedFile(dir1(Side::Destination)->path(), show);
  });
  using enum OptionsMenuItem;
  connect(m2item(Factor), &QAction::triggered, dialogs_, &OptionDialogs::showFactorDialog);
  // Not an exclusive QActionGroup: that would draw radio dots where the menu has check marks.
  connect(m2item(ExportOrva), &QAction::triggered, this,
          [this] { chooseExportFormat(ExportOrva); });
  connect(m2item(ExportUff), &QAction::triggered, this, [this] { chooseExportFormat(ExportUff); });
  connect(m2item(MatlabFile), &QAction::triggered, this, [this] { chooseExportFormat(MatlabFile); });
  connect(m2item(Version), &QAction::triggered, dialogs_, &OptionDialogs::showVersion);
  connect(m2item(Geometry), &QAction::triggered, dialogs_, &OptionDialogs::showGeometryDialog);
  // toggled, not triggered, so the flow follows the check mark however it changes.
  connect(m2item(VerifyWritten), &QAction::toggled, flow_.get(), &TranslateFlow::setVerifyWritten);

  // The source files.
  connect(dir1(Side::Source), &DirList::pathChanged, file1_, &FileList::setPath);
  connect(text3_, &QLineEdit::textChanged, file1_, &FileList::setPattern);
  // Lets eventFilter select the whole filter when the box gets the focus.
  text3_->installEventFilter(this);

  // Every setting is kept in the state as it changes; settingChanged() follows each.
  connect(options_, &OptionsMenu::settingChanged, this, &MainWindow::settingChanged);
  connect(uffOptions_, &UffOptionsBinding::settingChanged, this, &MainWindow::settingChanged);
  connect(dialogs_, &OptionDialogs::settingChanged, this, &MainWindow::settingChanged);
  // The stored source folder follows File1's path, which also changes through a drop that moves
  // the source folder.
  connect(file1_, &FileList::pathChanged, this, [this](const QString& path) {
    state_.settings.sourceDirectory = NativePath(path);
    settingChanged();
  });
  connect(dir1(Side::Destination), &DirList::pathChanged, this, [this](const QString& path) {
    state_.settings.DestinationPath = NativePath(path);
    settingChanged();
  });
  // A held point is reported through the sink under its own title and does not stop the binding.
  connect(dofBinding_.get(), &DofBinding::pointHeld, this, [this](const PointHold& hold) {
    Message message;
    message.text = PointHoldText(hold);
    message.title = texts::kPointHeldTitle;
    sink_.Show(message);
  });
  connect(dofBinding_.get(), &DofBinding::fixedChannelShown, this, [this] {
    state_.settings.channelAFixed = dofLabelling_.fixedChannel() == Channel::A;
    settingChanged();
  });

  // The queue.
  connect(cmd0(Command::Translate), &QPushButton::clicked, this, &MainWindow::translate);
  // Delete in the queue does what "<-Remove" does.
  auto* removeKey = new QAction(list1_);
  removeKey->setObjectName(QStringLiteral("RemoveKey"));
  removeKey->setShortcut(QKeySequence::Delete);
  removeKey->setShortcutContext(Qt::WidgetShortcut);
  list1_->addAction(removeKey);
  connect(removeKey, &QAction::triggered, this, &MainWindow::removeSelectedQueueEntries);

  // The run.
  connect(flow_.get(), &TranslateFlow::busyChanged, this, &MainWindow::translateBusyChanged);
  connect(flow_.get(), &TranslateFlow::checkingChanged, this, &MainWindow::checkingChanged);
  connect(flow_.get(), &TranslateFlow::ran, status_, &StatusLine::ranTranslation);

  // The status line: the next Adds' labels follow the DOF controls; what the last run did holds
  // until the queue or the destination changes. The line, not the window, is the receiver:
  // List1's model still signals while the window's children are deleted.
  StatusLine* line = status_;
  for (QLineEdit* box : text0_)
    connect(box, &QLineEdit::textChanged, line, &StatusLine::updateLater);
  for (QRadioButton* option : option1_)
    connect(option, &QRadioButton::toggled, line, &StatusLine::updateLater);
  for (QScrollBar* bar : hScroll1_)
    connect(bar, &QScrollBar::valueChanged, line, &StatusLine::updateLater);
  // Adding or removing queue rows, like a model reset, both refreshes the line and drops the last
  // run's report.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(list1_->model(), signal, line, &StatusLine::updateLater);
    connect(list1_->model(), signal, line, &StatusLine::forgetLastRun);
  }
  connect(list1_->model(), &QAbstractItemModel::modelReset, line, &StatusLine::updateLater);
  connect(list1_->model(), &QAbstractItemModel::modelReset, line, &StatusLine::forgetLastRun);
  connect(dir1(Side::Destination), &DirList::pathChanged, line, &StatusLine::forgetLastRun);
}

void MainWindow::arrangeTabOrder() {
  // Consecutive pairs become tab steps: 25 widgets give 24 setTabOrder calls, from Option1(0)
  // through to Combo1.
  const std::array<QWidget*, 25> order{option1_[0],  option1_[1],  text0_[0], text0_[1],  text0_[2],
                                       text0_[3],    text3_,       cmd0_[0],  cmd0_[1],   cmd0_[2],
                                       cmd0_[3],     cmd0_[4],     file1_,    text0_[4],  list1_,
                                       hScroll1_[0], hScroll1_[1], list2_,    drive1_[0], dir1_[0],
                                       drive1_[1],   dir1_[1],     check1_,   text1_,     combo1_};
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::addToolTips() {
  // Indexed like text0_ and dofLabel_, so each box and its label share one tip.
  const std::array<QString, kDofBoxCount> boxTips{
      tr("The DOF the fixed channel keeps for every file added, such as 1X."),
      tr("How far the roving point number moves each time the direction list starts again."),
      tr("The directions the roving channel steps through in order, up to six of XYZRTP; "
         "a '-' before a letter makes it negative."),
      tr("Channel A's DOF for the next file added; type a label such as 12Y or -3Z."),
      tr("Channel B's DOF for the next file added; type a label such as 12Y or -3Z.")};
  for (std::size_t k = 0; k < kDofBoxCount; ++k) {
    text0_[k]->setToolTip(boxTips[k]);
    dofLabel_[k]->setToolTip(boxTips[k]);
  }
  option1_[0]->setToolTip(
      tr("Makes channel A the fixed channel, so channel B roves through the directions."));
  option1_[1]->setToolTip(
      tr("Makes channel B the fixed channel, so channel A roves through the directions."));
  hScroll1_[0]->setToolTip(
      tr("Steps channel A's DOF to the next or previous direction; drag to choose the point."));
  hScroll1_[1]->setToolTip(
      tr("Steps channel B's DOF to the next or previous direction; drag to choose the point."));
}

void MainWindow::removeSelectedQueueEntries() {
  // The Delete shortcut stays live during a run while the Remove buttons are disabled, so this
  // check keeps the queue unchanged until the run ends.
  if (runInProgress_) return;
  dofBinding_->removeSelectedFiles();
}

// Returns a copy, so a run works on the settings as they were when it asked.
ExportSettings MainWindow::currentSettings() const { return state_.settings; }

bool MainWindow::exportOrva() const { return state_.settings.exportOrva; }
bool MainWindow::showMeasurementDisplay() const {
  return m2item(OptionsMenuItem::Display)->isChecked();
}
bool MainWindow::keepProgressWindow() const {
  return m2item(OptionsMenuItem::Information)->isChecked();
}

// DofLabelling decides from the number of source files which queue buttons it wants, and reports
// back through setQueueButtonEnabled.
void MainWindow::updateQueueButtons() { dofLabelling_.updateQueueButtons(file1_->count()); }

void MainWindow::setRunInProgress(bool running) {
  runInProgress_ = running;
  updateActions();
}

void MainWindow::setQueueButtonEnabled(Command button, bool enabled) {
  // The wanted state is kept apart from the button's enabled state, so ending a run restores
  // exactly the buttons the binding asked for.
  queueWanted_.at(IndexOf(button)) = enabled;
  updateActions();
}

void MainWindow::updateActions() {
  const bool idle = !runInProgress_;
  cmd0(Command::Translate)->setEnabled(idle);
  // Translate depends only on being idle; the queue buttons also need the binding's wish.
  for (Command c : {Command::Add, Command::AddAll, Command::Remove, Command::RemoveAll})
    cmd0(c)->setEnabled(idle && queueWanted_[IndexOf(c)]);
  m1item(SetupMenuItem::Open)->setEnabled(idle);
  loadDofTable_->setEnabled(idle);
  // A single UFF file opens at the run's next file once the settings ask for one, and stays
  // open until the run ends, whatever they ask meanwhile.
  const bool singleUff = !state_.settings.exportOrva && state_.settings.uffSingleFile;
  // Worked example: a run starts with UFF single file set, so this becomes true. Switching to ORVA
  // mid-run leaves it true, because the earlier value is kept. It becomes false only once
  // runInProgress_ is false.
  singleUffOpen_ = runInProgress_ && (singleUffOpen_ || singleUff);
  options_->applyRunRules(runInProgress_, singleUffOpen_);
}

void MainWindow::settingChanged() {
  status_->updateLater();
  flow_->settingsChanged();
  // Only during a run does a setting change the single-UFF state and the options' run rules; when
  // idle, updateActions has nothing new to apply.
  if (runInProgress_) updateActions();
}

void MainWindow::translate() { flow_->translate(); }

void MainWindow::translateBusyChanged(bool busy) {
  setRunInProgress(busy);
  // A new run clears what the last one reported.
  if (busy) {
    status_->forgetLastRun();
    return;
  }
  // At the end of a run the queue buttons are asked for again, since the binding's wishes may
  // depend on files that changed meanwhile.
  updateQueueButtons();
  // Closing waited for the run to end.
  if (closeWhenIdle_) QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::checkingChanged(bool checking) {
  if (checking) {
    statusBar()->showMessage(tr("Checking the queue before the run..."));
    setCursor(Qt::BusyCursor);
  } else {
    statusBar()->clearMessage();
    unsetCursor();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The program ends once a run has ended after the file in progress; the window's thread does
  // not wait for it meanwhile.
  if (flow_->busy()) {
    // The event is refused and the flag is kept; translateBusyChanged(false) closes the window
    // once the aborted run has ended.
    closeWhenIdle_ = true;
    flow_->abort();
    event->ignore();
    return;
  }
  // The measurement windows are closed before the close is accepted, and closed() is emitted only
  // for a close that goes ahead.
  views_->closeAll();
  event->accept();
  emit closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Deferred, so that the click which gave the focus does not clear the selection again.
  if (watched == text3_ && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, text3_, &QLineEdit::selectAll);
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::dropFiles(const QStringList& paths) {
  if (runInProgress_) return false;
  // Whether the queue is empty is passed in, and the decision also carries any message, the action
  // and what that action needs.
  const DropDecision drop =
      DecideDrop(paths, file1_->pattern(), file1_->path(), dofLabelling_.list1().empty());
  // The message is shown whatever the action, so a drop that is accepted can still explain what it
  // did.
  if (!drop.message.isEmpty()) {
    Message message;
    message.text = drop.message.toStdString();
    sink_.Show(message);
  }
  switch (drop.action) {
    case DropAction::Refuse:
      return false;
    case DropAction::LoadSetup:
      return listFiles_->openDroppedSetup(drop.setupFile, drop.replacesQueue);
    case DropAction::Queue:
      // When the dropped files lie in another folder, the source folder moves there first; if that
      // fails, nothing is queued.
      if (!drop.moveSourceTo.isEmpty() && !dir1(Side::Source)->setPath(drop.moveSourceTo))
        return false;
      dofBinding_->addFiles(drop.names);
      return true;
  }
  // Any action value not listed above is refused.
  return false;
}

void MainWindow::chooseExportFormat(OptionsMenuItem item) {
  // The clicked item is the one checked, also when it was checked already.
  m2item(OptionsMenuItem::ExportOrva)->setChecked(item == OptionsMenuItem::ExportOrva);
  m2item(OptionsMenuItem::ExportUff)->setChecked(item == OptionsMenuItem::ExportUff);
  m2item(OptionsMenuItem::MatlabFile)->setChecked(item == OptionsMenuItem::MatlabFile);
  // Called after the three check marks are set, so it sees the new choice.
  uffOptions_->formatChosen();
}

bool MainWindow::showTranslatedFile(const QString& path, const DatasetChooser& choose) {
  // Refused during a run, because the shared measurement state below would be replaced under it.
  if (runInProgress_) return false;
  auto m = ReadTranslatedMeasurement(path, sink_,
                                     choose ? choose : DatasetPicker::modalChooser(this));
  if (!m) return false;
  // The program state changes only after a successful read, so a failed read leaves the shown
  // measurement as it was.
  state_.measurement = std::move(m->measurement);
  state_.measurementTranslated = true;
  state_.CurrentFileName = state_.measurement.SourceFileName;
  // Named by its own records, never by the labels of the last run.
  views_->setSubject(m->subject);
  views_->showMeasurement();
  return true;
}

}  // namespace kt
