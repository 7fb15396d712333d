#include "ui/main/main_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/atomic_file.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/queue_check.h"
#include "core/reader.h"
#include "core/setup_file.h"
#include "core/single_file_name.h"
#include "core/texts.h"
#include "core/translation_run.h"
#include "core/dof_table.h"
#include "export/exporter.h"
#include "readback/verifier.h"
#include "kt2710/version.h"
#include "ui/controls/control_font.h"
#include "ui/controls/control_table.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/thumb_style.h"
#include "ui/controls/twips.h"
#include "ui/main/dof_binding.h"
#include "ui/main/drop_policy.h"
#include "ui/main/geometry_dialog.h"
#include "ui/main/go_to_folder_dialog.h"
#include "ui/main/measurement_windows.h"
#include "ui/main/open_save_dialog.h"
#include "ui/main/translate_flow.h"
#include "ui/views/factor_dialog.h"

namespace kt {

namespace {

std::string NativePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// The open/save dialog's filter for each of its uses besides setup files ("*.txt").
constexpr char kTablePattern[] = "*.csv";
constexpr char kTranslatedPattern[] = "*.FRF;*.CPS;*.APS;*.COH;*.TIM;*.asc;*.unv;*.uff";

QString ShownLabel(const std::string& label) {
  return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

QString NextAddsPreview(const DofLabelling& labelling) {
  // The next Add records the current-DOF boxes as they stand; the ones after it, what those
  // boxes show after each Add.
  std::vector<DofLabelling::LabelPair> pairs{
      {labelling.text(DofBox::ChannelA), labelling.text(DofBox::ChannelB)}};
  for (DofLabelling::LabelPair& pair : labelling.labelsAfterAdds(2))
    pairs.push_back(std::move(pair));
  QStringList shown;
  for (const DofLabelling::LabelPair& pair : pairs)
    shown << QStringLiteral("A %1 / B %2")
                 .arg(ShownLabel(pair.channelA), ShownLabel(pair.channelB));
  return QObject::tr("next: %1, then %2")
      .arg(shown.front(), shown.mid(1).join(QStringLiteral(", ")));
}

MainWindow::MainWindow(ProgramState& state, MessageSink& sink, QWidget* parent)
    : QMainWindow(parent), state_(state), sink_(sink) {
  setObjectName(QStringLiteral("DISK"));
  setWindowTitle(QString::fromLatin1(kProgramName));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  createControls();
  createActions();
  createMenus();
  views_ = new MeasurementWindows(state_, m2item(OptionsMenuItem::Display),
                                  m2item(OptionsMenuItem::Information), sink_, this);
  flow_ = std::make_unique<TranslateFlow>(
      state_, dofLabelling_.list2(), [this] { return currentSettings(); }, *views_, sink_, this);
  connect(flow_.get(), &TranslateFlow::busyChanged, this, &MainWindow::translateBusyChanged);
  connect(flow_.get(), &TranslateFlow::checkingChanged, this, &MainWindow::checkingChanged);
  connect(flow_.get(), &TranslateFlow::ran, this, &MainWindow::ranTranslation);
  connect(verifyWritten_, &QAction::toggled, flow_.get(), &TranslateFlow::setVerifyWritten);
  views_->setTranslatedFileDrop([this](const QString& path) { showTranslatedFile(path); });
  connectControls();
  arrangeTabOrder();
  createStatusLine();
  addToolTips();

  const QRect client = TwipsRect(0, 0, kClientWidthTwips, kClientHeightTwips);
  centralWidget()->setFixedSize(client.size());
  setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height() +
                                   statusBar()->sizeHint().height());
  CentreOnScreen(*this);

  // The load step: the source files follow the source directory, the destination path the
  // destination directory; the UFF options start at "asc" and "file.asc".
  file1_->setPath(dir1(Side::Source)->path());
  state_.settings.DestinationPath = NativePath(dir1(Side::Destination)->path());
  combo1_->addItems({QStringLiteral("asc"), QStringLiteral("unv"), QStringLiteral("uff")});
  combo1_->setCurrentIndex(0);
  state_.settings.UffExtension = "asc";
  text1_->setText(QStringLiteral("file.asc"));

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
  updateActions();
  updateStatusLine();
  watchSettings();
  option1(Channel::A)->setFocus();
}

MainWindow::~MainWindow() {
  // List1's model signals while the children are deleted, when this window is no longer whole.
  disconnect(list1_->model(), nullptr, this, nullptr);
}

void MainWindow::createControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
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
  MakeControls(kControls, *this, client, sink_);

  option1Group_ = new QButtonGroup(this);
  option1Group_->setExclusive(true);
  option1Group_->addButton(option1(Channel::A), 0);
  option1Group_->addButton(option1(Channel::B), 1);
  text0(DofBox::Directions)->setMaxLength(DofLabelling::kDirectionTextLimit);
  shape1_->lower();

  auto* thumbStyle = new ThumbStyle();
  thumbStyle->setParent(this);
  for (QScrollBar* bar : hScroll1_) {
    bar->setStyle(thumbStyle);
    bar->setRange(DofLabelling::kScrollMin, DofLabelling::kScrollMax);
    bar->setValue(1);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(false);  // a drag previews through sliderMoved and steps once at release
    bar->setFocusPolicy(Qt::StrongFocus);
  }

  file1_->setPattern(QStringLiteral("*.dat"));
  for (QPushButton* button : cmd0_) button->setAutoDefault(false);
  list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // The UFF options stay hidden until the UFF format is chosen.
  check1_->hide();
  label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label2_->hide();
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);  // typed text is read, never added as an item
  combo1_->setCompleter(nullptr);
  combo1_->hide();
  text1_->hide();

  const QFont regular = ControlFont(false);
  for (Side side : {Side::Source, Side::Destination}) {
    drive1(side)->setFont(regular);
    dir1(side)->setFont(regular);
  }
}

void MainWindow::createActions() {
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

  const std::array<const char*, kOptionsMenuItemCount> optionCaptions{"Measurement &factor...",
                                                  "Measurement &display...",
                                                  "Measurement &Infomation...",
                                                  nullptr,
                                                  "Export &ORVA Files",
                                                  "Export &UFF Files ",
                                                  nullptr,
                                                  "Version...",
                                                  nullptr,
                                                  "Complete UFF (units, header)",
                                                  "Binary UFF (58b)",
                                                  "Geometry..."};
  for (int i = 0; i < static_cast<int>(kOptionsMenuItemCount); ++i) {
    auto* action = new QAction(this);
    action->setObjectName(Indexed("m2item", i));
    if (const char* caption = optionCaptions[static_cast<std::size_t>(i)])
      action->setText(QString::fromLatin1(caption));
    else
      action->setSeparator(true);
    m2item_[static_cast<std::size_t>(i)] = action;
  }
  using enum OptionsMenuItem;
  for (OptionsMenuItem item : {Display, Information, ExportOrva, ExportUff, CompleteUff, BinaryUff})
    m2item(item)->setCheckable(true);

  m2item(ExportOrva)->setChecked(true);

  connect(m1item(SetupMenuItem::Open), &QAction::triggered, this, &MainWindow::openSetup);
  connect(m1item(SetupMenuItem::SaveAs), &QAction::triggered, this, &MainWindow::saveSetupAs);
  connect(m1item(SetupMenuItem::Quit), &QAction::triggered, this, &QWidget::close);
  loadDofTable_ = new QAction(QStringLiteral("Load DOF Table..."), this);
  loadDofTable_->setObjectName(QStringLiteral("LoadDofTable"));
  saveDofTable_ = new QAction(QStringLiteral("Save DOF Table..."), this);
  saveDofTable_->setObjectName(QStringLiteral("SaveDofTable"));
  openTranslated_ = new QAction(QStringLiteral("Open Translated File..."), this);
  openTranslated_->setObjectName(QStringLiteral("OpenTranslatedFile"));
  connect(openTranslated_, &QAction::triggered, this, &MainWindow::openTranslatedFile);
  verifyWritten_ = new QAction(QStringLiteral("Verify written files"), this);
  verifyWritten_->setObjectName(QStringLiteral("VerifyWritten"));
  verifyWritten_->setCheckable(true);
  connect(loadDofTable_, &QAction::triggered, this, &MainWindow::openDofTable);
  connect(saveDofTable_, &QAction::triggered, this, &MainWindow::saveDofTableAs);
  connect(m2item(Factor), &QAction::triggered, this, &MainWindow::showFactorDialog);
  // Not an exclusive QActionGroup: that would draw radio dots where the menu has check marks.
  connect(m2item(ExportOrva), &QAction::triggered, this,
          [this] { chooseExportFormat(ExportOrva); });
  connect(m2item(ExportUff), &QAction::triggered, this, [this] { chooseExportFormat(ExportUff); });
  connect(m2item(Version), &QAction::triggered, this, &MainWindow::showVersion);
  connect(m2item(OptionsMenuItem::Geometry), &QAction::triggered, this,
          &MainWindow::showGeometryDialog);

  const std::array<QKeySequence, kSideCount> keys{QKeySequence(Qt::CTRL | Qt::Key_L),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)};
  for (Side side : {Side::Source, Side::Destination}) {
    auto* action = new QAction(tr("Go to folder..."), this);
    action->setObjectName(side == Side::Source ? QStringLiteral("GoToSource")
                                               : QStringLiteral("GoToDestination"));
    action->setShortcut(keys[IndexOf(side)]);
    addAction(action);  // the shortcut works wherever the focus is in the window
    connect(action, &QAction::triggered, this, [this, side] { goToFolder(side); });
    goToFolder_[IndexOf(side)] = action;
  }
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
  m2_->addActions({m2item_.begin(), m2item_.end()});
  m2_->addAction(verifyWritten_);
}

void MainWindow::connectControls() {
  for (Side side : {Side::Source, Side::Destination}) {
    connect(drive1(side), &DriveList::driveChanged, this,
            [this, side](const QString& root) { followDrive(side, root); });
    connect(dir1(side), &DirList::pathChanged, drive1(side),
            [this, side](const QString& path) { drive1(side)->setDrive(path); });
  }
  connect(dir1(Side::Source), &DirList::pathChanged, file1_, &FileList::setPath);
  connect(dir1(Side::Destination), &DirList::pathChanged, this,
          [this](const QString& path) { state_.settings.DestinationPath = NativePath(path); });

  connect(text3_, &QLineEdit::textChanged, file1_, &FileList::setPattern);
  text3_->installEventFilter(this);

  connect(cmd0(Command::Translate), &QPushButton::clicked, this, &MainWindow::translate);
  connect(check1_, &QCheckBox::toggled, this, &MainWindow::applySingleFileChoice);

  for (Side side : {Side::Source, Side::Destination}) {
    dir1(side)->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dir1(side), &QWidget::customContextMenuRequested, this,
            [this, side](const QPoint& at) { showFolderMenu(side, at); });
  }
  acceptDrops(file1_);
  acceptDrops(list1_);

  // Delete in the queue does what "<-Remove" does.
  auto* removeKey = new QAction(list1_);
  removeKey->setObjectName(QStringLiteral("RemoveKey"));
  removeKey->setShortcut(QKeySequence::Delete);
  removeKey->setShortcutContext(Qt::WidgetShortcut);
  list1_->addAction(removeKey);
  connect(removeKey, &QAction::triggered, this, &MainWindow::removeSelectedQueueEntries);
  connect(combo1_, &QComboBox::activated, this, &MainWindow::takeExtensionFromCombo);
}

void MainWindow::arrangeTabOrder() {
  const std::array<QWidget*, 25> order{option1_[0],  option1_[1],  text0_[0], text0_[1],  text0_[2],
                                       text0_[3],    text3_,       cmd0_[0],  cmd0_[1],   cmd0_[2],
                                       cmd0_[3],     cmd0_[4],     file1_,    text0_[4],  list1_,
                                       hScroll1_[0], hScroll1_[1], list2_,    drive1_[0], dir1_[0],
                                       drive1_[1],   dir1_[1],     check1_,   text1_,     combo1_};
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::createStatusLine() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(false);  // the window has a fixed size
  bar->setFont(ControlFont(false));
  statusLine_ = new QLabel(bar);
  statusLine_->setObjectName(QStringLiteral("StatusLine"));
  statusLine_->setTextFormat(Qt::PlainText);
  // Two lines high before the window takes its size.
  statusLine_->setText(QStringLiteral(" \n "));
  bar->addWidget(statusLine_, 1);

  statusTimer_ = new QTimer(this);
  statusTimer_->setSingleShot(true);
  statusTimer_->setInterval(0);
  connect(statusTimer_, &QTimer::timeout, this, &MainWindow::updateStatusLine);
  // The timer, not the window, is the receiver: List1's model still signals while the window's
  // children are deleted, when the window itself is no longer whole.
  QTimer* timer = statusTimer_;
  auto later = [timer] { timer->start(); };
  for (QLineEdit* box : text0_) connect(box, &QLineEdit::textChanged, timer, later);
  for (QRadioButton* option : option1_) connect(option, &QRadioButton::toggled, timer, later);
  for (QScrollBar* bar1 : hScroll1_) connect(bar1, &QScrollBar::valueChanged, timer, later);
  connect(list1_->model(), &QAbstractItemModel::rowsInserted, timer, later);
  connect(list1_->model(), &QAbstractItemModel::rowsRemoved, timer, later);
  connect(list1_->model(), &QAbstractItemModel::modelReset, timer, later);
  connect(dir1(Side::Destination), &DirList::pathChanged, timer, later);
  // What the last run did holds until the queue or the destination changes.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(list1_->model(), signal, this, &MainWindow::forgetLastRun);
  connect(list1_->model(), &QAbstractItemModel::modelReset, this, &MainWindow::forgetLastRun);
  connect(dir1(Side::Destination), &DirList::pathChanged, this, &MainWindow::forgetLastRun);
  for (OptionsMenuItem item : {OptionsMenuItem::ExportOrva, OptionsMenuItem::ExportUff,
                               OptionsMenuItem::CompleteUff, OptionsMenuItem::BinaryUff})
    connect(m2item(item), &QAction::toggled, timer, later);
  connect(check1_, &QCheckBox::toggled, timer, later);
  connect(combo1_, &QComboBox::activated, timer, later);
  connect(text1_, &QLineEdit::textChanged, timer, later);
}

QString MainWindow::formatText() const {
  QString format;
  if (exportOrva())
    format = tr("ORVA files");
  else if (check1_->isChecked())
    format = tr("UFF into %1").arg(text1_->text());
  else
    format = tr("UFF files .%1").arg(QString::fromStdString(state_.settings.UffExtension));
  if (!exportOrva()) {
    if (m2item(OptionsMenuItem::CompleteUff)->isChecked()) format += tr(", complete");
    if (m2item(OptionsMenuItem::BinaryUff)->isChecked()) format += tr(", 58b");
    if (const Geometry* geometry = state_.settings.geometry.get(); geometry && !geometry->empty())
      format += tr(", geometry %1 nodes").arg(static_cast<int>(geometry->nodes.size()));
  }
  return format;
}

void MainWindow::updateStatusLine() {
  if (!statusLine_) return;
  const int queued = static_cast<int>(dofLabelling_.list1().size());
  const QString files = queued == 0   ? tr("No files queued")
                        : queued == 1 ? tr("1 file queued")
                                      : tr("%1 files queued").arg(QLocale(QLocale::English).toString(queued));
  const QString destination = QDir::toNativeSeparators(dir1(Side::Destination)->path());
  const QString to = tr("to %1");
  const QString next = NextAddsPreview(dofLabelling_);
  const QString separator = QStringLiteral("  |  ");
  // Two lines, what matters first on each: the queue, the last run and the format; then the
  // labels the next Adds give, whole, and the destination.
  QStringList first{files};
  if (!lastRun_.isEmpty()) first << lastRun_;
  const QString format = formatText();
  statusLine_->setToolTip(first.join(separator) + separator + format + QLatin1Char('\n') + next +
                          separator + to.arg(destination));

  const QFontMetrics metrics(statusLine_->font());
  const int room = width() - 4 * metrics.averageCharWidth();
  const QString head = first.join(separator) + separator;
  const QString line1 =
      head + metrics.elidedText(format, Qt::ElideRight,
                                std::max(room - metrics.horizontalAdvance(head),
                                         10 * metrics.averageCharWidth()));
  // A long destination gives way in its middle, never to a few letters.
  const QString nextThen = next + separator + to.arg(QString());
  const int keep = std::max(room - metrics.horizontalAdvance(nextThen),
                            30 * metrics.averageCharWidth());
  const QString line2 = nextThen + metrics.elidedText(destination, Qt::ElideMiddle, keep);
  statusLine_->setText(line1 + QLatin1Char('\n') + line2);
}

void MainWindow::ranTranslation(int translated, int total, bool aborted) {
  const QLocale english(QLocale::English);
  QString text = total == 1 ? tr("last run: %1 of 1 file translated").arg(translated)
                            : tr("last run: %1 of %2 files translated")
                                  .arg(english.toString(translated), english.toString(total));
  if (aborted) text += tr(", aborted");
  lastRun_ = text;
  updateStatusLine();
}

void MainWindow::forgetLastRun() {
  if (lastRun_.isEmpty()) return;
  lastRun_.clear();
  statusTimer_->start();
}

void MainWindow::addToolTips() {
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
  if (runInProgress_) return;
  dofBinding_->removeSelectedFiles();
}

ExportSettings MainWindow::currentSettings() const {
  // The channels, DestinationPath and UffExtension follow their controls as they change.
  ExportSettings settings = state_.settings;
  settings.sourceDirectory = NativePath(file1_->path());
  settings.channelAFixed = dofLabelling_.fixedChannel() == Channel::A;
  settings.exportOrva = exportOrva();
  settings.uffSingleFile = check1_->isChecked();
  settings.uffSingleFileName = text1_->text().toStdString();
  settings.uffProfile = m2item(OptionsMenuItem::CompleteUff)->isChecked() ? UffProfile::Complete
                                                                          : UffProfile::Classic;
  settings.uffBinary = m2item(OptionsMenuItem::BinaryUff)->isChecked();
  return settings;
}

bool MainWindow::exportOrva() const { return m2item(OptionsMenuItem::ExportOrva)->isChecked(); }
bool MainWindow::showMeasurementDisplay() const {
  return m2item(OptionsMenuItem::Display)->isChecked();
}
bool MainWindow::keepProgressWindow() const {
  return m2item(OptionsMenuItem::Information)->isChecked();
}

void MainWindow::updateQueueButtons() { dofLabelling_.updateQueueButtons(file1_->count()); }

void MainWindow::setRunInProgress(bool running) {
  runInProgress_ = running;
  singleUffInRun_ = running && !exportOrva() && check1_->isChecked();
  updateActions();
}

void MainWindow::setQueueButtonEnabled(Command button, bool enabled) {
  queueWanted_.at(IndexOf(button)) = enabled;
  updateActions();
}

void MainWindow::updateActions() {
  const bool idle = !runInProgress_;
  cmd0(Command::Translate)->setEnabled(idle);
  for (Command c : {Command::Add, Command::AddAll, Command::Remove, Command::RemoveAll})
    cmd0(c)->setEnabled(idle && queueWanted_[IndexOf(c)]);
  m1item(SetupMenuItem::Open)->setEnabled(idle);
  loadDofTable_->setEnabled(idle);
  // One file never mixes profiles: fixed while a run's single UFF file may be open.
  for (OptionsMenuItem item : {OptionsMenuItem::CompleteUff, OptionsMenuItem::BinaryUff})
    m2item(item)->setEnabled(!singleUffInRun_);
}

void MainWindow::translate() { flow_->translate(); }

void MainWindow::translateBusyChanged(bool busy) {
  setRunInProgress(busy);
  if (busy) {
    forgetLastRun();
    return;
  }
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

void MainWindow::watchSettings() {
  // After the controls' own handlers, which keep the state in step, so the snapshot is whole.
  const auto renew = [this] {
    // A single file turned on during a run opens at the next file and stays open.
    if (runInProgress_ && !singleUffInRun_ && !exportOrva() && check1_->isChecked()) {
      singleUffInRun_ = true;
      updateActions();
    }
    flow_->settingsChanged();
  };
  for (OptionsMenuItem item : {OptionsMenuItem::ExportOrva, OptionsMenuItem::ExportUff,
                               OptionsMenuItem::CompleteUff, OptionsMenuItem::BinaryUff})
    connect(m2item(item), &QAction::toggled, this, renew);
  connect(check1_, &QCheckBox::toggled, this, renew);
  connect(text1_, &QLineEdit::textChanged, this, renew);
  connect(combo1_, &QComboBox::activated, this, renew);
  connect(file1_, &FileList::pathChanged, this, renew);
  connect(dir1(Side::Destination), &DirList::pathChanged, this, renew);
  for (QRadioButton* option : option1_) connect(option, &QRadioButton::toggled, this, renew);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The program ends once a run has ended after the file in progress; the window's thread does
  // not wait for it meanwhile.
  if (flow_->busy()) {
    closeWhenIdle_ = true;
    flow_->abort();
    event->ignore();
    return;
  }
  views_->closeAll();
  event->accept();
  emit closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == file1_->viewport() || watched == list1_->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return handleDrag(event);
      default:
        break;
    }
  }
  // Deferred, so that the click which gave the focus does not clear the selection again.
  if (watched == text3_ && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, text3_, &QLineEdit::selectAll);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::acceptDrops(QWidget* list) {
  // Taken before the list's own drag handling, which knows only its own rows.
  list->setAcceptDrops(true);
  auto* view = qobject_cast<QAbstractScrollArea*>(list);
  view->viewport()->setAcceptDrops(true);
  view->viewport()->installEventFilter(this);
}

bool MainWindow::handleDrag(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  QStringList paths;
  if (drop->mimeData()->hasUrls())
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  // Always a copy: a source program told "moved" would delete the analyser's files.
  const bool copyOffered = drop->possibleActions().testFlag(Qt::CopyAction);
  const bool taken = !runInProgress_ && !paths.isEmpty() && copyOffered &&
                     (event->type() != QEvent::Drop || dropFiles(paths));
  drop->setDropAction(taken ? Qt::CopyAction : Qt::IgnoreAction);
  drop->setAccepted(taken);
  return true;
}

bool MainWindow::dropFiles(const QStringList& paths) {
  if (runInProgress_) return false;
  const DropDecision drop =
      DecideDrop(paths, file1_->pattern(), file1_->path(), dofLabelling_.list1().empty());
  if (!drop.message.isEmpty()) {
    Message message;
    message.text = drop.message.toStdString();
    sink_.Show(message);
  }
  switch (drop.action) {
    case DropAction::Refuse:
      return false;
    case DropAction::LoadSetup: {
      if (drop.replacesQueue && !askReplaceQueue(drop.setupFile)) return false;
      const bool loaded = loadSetup(PathFromUtf8(drop.setupFile.toStdString()));
      if (loaded) state_.CurrentFileName = QFileInfo(drop.setupFile).fileName().toStdString();
      return loaded;
    }
    case DropAction::Queue:
      if (!drop.moveSourceTo.isEmpty() && !dir1(Side::Source)->setPath(drop.moveSourceTo))
        return false;
      dofBinding_->addFiles(drop.names);
      return true;
  }
  return false;
}

bool MainWindow::askReplaceQueue(const QString& setupFile) {
  const int queued = static_cast<int>(dofLabelling_.list1().size());
  const QString files = queued == 1 ? tr("The queued file") : tr("The %1 queued files").arg(queued);
  QMessageBox box(QMessageBox::Question, tr("Replace Queue"),
                  tr("%1 will be replaced by the files of %2.\nDo you want to replace the queue?")
                      .arg(files, QFileInfo(setupFile).fileName()),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("ReplaceQueueQuestion"));
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

void MainWindow::goToFolder(Side side, const QString& start) {
  DirList* dirs = dir1(side);
  auto* dialog = new GoToFolderDialog(
      side == Side::Source ? tr("Go to source folder") : tr("Go to destination folder"),
      start.isEmpty() ? dirs->path() : start, this);
  connect(dialog, &QDialog::accepted, this, [dirs, dialog] { dirs->setPath(dialog->folder()); });
  dialog->open();
}

void MainWindow::showFolderMenu(Side side, const QPoint& at) {
  // The row under the mouse is the one the menu is about, and shows so until the menu closes.
  DirList* dirs = dir1(side);
  QListWidgetItem* row = dirs->itemAt(at);
  const QString folder = row ? row->data(DirList::kPathRole).toString() : dirs->path();
  if (row) dirs->setCurrentItem(row);
  auto* menu = new QMenu(dirs);
  menu->setObjectName(QStringLiteral("FolderMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("&Open")), &QAction::triggered, dirs,
          [dirs, folder] { dirs->setPath(folder); });
  connect(menu->addAction(goToFolderAction(side)->text()), &QAction::triggered, this,
          [this, side, folder] { goToFolder(side, folder); });
  connect(menu, &QMenu::aboutToHide, dirs, &DirList::showCurrentFolder);
  menu->popup(dirs->viewport()->mapToGlobal(at));
}

void MainWindow::followDrive(Side side, const QString& root) {
  FollowDrive(*drive1(side), *dir1(side), root);
}

void MainWindow::chooseExportFormat(OptionsMenuItem item) {
  // The clicked item is the one checked, also when it was checked already.
  m2item(OptionsMenuItem::ExportOrva)->setChecked(item == OptionsMenuItem::ExportOrva);
  m2item(OptionsMenuItem::ExportUff)->setChecked(item == OptionsMenuItem::ExportUff);
  const bool uff = item == OptionsMenuItem::ExportUff;
  if (uff) {
    check1_->show();
    label2_->show();
    applySingleFileChoice();
  } else {
    check1_->hide();
    label2_->hide();
    text1_->hide();
    combo1_->hide();
  }
}

void MainWindow::applySingleFileChoice() {
  // Set from code while ORVA is chosen, the box changes the texts but shows no UFF option.
  const bool uff = m2item(OptionsMenuItem::ExportUff)->isChecked();
  const bool single = check1_->isChecked();
  label2_->setText(single ? QStringLiteral("File Name:") : QStringLiteral("File Extention:"));
  combo1_->setVisible(uff && !single);
  text1_->setVisible(uff && single);
  if (!single) takeExtensionFromCombo();
  if (text1_->isVisibleTo(this)) text1_->raise();
}

void MainWindow::takeExtensionFromCombo() {
  state_.settings.UffExtension = combo1_->currentText().toStdString();
}

void MainWindow::showVersion() {
  Message message;
  message.text =
      "ORVA System Utility Program\r    KT2710 Disk Translator\r           Version " KT2710_VERSION
      "\r";
  message.title = "KT2710 Version";
  message.icon = MessageIcon::None;
  sink_.Show(message);
}

void MainWindow::openSetup() {
  auto* dialog = new OpenSaveDialog(QStringLiteral("Open"), state_.CurrentFileName, sink_,
                                    [this](const std::filesystem::path& file) {
                                      return loadSetup(file);
                                    },
                                    this);
  dialog->proposeName(QStringLiteral("*.*"));
  dialog->show();
}

void MainWindow::saveSetupAs() {
  auto* dialog = new OpenSaveDialog(QStringLiteral("Save As"), state_.CurrentFileName, sink_,
                                    [this](const std::filesystem::path& file) {
                                      return saveSetup(file);
                                    },
                                    this);
  // A setup name, never the output file a translation left in CurrentFileName.
  dialog->proposeName(lastSetupName_.isEmpty() ? QStringLiteral("setup.txt") : lastSetupName_);
  dialog->setAskBeforeReplacing(true);
  dialog->show();
}

bool MainWindow::loadSetup(const std::filesystem::path& file) {
  DofList list1, list2;
  std::vector<std::string> notes;
  if (!LoadSetupFile(file, list1, list2, sink_, &notes)) return false;
  dofLabelling_.replaceLists(std::move(list1), std::move(list2));
  lastSetupName_ = QString::fromStdU16String(file.filename().u16string());
  if (notes.empty()) return true;
  // Everything the load could not take as it looks, in one message.
  std::string text;
  for (const auto& note : notes) text += (text.empty() ? "" : "\n") + note;
  const auto name = file.u8string();
  sink_.Show({text, texts::kSetupTitle, MessageIcon::Exclamation,
              std::string(name.begin(), name.end())});
  return true;
}

bool MainWindow::saveSetup(const std::filesystem::path& file) {
  if (!SaveSetupFile(file, dofLabelling_.list2(), sink_)) return false;
  lastSetupName_ = QString::fromStdU16String(file.filename().u16string());
  return true;
}

void MainWindow::openDofTable() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Open"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) { return loadDofTable(file); }, this);
  dialog->setFilter(QLatin1String(kTablePattern));
  dialog->proposeName(QLatin1String(kTablePattern));
  dialog->show();
}

void MainWindow::saveDofTableAs() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Save As"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) { return saveDofTable(file); }, this);
  dialog->setFilter(QLatin1String(kTablePattern));
  dialog->proposeName(QStringLiteral("dofs.csv"));
  dialog->setAskBeforeReplacing(true);
  dialog->show();
}

bool MainWindow::loadDofTable(const std::filesystem::path& file) {
  if (runInProgress_) return false;
  DofList list2;
  if (!LoadDofTable(file, list2, sink_)) return false;
  DofList list1 = FirstLinesOfGroups(list2);
  dofLabelling_.replaceLists(std::move(list1), std::move(list2));
  return true;
}

bool MainWindow::saveDofTable(const std::filesystem::path& file) {
  return SaveDofTable(file, dofLabelling_.list2(), sink_);
}

void MainWindow::openTranslatedFile() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Open"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) {
        return showTranslatedFile(QString::fromStdU16String(file.u16string()));
      },
      this);
  dialog->setFilter(QLatin1String(kTranslatedPattern));
  // The outputs of the runs are where one looks first.
  dialog->dirOpenSave()->setPath(dir1(Side::Destination)->path());
  dialog->proposeName(QStringLiteral("*.*"));
  dialog->show();
}

bool MainWindow::showTranslatedFile(const QString& path, const DatasetChooser& choose) {
  if (runInProgress_) return false;
  auto m = ReadTranslatedMeasurement(path, sink_,
                                     choose ? choose : DatasetPicker::modalChooser(this));
  if (!m) return false;
  state_.measurement = std::move(m->measurement);
  state_.measurementTranslated = true;
  state_.CurrentFileName = state_.measurement.SourceFileName;
  // Named by its own records, never by the labels of the last run.
  views_->setSubject(m->subject);
  views_->showMeasurement();
  return true;
}

void MainWindow::showGeometryDialog() {
  // A closed dialog is made afresh, so that it shows the tables in force.
  if (geometryDialog_ && !geometryDialog_->isVisible()) delete geometryDialog_;
  if (!geometryDialog_) {
    geometryDialog_ = new GeometryDialog(QString::fromStdString(state_.settings.nodesFile),
                                         QString::fromStdString(state_.settings.tracesFile),
                                         this);
    // Kept for the session in the one settings value; the next run writes it.
    connect(geometryDialog_, &QDialog::accepted, this, [this] {
      state_.settings.nodesFile = geometryDialog_->nodesFile().toStdString();
      state_.settings.tracesFile = geometryDialog_->tracesFile().toStdString();
      state_.settings.geometry = geometryDialog_->geometry();
      updateStatusLine();
      flow_->settingsChanged();
    });
  }
  geometryDialog_->show();
  geometryDialog_->raise();
  geometryDialog_->activateWindow();
}

void MainWindow::showFactorDialog() {
  if (!factorDialog_) {
    factorDialog_ = new FactorDialog(state_.settings.channels, this);
    connect(factorDialog_, &FactorDialog::settingsChanged, this,
            [this] { flow_->settingsChanged(); });
    factorDialog_->show();
    return;
  }
  factorDialog_->show();
  factorDialog_->raise();
  factorDialog_->activateWindow();
}

}  // namespace kt
