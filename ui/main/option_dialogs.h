#pragma once
// The windows "&Options" opens beside the main window: the measurement factor dialog and the
// geometry dialog, one of each at a time, each writing the settings it edits; and the version
// box.

#include <QObject>
#include <QPointer>

#include "core/settings.h"

class QWidget;

namespace kt {

class FactorDialog;
class GeometryDialog;
class MessageSink;

class OptionDialogs : public QObject {
  Q_OBJECT

 public:
  // settings and sink outlive this; the dialogs are children of window.
  OptionDialogs(ExportSettings& settings, MessageSink& sink, QWidget& window);

  // "Measurement &factor...": the channels' units, factors and couplings.
  void showFactorDialog();
  // "Geometry...": the node and trace tables, kept for the session; a closed dialog is made
  // afresh, so that it shows the tables in force.
  void showGeometryDialog();
  // "Version...": through the sink.
  void showVersion();

 signals:
  // A dialog changed the settings; they say so already.
  void settingChanged();

 private:
  ExportSettings& settings_;
  MessageSink& sink_;
  QWidget& window_;
  QPointer<FactorDialog> factorDialog_;
  QPointer<GeometryDialog> geometryDialog_;
};

}  // namespace kt
