#pragma once
// The UFF options at the main window's foot: "UFF Single File" (Check1) with its label
// (Label2), the extension box (Combo1) and the single file's name box (Text1), shown while UFF
// is chosen and kept in step with the settings.

#include <QObject>
#include <string>

#include "core/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kt {

// The MATLAB file's name from the single UFF file's name box: its name with .mat
// ("file.asc" gives "file.mat").
std::string MatFileNameOf(const std::string& name);

class UffOptionsBinding : public QObject {
  Q_OBJECT

 public:
  // The controls start as settings say (Combo1 offering "asc", "unv", "uff") and write them as
  // they change; settings and the controls outlive the binding.
  UffOptionsBinding(QCheckBox* check1, QLabel* label2, QComboBox* combo1, QLineEdit* text1,
                    ExportSettings& settings, QObject* parent);

  // The export format was chosen, also again: the options show for UFF (which takes an
  // extension typed into Combo1) and hide for ORVA.
  void formatChosen();

 signals:
  // A setting changed; the settings say so already.
  void settingChanged();

 private:
  void applySingleFileChoice();
  void takeExtensionFromCombo();

  QCheckBox* check1_;
  QLabel* label2_;
  QComboBox* combo1_;
  QLineEdit* text1_;
  ExportSettings& settings_;
};

}  // namespace kt
