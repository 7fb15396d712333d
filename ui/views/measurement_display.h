#pragma once

#include <QList>
#include <QPolygonF>
#include <QWidget>

#include <array>
#include <vector>

#include "ui/views/plot_area.h"

class QAction;
class QComboBox;
class QLabel;
class QPainter;

namespace kt {

// The file name with the suffix of the type chosen in a save dialog ("PNG image (*.png)"): a
// plot or data suffix of another type that was typed is replaced, not kept before it, so
// "x.pdf" and "x.pdf.png" saved as PNG are "x.png"; a name without one gets it.
QString WithChosenSuffix(const QString& path, const QString& nameFilter);

class MessageSink;
struct ProgramState;

// What the measurement shown is about, beyond its data: the DOF labels of channels A and B
// (empty where unknown) and their units (empty: for a run's file the units of the settings in
// force, for a file read back none).
struct DisplaySubject {
  QString dofA;
  QString dofB;
  QString unitA;
  QString unitB;
  int roving = -1;       // the roving channel (kChannelA, kChannelB) of a run's file; -1 unknown
  bool fromFile = false;  // a translated file read back, not a measurement of a run
  QString valueUnit{};    // the values' own unit, where the file gives one
  QString dataset{};      // which dataset of a UFF file ("dataset 2 of 3"); empty for a file
  friend bool operator==(const DisplaySubject&, const DisplaySubject&) = default;
};

// The window MEAS: the measurement last read as one trace in one of five views, with six
// labels (top and bottom value, abscissa start and end, view name, x unit) beside the axes'
// tick texts, the y unit under the view name and a readout strip under the plot.
// It reads the program state at every redraw and changes nothing in it.
//
// A top-level window, not modal. Closing it with its close box emits closed() and deletes
// it (Qt::WA_DeleteOnClose): the next use creates a new one, back on the view "Mag". Hiding
// it keeps the window and its view. Hold it through a QPointer.
class MeasurementDisplay : public QWidget {
  Q_OBJECT

 public:
  enum View { Real = 0, Imag = 1, Mag = 2, LogMag = 3, Phase = 4 };

  explicit MeasurementDisplay(const ProgramState& state, QWidget* parent = nullptr);

  // Clears the plot, sets the title and the labels and draws the current measurement in
  // the current view. Does nothing at all while DataLength is below 1. After a measurement
  // the run did not translate, the plot and the value labels stay empty and the title reads
  // " FILE : not translated".
  void RedrawMeasurement();
  // Places the plot area and the labels for the window's size, then redraws.
  void LayoutDisplay();
  // Shows the window (if hidden), brings it to the front and redraws it with the
  // measurement just read: what the translation run calls after each file.
  void showMeasurement();
  // The DOFs and units of the measurement shown next, for the saved plot's title and the
  // axes' units. The next measurement starts unzoomed, in the view chosen.
  void setSubject(const DisplaySubject& subject);
  const DisplaySubject& subject() const { return subject_; }
  // The unit of the y axis in the current view ("dB", "deg", FRF B/A, CPS A.B or empty).
  QString yUnit() const;
  // The title a saved plot carries: source file, DOFs, kind and view.
  QString plotTitle() const;
  // The tick texts beside the plot, in this window's coordinates.
  const std::vector<AxisLabel>& tickLabels() const { return tickLabels_; }

  // The selected entry of Combo1 (View), or -1 when none is selected.
  int viewIndex() const;

  // The trace last drawn, in plot coordinates (x = point index): one polyline per run of
  // finite values. Points beyond the data held, and values that are not finite, are left
  // out.
  const QList<QPolygonF>& trace() const;
  // The coordinate system of the plot area in use.
  const PlotScale& plotScale() const;

  // The plot area's context menu: "Save plot..." (PNG, SVG or PDF by the name's extension)
  // and "Save data..." (CSV), each asking for a file name first, and the logarithmic
  // frequency axis (spectral kinds only). savePlot and saveData write the file at once; a
  // failure is reported through the sink (a message box when none is set) and returns false.
  QAction* savePlotAction() const { return savePlot_; }
  QAction* saveDataAction() const { return saveData_; }
  QAction* logFrequencyAction() const { return logFrequency_; }
  // The views ("Real" to "Phase", the one shown checked) and "Reset zoom" (while zoomed).
  const QList<QAction*>& viewActions() const { return viewActions_; }
  QAction* resetZoomAction() const { return resetZoom_; }
  bool savePlot(const QString& path);
  bool saveData(const QString& path);
  void setMessageSink(MessageSink* sink) { sink_ = sink; }

 signals:
  // The user closed the window; it is deleted right after.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showNotTranslated();
  void openViewList();
  void takeViewChoice();
  void placeLabels(bool keepPlot = false);
  void showAxes();
  void showEdgeValues();
  void updateActions();
  void paintFigure(QPainter& painter, const QRectF& page) const;
  QByteArray figureBytes(const QString& format) const;
  void askFileThen(const QString& caption, const QString& filter, const QString& suffix,
                   bool (MeasurementDisplay::*save)(const QString&));
  bool writeWhole(const QString& path, const QByteArray& bytes);
  int twipsX(int twips) const;
  int twipsY(int twips) const;

  const ProgramState& state_;
  PlotArea* plot_;
  QComboBox* combo_;
  std::array<QLabel*, 6> labels_{};
  QAction* savePlot_ = nullptr;
  QAction* saveData_ = nullptr;
  QAction* logFrequency_ = nullptr;
  QList<QAction*> viewActions_;
  QAction* resetZoom_ = nullptr;
  QLabel* yUnit_ = nullptr;
  QLabel* readout_ = nullptr;
  std::vector<AxisLabel> tickLabels_;
  std::vector<QLineF> tickMarks_;
  QLineF rule_;  // between the value labels and the y tick texts
  DisplaySubject subject_;
  double top_ = 0;     // the view's top and bottom values, shown while not zoomed
  double bottom_ = 0;
  MessageSink* sink_ = nullptr;
};

}  // namespace kt
