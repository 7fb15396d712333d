#pragma once
// frmFact: per-channel unit, calibration factor and coupling, edited in the program state.

#include <QDialog>
#include <array>

#include "core/settings.h"

class QEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QShowEvent;

namespace kt {

class MessageSink;

// Non-modal and discarded when closed. Unit changes are stored at once; calibration factors
// and couplings only by "OK", and only when both factor boxes hold a usable number (else
// the sink names the box and the text, and the dialog stays open). Every activation shows the stored settings again, so edits not
// confirmed are lost when the user comes back from another window.
class FactorDialog : public QDialog {
  Q_OBJECT

 public:
  // channels and sink must outlive the dialog.
  FactorDialog(std::array<ChannelSettings, 2>& channels, MessageSink& sink,
               QWidget* parent = nullptr);

  // Every control from the settings, as each activation does.
  void refill();

 signals:
  // A unit, a calibration factor or a coupling was stored.
  void settingsChanged();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void createControls();
  void placeOnScreen();
  void unitChanged(int channel, int index);
  void confirm();

  std::array<ChannelSettings, 2>& channels_;
  MessageSink& sink_;

  std::array<QScrollBar*, 2> unitBars_{};
  std::array<QLabel*, 2> unitLabels_{};
  std::array<QLineEdit*, 2> factorTexts_{};
  std::array<QRadioButton*, 2> acOptions_{};
  std::array<QRadioButton*, 2> dcOptions_{};
};

}  // namespace kt
