#include "ui/main/open_translated.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "core/texts.h"
#include "export/output_reader.h"

namespace kt {

std::optional<Measurement> ReadTranslatedMeasurement(const QString& path, MessageSink& sink,
                                                     const DatasetChooser& choose) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  std::string why;
  const auto file = ReadTranslatedFile(path.toStdString(), &why);
  if (!file) {
    sink.Show({texts::kOpenTranslatedFailed, texts::kOpenTranslatedTitle,
               MessageIcon::Exclamation, name, name + ": " + why});
    return std::nullopt;
  }
  if (file->orva) return MeasurementOfOrva(*file->orva, name);
  const auto& datasets = file->uff->datasets;
  std::size_t index = 0;
  if (datasets.size() > 1) {
    QStringList captions;
    for (std::size_t i = 0; i < datasets.size(); ++i)
      captions << QString::fromStdString(Uff58Caption(datasets[i], i));
    const auto picked = choose ? choose(captions) : std::optional<int>(0);
    if (!picked || *picked < 0 || *picked >= captions.size()) return std::nullopt;
    index = static_cast<std::size_t>(*picked);
  }
  return MeasurementOfUff58(datasets[index], name);
}

DatasetPicker::DatasetPicker(const QStringList& captions, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DatasetPicker"));
  setWindowTitle(QString::fromLatin1(texts::kOpenTranslatedTitle));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("DatasetList"));
  list_->addItems(captions);
  list_->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

int DatasetPicker::chosen() const { return list_->currentRow(); }

DatasetChooser DatasetPicker::modalChooser(QWidget* parent) {
  return [parent](const QStringList& captions) -> std::optional<int> {
    DatasetPicker picker(captions, parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.chosen();
  };
}

TranslatedFileDrop::TranslatedFileDrop(QWidget* target, std::function<void(const QString&)> open)
    : QObject(target), open_(std::move(open)) {
  target->setAcceptDrops(true);
  target->installEventFilter(this);
}

bool TranslatedFileDrop::looksTranslated(const QString& path) {
  static const QStringList suffixes = {"frf", "cps", "aps", "coh", "tim", "asc", "unv", "uff"};
  return QFileInfo(path).isFile() && suffixes.contains(QFileInfo(path).suffix().toLower());
}

bool TranslatedFileDrop::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  QString path;
  if (drop->mimeData()->hasUrls() && drop->mimeData()->urls().size() == 1 &&
      drop->mimeData()->urls().front().isLocalFile())
    path = drop->mimeData()->urls().front().toLocalFile();
  if (path.isEmpty() || !looksTranslated(path)) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  if (type == QEvent::Drop) open_(path);
  return true;
}

}  // namespace kt
