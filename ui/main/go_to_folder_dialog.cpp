/*
 * A modal dialog that deletes itself on close, in which a folder path is typed or pasted and
 * completed case-insensitively from a QFileSystemModel listing only folders and drives. folder()
 * turns the box's text into a cleaned absolute path, taking relative text against the start
 * folder. accept() first runs any check the caller set on that path and stays open when the check
 * refuses it. An event filter on the completer's popup lets Return accept the dialog even while
 * completions are shown.
 */
#include "ui/main/go_to_folder_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt {

GoToFolderDialog::GoToFolderDialog(const QString& caption, const QString& start, QWidget* parent)
    : QDialog(parent), start_(start) {
  setObjectName(QStringLiteral("GoToFolder"));
  setWindowTitle(caption);
  // The dialog deletes itself once closed, so a caller must read folder() before it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);

  auto* label = new QLabel(tr("&Folder:"), this);
  // Shown with native separators; folder() turns them back with fromNativeSeparators before
  // resolving the path.
  txtFolder_ = new QLineEdit(QDir::toNativeSeparators(start), this);
  txtFolder_->setObjectName(QStringLiteral("txtFolder"));
  // Selected so that typing or pasting replaces the start folder at once.
  txtFolder_->selectAll();
  // Wide enough for about 50 average characters of a path.
  txtFolder_->setMinimumWidth(txtFolder_->fontMetrics().averageCharWidth() * 50);
  label->setBuddy(txtFolder_);

  auto* model = new QFileSystemModel(this);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // An empty root path lets the model cover every drive, so a path on any of them can be
  // completed.
  model->setRootPath(QString());
  model->index(start);  // the start folder's subfolders are read now, ready to complete a name
  completer_ = new QCompleter(model, this);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  txtFolder_->setCompleter(completer_);
  // Return among shown completions would only take the highlighted one. This filter, the last
  // installed, sees the key first and posts the accept; the completer's own filter then takes
  // the highlighted completion into the box before the accept arrives.
  completer_->popup()->installEventFilter(this);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(txtFolder_);
  layout->addWidget(buttons);
  // Only the height is fixed, so the dialog can still be widened for a long path.
  setFixedHeight(sizeHint().height());
}

bool GoToFolderDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the popup are looked at; keys in the box itself reach the dialog's default
  // Return handling.
  if (watched == completer_->popup() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
  }
  // The key is passed on, not consumed, so the completer still takes the highlighted completion.
  return QDialog::eventFilter(watched, event);
}

void GoToFolderDialog::proposeText(const QString& text) {
  txtFolder_->setText(text);
  txtFolder_->selectAll();
}

void GoToFolderDialog::accept() {
  // The check receives the normalised folder, not the raw text. With no check set, OK always
  // closes the dialog.
  if (check_ && !check_(folder())) return;
  QDialog::accept();
}

QString GoToFolderDialog::folder() const {
  // Worked example with start "/data": the text  "runs/a.dat" with its quotes has them dropped to
  // give runs/a.dat, which resolves to /data/runs/a.dat. If that is a file, the result is
  // /data/runs.
  QString text = txtFolder_->text().trimmed();
  // The size test keeps a lone quote from being taken as both the opening and the closing one.
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    text = text.mid(1, text.size() - 2).trimmed();
  // Only "~" alone or "~/" followed by more is expanded: "~/x" becomes the home path plus "/x",
  // while "~x" is kept as a relative name.
  if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
    text = QDir::homePath() + text.mid(1);
  // cleanPath folds "." and ".." parts and doubled separators, so "../b" from "/data/a" gives
  // "/data/b".
  const QString path = QDir::cleanPath(QDir(start_).absoluteFilePath(QDir::fromNativeSeparators(text)));
  const QFileInfo info(path);
  return info.isFile() ? info.absolutePath() : path;
}

}  // namespace kt
