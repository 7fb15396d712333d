/*
 * Reads an ORVA or UFF output file back into a measurement and a DisplaySubject, and lets a widget
 * take such files by drag and drop. ReadTranslatedMeasurement sends a UFF file through its dataset
 * list and then reads the one dataset chosen; when there are several, it asks the DatasetChooser,
 * such as DatasetPicker::modalChooser. Any other file goes through ReadTranslatedFile. Each
 * failure ends in one message to the sink. TranslatedFileDrop filters its target's drag and drop
 * events and hands one local file with a known suffix to its open callback.
 */
#include "ui/main/open_translated.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "core/atomic_file.h"
#include "core/reader.h"
#include "core/settings.h"
#include "core/tables.h"
#include "core/texts.h"
#include "readback/output_reader.h"

namespace kt {

namespace {

// Each byte becomes one Latin-1 character, with leading and trailing white space trimmed, so
// padding around a record's text never reaches the display.
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// A DOF as its label reads ("12Y", "-3Z"); empty for no DOF.
QString DofLabel(int point, int direction) {
  // The sign of direction marks a negative DOF, and its magnitude from 1 to the size of
  // DirectionLetters picks the letter. Point 12 with direction -3 gives "-12" and
  // DirectionLetters[2]; direction 0 or a larger magnitude gives an empty label.
  const int d = direction < 0 ? -direction : direction;
  if (d < 1 || d > static_cast<int>(DirectionLetters.size())) return {};
  return (direction < 0 ? QStringLiteral("-") : QString()) + QString::number(point) +
         QLatin1Char(DirectionLetters[static_cast<std::size_t>(d - 1)]);
}

QString DofOfCode(int code) {
  // A code packs point times ten plus direction, with the sign on the whole. For -123 the
  // magnitude is 123, which gives point 12 and direction -3. A code 0 has direction 0 and so no
  // label.
  const int magnitude = code < 0 ? -code : code;
  return DofLabel(magnitude / 10, code < 0 ? -(magnitude % 10) : magnitude % 10);
}

// A unit label of a UFF record, empty where it gives none.
QString UffUnit(const std::string& label) {
  const QString unit = Latin1(label);
  // "NONE" in any letter case counts as no unit.
  return unit.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ? QString() : unit;
}

// An ORVA file gives no dataset caption and no value unit, only each channel's DOF code and unit
// name.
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

DisplaySubject SubjectOfUff(const Uff58& d, std::size_t index, std::size_t count, bool units) {
  DisplaySubject subject;
  subject.fromFile = true;
  // As the dataset picker names them: the reference is channel A's DOF, the response B's.
  subject.dofA = DofLabel(d.referenceNode, d.referenceDirection);
  subject.dofB = DofLabel(d.responseNode, d.responseDirection);
  // The dataset is shown 1-based and only when the file holds more than one: index 2 of 5 reads
  // "dataset 3 of 5".
  subject.dataset =
      count > 1 ? QObject::tr("dataset %1 of %2").arg(index + 1).arg(count) : QString();
  // Only the complete profile (with its units dataset) gives the values a unit.
  if (units) {
    const QString numerator = UffUnit(d.axes[1].unitLabel);
    const QString denominator = UffUnit(d.axes[2].unitLabel);
    // The unit is axis 1's unit over axis 2's. If either is missing, only axis 1's unit is kept:
    // "A" and "B" give "A/B", "A" and nothing give "A", and nothing and "B" give an empty unit.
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
  // Every failure returns through here, so it shows exactly one message, with the file name and
  // the reason, and yields nothing.
  auto refuse = [&](const std::string& why) -> std::optional<TranslatedMeasurement> {
    sink.Show({texts::kOpenTranslatedFailed, texts::kOpenTranslatedTitle,
               MessageIcon::Exclamation, name, name + ": " + why});
    return std::nullopt;
  };
  const std::filesystem::path file = PathFromUtf8(path.toStdString());
  std::string why;
  // A UFF file of any size is read one dataset at a time: its list first, then the one chosen.
  if (LooksLikeUffFile(file)) {
    const auto list = ListUffFunctions(file, &why);
    if (!list) return refuse(why);
    std::size_t index = 0;
    // A single dataset never asks the chooser and is index 0.
    if (list->captions.size() > 1) {
      QStringList captions;
      for (const std::string& caption : list->captions) captions << QString::fromStdString(caption);
      // Without a chooser the first dataset is taken.
      const auto picked = choose ? choose(captions) : std::optional<int>(0);
      // A cancel, or an index outside the captions, returns nothing without a message.
      if (!picked || *picked < 0 || *picked >= captions.size()) return std::nullopt;
      index = static_cast<std::size_t>(*picked);
    }
    // The size is checked from the list, before the dataset is read, so an oversized dataset is
    // refused without reading its values.
    const int points = list->numPoints[index];
    if (points > kMaxDataLength + 1)
      return refuse("dataset " + std::to_string(index + 1) + " holds " + std::to_string(points) +
                    " points, more than the display shows (" +
                    std::to_string(kMaxDataLength + 1) + ")");
    const auto dataset = ReadUffFunction(file, index, &why);
    if (!dataset) return refuse(why);
    return TranslatedMeasurement{MeasurementOfUff58(*dataset, name),
                                 SubjectOfUff(*dataset, index, list->captions.size(), list->units)};
  }
  // This is the path for a non-UFF file. A file read without error but without ORVA content is
  // still refused.
  const auto read = ReadTranslatedFile(path.toStdString(), &why);
  if (!read) return refuse(why);
  if (read->orva)
    return TranslatedMeasurement{MeasurementOfOrva(*read->orva, name), SubjectOfOrva(*read->orva)};
  return refuse("holds no measurement");
}

DatasetPicker::DatasetPicker(const QStringList& captions, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DatasetPicker"));
  setWindowTitle(QString::fromLatin1(texts::kOpenTranslatedTitle));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("DatasetList"));
  list_->addItems(captions);
  // The first row starts current, so "OK" without a click picks the first dataset; a double-click
  // also accepts.
  list_->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

// The value is -1 when no row is current, which the range check in ReadTranslatedMeasurement
// rejects.
int DatasetPicker::chosen() const { return list_->currentRow(); }

DatasetChooser DatasetPicker::modalChooser(QWidget* parent) {
  // Each call builds a fresh picker and blocks in exec until it closes.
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
  // The file must exist as a regular file, and its suffix is compared case-insensitively.
  return QFileInfo(path).isFile() && suffixes.contains(QFileInfo(path).suffix().toLower());
}

bool TranslatedFileDrop::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // Drag enter, drag move and drop are handled alike below. Every other event goes to the base
  // filter.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  QString path;
  if (drop->mimeData()->hasUrls() && drop->mimeData()->urls().size() == 1 &&
      drop->mimeData()->urls().front().isLocalFile())
    path = drop->mimeData()->urls().front().toLocalFile();
  // Returning true after ignore consumes the event, so the target never gets a drag of anything
  // other than one local file with a known suffix.
  if (path.isEmpty() || !looksTranslated(path)) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  // Enter and move only accept, so the cursor shows a drop is possible; open runs on the drop
  // alone.
  if (type == QEvent::Drop) open_(path);
  return true;
}

}  // namespace kt
