/*
 * A modal file dialog: a name box, a file list, directory and drive lists, and a filter box, with
 * OK and Cancel. The lists keep each other in step through signals: a new directory moves the file
 * list, the path label and the process's current directory, and a change of the file list's path
 * or pattern moves the directory and drive lists back. OK or a double click turns the name into a
 * path in the listed folder, asks before replacing an existing file when askBeforeReplacing_ is
 * set, and hands the path to the action. The dialog accepts only if the action returns true. The
 * caller's currentFileName string follows the name box throughout.
 */
#include "ui/main/open_save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <system_error>
#include <utility>

#include "core/atomic_file.h"
#include "ui/controls/control_font.h"
#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/twips.h"

namespace kt {

// currentFileName is held by reference, so the caller sees every name the dialog writes, including
// after Cancel.
OpenSaveDialog::OpenSaveDialog(const QString& caption, std::string& currentFileName,
                               MessageSink& sink, Action action, QWidget* parent)
    : QDialog(parent), currentFileName_(currentFileName), sink_(sink), action_(std::move(action)) {
  setObjectName(QStringLiteral("OpenSave"));
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The dialog is deleted once it closes, so the caller reads the result through currentFileName
  // and the action, not through the dialog.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setFont(ControlFont(true));
  setFixedSize(TwipsRect(0, 0, kWidthTwips, kHeightTwips).size());

  createControls();
  connectControls();
  CentreOnScreen(*this);

  // The load step: both lists at the process's current directory, its path in the label.
  drvOpenSave_->setDrive(QDir::currentPath());
  dirOpenSave_->setPath(QDir::currentPath());
  // The label is filled here directly, so it shows the path whether or not the setPath call above
  // raised pathChanged.
  showDirectory(dirOpenSave_->path());
  txtOpenSave_->setFocus();
}

void OpenSaveDialog::createControls() {
  lblOpenSave_[0] = PlaceLabel(this, Indexed("lblOpenSave", 0), "File &Name:", 90, 60, 1770, 240);
  txtOpenSave_ = Place(new QLineEdit(this), QStringLiteral("txtOpenSave"), 90, 300, 1770, 300);
  // The name box starts at "*.*" while the list and the filter below start at "*.txt".
  txtOpenSave_->setText(QStringLiteral("*.*"));
  filOpenSave_ = Place(new FileList(this), QStringLiteral("filOpenSave"), 90, 675, 1785, 1590);
  filOpenSave_->setSelectionMode(QAbstractItemView::SingleSelection);
  filOpenSave_->setPattern(QStringLiteral("*.txt"));

  lblOpenSave_[1] = PlaceLabel(this, Indexed("lblOpenSave", 1), "&Directory:", 2040, 60, 1815, 240);
  lblOpenSave_[2] = PlaceLabel(this, Indexed("lblOpenSave", 2), "", 1980, 315, 2895, 300);
  lblOpenSave_[2]->setTextFormat(Qt::PlainText);
  dirOpenSave_ =
      Place(new DirList(sink_, this), QStringLiteral("dirOpenSave"), 1980, 675, 1815, 1380);
  lblOpenSave_[3] = PlaceLabel(this, Indexed("lblOpenSave", 3), "&Drive:", 1980, 2115, 1815, 225);
  drvOpenSave_ =
      Place(new DriveList(sink_, this), QStringLiteral("drvOpenSave"), 1980, 2340, 2940, 315);

  label1_ = PlaceLabel(this, QStringLiteral("Label1"), "Filter:", 135, 2385, 735, 195);
  text1_ = Place(new QLineEdit(this), QStringLiteral("Text1"), 990, 2340, 870, 315);
  text1_->setText(QStringLiteral("*.txt"));

  const std::array<const char*, 2> captions{"OK", "Cancel"};
  const std::array<int, 2> tops{945, 1485}, widths{990, 975};
  for (std::size_t i = 0; i < 2; ++i) {
    cmdOpenSave_[i] = Place(new QPushButton(QString::fromLatin1(captions[i]), this),
                            Indexed("cmdOpenSave", static_cast<int>(i)), 3915, tops[i], widths[i],
                            375);
    // With no button auto-default, Enter always means OK, whichever button has focus.
    cmdOpenSave_[i]->setAutoDefault(false);
  }
  // Enter; Esc is the dialog's own reject, as "Cancel"
  cmdOpenSave(OpenSaveButton::Ok)->setDefault(true);

  lblOpenSave_[0]->setBuddy(txtOpenSave_);
  lblOpenSave_[1]->setBuddy(dirOpenSave_);
  lblOpenSave_[3]->setBuddy(drvOpenSave_);

  const QFont regular = ControlFont(false);
  dirOpenSave_->setFont(regular);
  drvOpenSave_->setFont(regular);

  setTabOrder(txtOpenSave_, filOpenSave_);
  setTabOrder(filOpenSave_, text1_);
  setTabOrder(text1_, dirOpenSave_);
  setTabOrder(dirOpenSave_, drvOpenSave_);
  setTabOrder(drvOpenSave_, cmdOpenSave(OpenSaveButton::Ok));
  setTabOrder(cmdOpenSave(OpenSaveButton::Ok), cmdOpenSave(OpenSaveButton::Cancel));
}

void OpenSaveDialog::connectControls() {
  // Updated on every keystroke, so the caller's string also holds a name that was typed and then
  // cancelled.
  connect(txtOpenSave_, &QLineEdit::textChanged, this,
          [this](const QString& text) { currentFileName_ = text.toStdString(); });
  // Typing a filter changes the list's pattern, and patternChanged then copies that pattern into
  // the name box.
  connect(text1_, &QLineEdit::textChanged, filOpenSave_, &FileList::setPattern);

  connect(filOpenSave_, &FileList::entryClicked, this,
          [this](int row) { txtOpenSave_->setText(filOpenSave_->entry(row)); });
  connect(filOpenSave_, &FileList::entryDoubleClicked, this, &OpenSaveDialog::takeFile);
  connect(filOpenSave_, &FileList::patternChanged, this, [this] { followFileList(true); });
  connect(filOpenSave_, &FileList::pathChanged, this, [this] { followFileList(false); });

  connect(dirOpenSave_, &DirList::pathChanged, this, &OpenSaveDialog::followDirectory);
  connect(drvOpenSave_, &DriveList::driveChanged, this, &OpenSaveDialog::followDrive);

  connect(cmdOpenSave(OpenSaveButton::Ok), &QPushButton::clicked, this, &OpenSaveDialog::confirm);
  connect(cmdOpenSave(OpenSaveButton::Cancel), &QPushButton::clicked, this, &QDialog::reject);
}

void OpenSaveDialog::proposeName(const QString& name) {
  txtOpenSave_->setText(name);
  txtOpenSave_->selectAll();
}

void OpenSaveDialog::setFilter(const QString& pattern) { text1_->setText(pattern); }

// A relative name is joined to the list's folder, adding a separator only when one is missing. For
// example, "a.txt" in folder "C:/data" becomes "C:\data\a.txt", and a root such as "C:\" gets no
// second separator. An absolute name is used as typed, with native separators.
std::filesystem::path OpenSaveDialog::fileFor(const std::string& name) const {
  const QString typed = QString::fromStdString(name);
  if (QDir::isAbsolutePath(typed))
    return PathFromUtf8(QDir::toNativeSeparators(typed).toStdString());
  std::string directory = QDir::toNativeSeparators(filOpenSave_->path()).toStdString();
  const char separator = QDir::separator().toLatin1();
  if (directory.empty() || directory.back() != separator) directory += separator;
  return PathFromUtf8(directory + name);
}

// patternChanged is true when only the pattern changed, and then the name box shows the pattern.
void OpenSaveDialog::followFileList(bool patternChanged) {
  if (patternChanged) txtOpenSave_->setText(filOpenSave_->pattern());
  // The directory first: once it stands, the drive list finds it already on the new drive.
  dirOpenSave_->setPath(filOpenSave_->path());
  drvOpenSave_->setDrive(filOpenSave_->path());
}

void OpenSaveDialog::followDirectory(const QString& path) {
  filOpenSave_->setPath(path);
  showDirectory(path);
  // Every change of directory also changes the process's current directory, which the constructor
  // reads.
  QDir::setCurrent(path);  // the next use of the dialog starts here
}

void OpenSaveDialog::followDrive(const QString& root) {
  FollowDrive(*drvOpenSave_, *dirOpenSave_, root);
}

void OpenSaveDialog::showDirectory(const QString& path) {
  // A long path keeps its end, the part that tells directories apart.
  const QString native = QDir::toNativeSeparators(path);
  QLabel* label = lblOpenSave_[2];
  // ElideLeft keeps the end of the path, so "C:\projects\big\run7" might show as "…\big\run7" in a
  // narrow label.
  label->setText(QFontMetrics(label->font()).elidedText(native, Qt::ElideLeft, label->width()));
  label->setToolTip(native);
}

// A double click runs the same replace check and action as OK, but it skips the folder test
// because the entry is taken as a file. An empty entry does nothing.
void OpenSaveDialog::takeFile(int row) {
  const QString name = filOpenSave_->entry(row);
  if (name.isEmpty()) return;
  txtOpenSave_->setText(name);
  const std::string chosen = name.toStdString();
  currentFileName_ = chosen;
  const std::filesystem::path file = fileFor(chosen);
  if (!mayUse(file)) return;
  if (action_ && !action_(file)) return;
  accept();
}

void OpenSaveDialog::confirm() {
  // The name the box shows, even when something else has set CurrentFileName since.
  const std::string name = txtOpenSave_->text().toStdString();
  currentFileName_ = name;
  // An empty name accepts without calling the action or asking anything.
  if (!name.empty()) {
    const QString typed = QString::fromStdString(name);
    // The typed name is resolved against the listed folder. An absolute name stands on its own.
    const QFileInfo folder(QDir(filOpenSave_->path()).filePath(QDir::fromNativeSeparators(typed)));
    if (folder.isDir()) {
      // A folder typed as the name is gone to, as a file dialog does; the name box gets the
      // filter back for the next choice.
      if (dirOpenSave_->setPath(folder.absoluteFilePath())) proposeName(filOpenSave_->pattern());
      return;
    }
    const std::filesystem::path file = fileFor(name);
    if (!mayUse(file)) return;
    if (action_ && !action_(file)) return;
  }
  accept();
}

// Returns true, meaning go ahead, unless askBeforeReplacing_ is set, the name has no wild card, an
// existing regular file would be replaced, and the user then answers No.
bool OpenSaveDialog::mayUse(const std::filesystem::path& file) {
  const QString name = QString::fromStdString(currentFileName_);
  // Only a plain file is replaced; a wild card or anything else is left for the save to report.
  if (!askBeforeReplacing_ || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
    return true;
  std::error_code error;
  // With an error_code this call does not throw: a failed check counts as no existing file, so the
  // action still runs.
  if (!std::filesystem::is_regular_file(file, error)) return true;
  QMessageBox box(QMessageBox::Question, tr("Replace File"),
                  tr("%1 already exists.\nDo you want to replace it?").arg(name),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("ReplaceQuestion"));
  // No is the default button, so pressing Enter never replaces the file.
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace kt
