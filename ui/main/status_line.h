#pragma once
// The main window's status line ("StatusLine"), two lines: the queue, the last run and the
// export format; the labels the next three Adds give and the destination.

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/dof_labelling.h"
#include "core/settings.h"

class QLabel;
class QMainWindow;
class QTimer;

namespace kt {

// The labels the next three Adds give, channel A's and B's:
// "next, A fixed: A 1X / B 1X, then A 1X / B 1Y, A 1X / B 1Z".
QString NextAddsPreview(const DofLabelling& labelling);

class StatusLine : public QObject {
  Q_OBJECT

 public:
  // The line goes into window's status bar and fits the window's width; settings and
  // labelling are read at each update and outlive the line.
  StatusLine(QMainWindow& window, const ExportSettings& settings, const DofLabelling& labelling);

  QLabel* label() const { return label_; }
  // The export format as the line names it: "ORVA files", "UFF into run.unv, complete, 58b".
  static QString formatText(const ExportSettings& settings);

  // Brings the line up to date now.
  void update();
  // Once control returns to the event loop: one update for a burst of changes.
  void updateLater();
  // A run ended: what it did shows until forgetLastRun, with the formats it wrote when they
  // are not just the one chosen now ("last run: 3 of 3 files translated (UFF files .asc)").
  void ranTranslation(int translated, int total, bool aborted, const QStringList& formats = {});
  // The queue or the destination changed, or a run starts.
  void forgetLastRun();

 private:
  QMainWindow& window_;
  const ExportSettings& settings_;
  const DofLabelling& labelling_;
  QLabel* label_ = nullptr;
  QTimer* timer_ = nullptr;
  QString lastRun_;  // "last run: 3 of 4 files translated, aborted"; empty: none
  QStringList lastRunFormats_;
};

}  // namespace kt
