#include "ui/main/go_to_folder_dialog.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt {

GoToFolderDialog::GoToFolderDialog(const QString& caption, const QString& start, QWidget* parent)
    : QDialog(parent), start_(start) {
  setObjectName(QStringLiteral("GoToFolder"));
  setWindowTitle(caption);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);

  auto* label = new QLabel(tr("&Folder:"), this);
  txtFolder_ = new QLineEdit(QDir::toNativeSeparators(start), this);
  txtFolder_->setObjectName(QStringLiteral("txtFolder"));
  txtFolder_->selectAll();
  txtFolder_->setMinimumWidth(txtFolder_->fontMetrics().averageCharWidth() * 50);
  label->setBuddy(txtFolder_);

  auto* model = new QFileSystemModel(this);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath(QString());
  auto* completer = new QCompleter(model, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  txtFolder_->setCompleter(completer);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(txtFolder_);
  layout->addWidget(buttons);
  setFixedHeight(sizeHint().height());
}

QString GoToFolderDialog::folder() const {
  QString text = txtFolder_->text().trimmed();
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    text = text.mid(1, text.size() - 2).trimmed();
  if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
    text = QDir::homePath() + text.mid(1);
  const QString path = QDir::cleanPath(QDir(start_).absoluteFilePath(QDir::fromNativeSeparators(text)));
  const QFileInfo info(path);
  return info.isFile() ? info.absolutePath() : path;
}

}  // namespace kt
