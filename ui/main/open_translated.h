#pragma once
// "Open Translated File...": an ORVA or UFF file the program wrote, read back by the program's
// own readers as a measurement for the display. A UFF file of several datasets asks which one,
// by its number, kind and DOFs; a file that cannot be read gets one message with the reason.

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/measurement.h"
#include "core/message_sink.h"
#include "ui/views/measurement_display.h"

class QListWidget;

namespace kt {

// Picks one of the captions; the index, or nothing when the user cancels.
using DatasetChooser = std::function<std::optional<int>(const QStringList& captions)>;

// A file read back: its measurement and what its own records say about it (the DOFs, the
// units where the file gives them, the dataset of a UFF file).
struct TranslatedMeasurement {
  Measurement measurement;
  DisplaySubject subject;
};

// The measurement of the file at path, or nothing (after one message to sink, unless the
// user cancelled the choice). choose is asked only when a UFF file holds several datasets.
std::optional<TranslatedMeasurement> ReadTranslatedMeasurement(const QString& path,
                                                               MessageSink& sink,
                                                               const DatasetChooser& choose);

// The dataset picker: a list of the captions, "OK" and "Cancel".
class DatasetPicker : public QDialog {
  Q_OBJECT

 public:
  DatasetPicker(const QStringList& captions, QWidget* parent = nullptr);
  int chosen() const;
  QListWidget* list() const { return list_; }

  // A chooser that shows this dialog modally over parent.
  static DatasetChooser modalChooser(QWidget* parent);

 private:
  QListWidget* list_ = nullptr;
};

// Hands the path of an ORVA or UFF file dropped onto the watched widget to open.
class TranslatedFileDrop : public QObject {
  Q_OBJECT

 public:
  TranslatedFileDrop(QWidget* target, std::function<void(const QString&)> open);
  // Whether a dropped file looks like an output by its name (the content decides later).
  static bool looksTranslated(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> open_;
};

}  // namespace kt
