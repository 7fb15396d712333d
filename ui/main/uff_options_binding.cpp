/*
 * Keeps the UFF option controls and the export settings in step. The constructor fills the
 * controls from the settings and then connects each control so that it writes its own setting back
 * and emits settingChanged. formatChosen decides which controls show for the chosen format: MATLAB
 * shows only the name box, ORVA hides all of them, and UFF shows the single-file box. For UFF,
 * applySingleFileChoice then shows either the extension box or the name box. While MATLAB is
 * chosen, the MATLAB file name follows the name box.
 */
#include "ui/main/uff_options_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kt {

// Only the last suffix is replaced: "a.b.asc" gives "a.b.mat". A name with no dot, or whose only
// dot is its first character, keeps its whole text, so ".cfg" gives ".cfg.mat".
std::string MatFileNameOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".mat";
}

UffOptionsBinding::UffOptionsBinding(QCheckBox* check1, QLabel* label2, QComboBox* combo1,
                                     QLineEdit* text1, ExportSettings& settings, QObject* parent)
    : QObject(parent), check1_(check1), label2_(label2), combo1_(combo1), text1_(text1),
      settings_(settings) {
  // The entries are added before setCurrentText so that a stored extension among them can be
  // selected. Otherwise the first entry, which became current when the items were added, stays.
  combo1_->addItems({QStringLiteral("asc"), QStringLiteral("unv"), QStringLiteral("uff")});
  combo1_->setCurrentText(QString::fromStdString(settings_.UffExtension));
  text1_->setText(QString::fromStdString(settings_.uffSingleFileName));
  // Set before the connections exist, so this neither writes the setting back nor emits.
  check1_->setChecked(settings_.uffSingleFile);
  formatChosen();

  connect(check1_, &QCheckBox::toggled, this, [this](bool checked) {
    settings_.uffSingleFile = checked;
    applySingleFileChoice();
    emit settingChanged();
  });
  // textChanged also fires for text set from code, so every later setText here writes the setting.
  connect(text1_, &QLineEdit::textChanged, this, [this](const QString& name) {
    settings_.uffSingleFileName = name.toStdString();
    // The name box renames the MATLAB file only while MATLAB is the chosen format.
    if (settings_.exportMat) settings_.matFileName = MatFileNameOf(settings_.uffSingleFileName);
    emit settingChanged();
  });
  // activated fires only for a choice made by the user, not for setCurrentText from code.
  connect(combo1_, &QComboBox::activated, this, [this] {
    takeExtensionFromCombo();
    emit settingChanged();
  });
}

void UffOptionsBinding::formatChosen() {
  if (settings_.exportMat) {
    // The MATLAB file takes its name from the single file's box.
    settings_.matFileName = MatFileNameOf(settings_.uffSingleFileName);
    check1_->hide();
    combo1_->hide();
    label2_->setText(QStringLiteral("File Name:"));
    label2_->show();
    text1_->show();
    text1_->raise();
    emit settingChanged();
  } else if (!settings_.exportOrva) {
    check1_->show();
    label2_->show();
    applySingleFileChoice();
    emit settingChanged();  // an extension typed meanwhile was taken
  } else {
    check1_->hide();
    label2_->hide();
    text1_->hide();
    combo1_->hide();
  }
}

// Returning early under MATLAB keeps the layout that formatChosen set up for it.
void UffOptionsBinding::applySingleFileChoice() {
  // Set from code while ORVA or MATLAB is chosen, the box changes the texts but shows no UFF
  // option.
  if (settings_.exportMat) return;
  // Under ORVA both boxes stay hidden, but the label text still follows the box.
  const bool uff = !settings_.exportOrva;
  const bool single = check1_->isChecked();
  label2_->setText(single ? QStringLiteral("File Name:") : QStringLiteral("File Extention:"));
  combo1_->setVisible(uff && !single);
  text1_->setVisible(uff && single);
  // In multi-file mode the stored extension is always the one the combo shows.
  if (!single) takeExtensionFromCombo();
  // isVisibleTo the window holds even before the window itself is shown.
  if (text1_->isVisibleTo(text1_->window())) text1_->raise();
}

void UffOptionsBinding::takeExtensionFromCombo() {
  settings_.UffExtension = combo1_->currentText().toStdString();
}

}  // namespace kt
