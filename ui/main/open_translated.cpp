#include "ui/main/open_translated.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "core/settings.h"
#include "core/tables.h"
#include "core/texts.h"
#include "readback/output_reader.h"

namespace kt {

namespace {

QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// A DOF as its label reads ("12Y", "-3Z"); empty for no DOF.
QString DofLabel(int point, int direction) {
  const int d = direction < 0 ? -direction : direction;
  if (d < 1 || d > static_cast<int>(DirectionLetters.size())) return {};
  return (direction < 0 ? QStringLiteral("-") : QString()) + QString::number(point) +
         QLatin1Char(DirectionLetters[static_cast<std::size_t>(d - 1)]);
}

QString DofOfCode(int code) {
  const int magnitude = code < 0 ? -code : code;
  return DofLabel(magnitude / 10, code < 0 ? -(magnitude % 10) : magnitude % 10);
}

// A unit label of a UFF record, empty where it gives none.
QString UffUnit(const std::string& label) {
  const QString unit = Latin1(label);
  return unit.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ? QString() : unit;
}

DisplaySubject SubjectOfOrva(const OrvaContent& file) {
  DisplaySubject subject;
  subject.fromFile = true;
  const OrvaChannel& a = file.channels[static_cast<std::size_t>(kChannelA)];
  const OrvaChannel& b = file.channels[static_cast<std::size_t>(kChannelB)];
  subject.dofA = DofOfCode(a.DofCode);
  subject.dofB = DofOfCode(b.DofCode);
  subject.unitA = Latin1(a.UnitName);
  subject.unitB = Latin1(b.UnitName);
  return subject;
}

DisplaySubject SubjectOfUff(const UffContent& file, std::size_t index) {
  const Uff58& d = file.datasets[index];
  DisplaySubject subject;
  subject.fromFile = true;
  // As the dataset picker names them: the reference is channel A's DOF, the response B's.
  subject.dofA = DofLabel(d.referenceNode, d.referenceDirection);
  subject.dofB = DofLabel(d.responseNode, d.responseDirection);
  subject.dataset = file.datasets.size() > 1
                        ? QObject::tr("dataset %1 of %2").arg(index + 1).arg(file.datasets.size())
                        : QString();
  // Only the complete profile (with its units dataset) gives the values a unit.
  if (!file.units.empty()) {
    const QString numerator = UffUnit(d.axes[1].unitLabel);
    const QString denominator = UffUnit(d.axes[2].unitLabel);
    subject.valueUnit = numerator.isEmpty() || denominator.isEmpty()
                            ? numerator
                            : numerator + QLatin1Char('/') + denominator;
  }
  return subject;
}

}  // namespace

std::optional<TranslatedMeasurement> ReadTranslatedMeasurement(const QString& path,
                                                               MessageSink& sink,
                                                               const DatasetChooser& choose) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  std::string why;
  const auto file = ReadTranslatedFile(path.toStdString(), &why);
  if (!file) {
    sink.Show({texts::kOpenTranslatedFailed, texts::kOpenTranslatedTitle,
               MessageIcon::Exclamation, name, name + ": " + why});
    return std::nullopt;
  }
  if (file->orva)
    return TranslatedMeasurement{MeasurementOfOrva(*file->orva, name), SubjectOfOrva(*file->orva)};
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
  return TranslatedMeasurement{MeasurementOfUff58(datasets[index], name),
                               SubjectOfUff(*file->uff, index)};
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
