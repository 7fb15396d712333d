/*
 * Opens the option windows beside the main window and passes their changes on as settingChanged.
 * The factor dialog is made once and afterwards only shown again; the geometry dialog is made
 * afresh whenever it has been hidden, so it starts from the settings in force. The version text
 * goes to the message sink.
 */
#include "ui/main/option_dialogs.h"

#include <QWidget>

#include "core/message_sink.h"
#include "kt2710/version.h"
#include "ui/main/geometry_dialog.h"
#include "ui/views/factor_dialog.h"

namespace kt {

OptionDialogs::OptionDialogs(ExportSettings& settings, MessageSink& sink, QWidget& window)
    : QObject(&window), settings_(settings), sink_(sink), window_(window) {}

void OptionDialogs::showFactorDialog() {
  if (!factorDialog_) {
    factorDialog_ = new FactorDialog(settings_.channels, sink_, &window_);
    connect(factorDialog_, &FactorDialog::settingsChanged, this, &OptionDialogs::settingChanged);
    factorDialog_->show();
    return;
  }
  factorDialog_->show();
  factorDialog_->raise();
  factorDialog_->activateWindow();
}

void OptionDialogs::showGeometryDialog() {
  // Deleting a hidden dialog nulls the QPointer, so the next branch builds one from the current
  // settings.
  if (geometryDialog_ && !geometryDialog_->isVisible()) delete geometryDialog_;
  if (!geometryDialog_) {
    geometryDialog_ = new GeometryDialog(QString::fromStdString(settings_.nodesFile),
                                         QString::fromStdString(settings_.tracesFile), &window_);
    // Kept for the session in the one settings value; the next run writes it.
    connect(geometryDialog_, &QDialog::accepted, this, [this] {
      settings_.nodesFile = geometryDialog_->nodesFile().toStdString();
      settings_.tracesFile = geometryDialog_->tracesFile().toStdString();
      settings_.geometry = geometryDialog_->geometry();
      emit settingChanged();
    });
  }
  geometryDialog_->show();
  geometryDialog_->raise();
  geometryDialog_->activateWindow();
}

void OptionDialogs::showVersion() {
  Message message;
  message.text =
      "ORVA System Utility Program\r    KT2710 Disk Translator\r           Version " KT2710_VERSION
      "\r";
  message.title = "KT2710 Version";
  message.icon = MessageIcon::None;
  sink_.Show(message);
}

}  // namespace kt
