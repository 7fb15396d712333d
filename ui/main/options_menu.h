#pragma once
// The items of "&Options" as one table (kOptionRows, options_menu.cpp): each row names its item
// (caption, objectName, whether it is checkable, what a run does to it) and the setting its
// check mark binds in ExportSettings, with the words that setting adds to the status line.

#include <QObject>
#include <QString>
#include <array>
#include <cstddef>

#include "core/dof_labelling.h"
#include "core/settings.h"

class QAction;
class QMenu;

namespace kt {

// The items of "&Options" in menu order, named m2item(i) by their position but for the ones
// added since, MatlabFile and VerifyWritten (a new output option goes in before the last).
enum class OptionsMenuItem {
  Factor,
  Display,
  Information,
  FormatSeparator,
  ExportOrva,
  ExportUff,
  VersionSeparator,
  Version,
  UffSeparator,
  CompleteUff,
  BinaryUff,
  Geometry,
  MatlabFile,
  VerifyWritten
};
inline constexpr std::size_t kOptionsMenuItemCount = 14;

// What a run in progress does to an item.
enum class RunRule {
  Always,                 // stays enabled; a change counts from the run's next file
  NotDuringRun,           // disabled while checking or running
  NotWhileSingleUffOpen,  // disabled while the run may have a single UFF file open: the file
                          // would mix two kinds of dataset
};

// The setting a check mark stands for: isOn reads it, turn writes it. Both null: the item has
// a handler of its own.
struct OptionSetting {
  bool (*isOn)(const ExportSettings&) = nullptr;
  void (*turn)(ExportSettings&, bool on) = nullptr;
};

// A field of ExportSettings that is kOn while the item is checked and kOff otherwise:
// Choice<&ExportSettings::uffBinary, true, false>().
template <auto kField, auto kOn, auto kOff>
constexpr OptionSetting Choice() {
  return {[](const ExportSettings& s) { return s.*kField == kOn; },
          [](ExportSettings& s, bool on) { s.*kField = on ? kOn : kOff; }};
}

struct OptionRow {
  OptionsMenuItem item;
  const char* objectName;
  const char* caption;  // nullptr: a separator line
  bool checkable;
  RunRule duringRun;
  OptionSetting setting;
  const char* statusPart;  // after the UFF format in the status line while on; nullptr: none
};

// The "&Options" items made from the table, each bound check mark kept in step with the
// settings: it starts as they say and writes them when toggled.
class OptionsMenu : public QObject {
  Q_OBJECT

 public:
  // settings outlives the menu; the actions are children of parent.
  OptionsMenu(ExportSettings& settings, QObject* parent);

  QAction* item(OptionsMenuItem item) const { return items_.at(IndexOf(item)); }
  // The items in table order, at the end of menu.
  void addTo(QMenu& menu) const;
  // Enables the items by their rules: running (a check or a run is going) and singleUffOpen
  // (that run may have opened a single UFF file, open until it ends).
  void applyRunRules(bool running, bool singleUffOpen);

  // The status line's words for the bound options that are on (", complete, 58b").
  static QString statusParts(const ExportSettings& settings);

 signals:
  // A bound check mark was toggled; the settings say so already.
  void settingChanged();

 private:
  ExportSettings& settings_;
  std::array<QAction*, kOptionsMenuItemCount> items_{};
};

}  // namespace kt
