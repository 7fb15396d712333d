/*
 * Builds the "&Options" actions from one constant table, kOptionRows, checked at compile time. The
 * constructor makes one QAction per row in table order, sets each bound one from the settings, and
 * connects its toggle to the row's turn function and to settingChanged. applyRunRules enables
 * items by their RunRule, and statusParts collects the words of the bound options that are on.
 */
#include "ui/main/options_menu.h"

#include "ui/main/uff_options_binding.h"

#include <QAction>
#include <QMenu>
#include <iterator>

namespace kt {

namespace {

using enum OptionsMenuItem;
using enum RunRule;

// Adding a checkable output option: one row before VerifyWritten (and its name in
// OptionsMenuItem), bound to the ExportSettings field its writer reads.
constexpr OptionRow kOptionRows[] = {
    // item, objectName, caption, checkable, during a run, setting, status line
    {Factor, "m2item(0)", "Measurement &factor...", false, Always, {}, nullptr},
    {Display, "m2item(1)", "Measurement &display...", true, Always, {}, nullptr},
    {Information, "m2item(2)", "Measurement &Infomation...", true, Always, {}, nullptr},
    {FormatSeparator, "m2item(3)", nullptr, false, Always, {}, nullptr},
    {ExportOrva, "m2item(4)", "Export &ORVA Files", true, Always,
     Choice<&ExportSettings::exportOrva, true, false>(), nullptr},
    {ExportUff, "m2item(5)", "Export &UFF Files ", true, Always,
     Choice<&ExportSettings::exportOrva, false, true>(), nullptr},
    {VersionSeparator, "m2item(6)", nullptr, false, Always, {}, nullptr},
    {Version, "m2item(7)", "Version...", false, Always, {}, nullptr},
    {UffSeparator, "m2item(8)", nullptr, false, Always, {}, nullptr},
    {CompleteUff, "m2item(9)", "Complete UFF (units, header)", true, NotWhileSingleUffOpen,
     Choice<&ExportSettings::uffProfile, UffProfile::Complete, UffProfile::Classic>(),
     ", complete"},
    {BinaryUff, "m2item(10)", "Binary UFF (58b)", true, NotWhileSingleUffOpen,
     Choice<&ExportSettings::uffBinary, true, false>(), ", 58b"},
    {Geometry, "m2item(11)", "Geometry...", false, Always, {}, nullptr},
    {MatlabFile, "MatlabFile", "&MATLAB File", true, Always,
     {[](const ExportSettings& s) { return s.exportMat; },
      [](ExportSettings& s, bool on) {
        // Either way, the MAT file name is derived anew from the single UFF file name in force at
        // the toggle.
        s.exportMat = on;
        s.matFileName = MatFileNameOf(s.uffSingleFileName);
      }},
     nullptr},
    {VerifyWritten, "VerifyWritten", "Verify written files", true, Always, {}, nullptr},
};

// Every row must sit at its item's own index, so that table order and items_ agree. A setting must
// have both halves or neither, be bound only to a checkable item, and statusPart needs a bound
// setting because statusParts calls isOn.
constexpr bool RowsAreWhole() {
  for (std::size_t i = 0; i < std::size(kOptionRows); ++i) {
    const OptionRow& row = kOptionRows[i];
    if (IndexOf(row.item) != i) return false;
    // A bound check mark needs both halves, and a check mark to show.
    if ((row.setting.isOn == nullptr) != (row.setting.turn == nullptr)) return false;
    if (row.setting.isOn && !row.checkable) return false;
    if (row.statusPart && !row.setting.isOn) return false;
  }
  return true;
}
static_assert(std::size(kOptionRows) == kOptionsMenuItemCount, "one row per OptionsMenuItem");
static_assert(RowsAreWhole(), "rows in OptionsMenuItem order; a setting bound whole and checkable");

}  // namespace

// The actions are made with parent as their owner, not this object.
OptionsMenu::OptionsMenu(ExportSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
  for (const OptionRow& row : kOptionRows) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(row.objectName));
    // A null caption makes a separator.
    if (row.caption)
      action->setText(QString::fromLatin1(row.caption));
    else
      action->setSeparator(true);
    action->setCheckable(row.checkable);
    if (row.setting.isOn) {
      // The check mark is set before the connection, so the starting state emits nothing and
      // writes nothing back.
      action->setChecked(row.setting.isOn(settings_));
      connect(action, &QAction::toggled, this, [this, turn = row.setting.turn](bool on) {
        turn(settings_, on);
        emit settingChanged();
      });
    }
    items_[IndexOf(row.item)] = action;
  }
}

void OptionsMenu::addTo(QMenu& menu) const { menu.addActions({items_.begin(), items_.end()}); }

void OptionsMenu::applyRunRules(bool running, bool singleUffOpen) {
  for (const OptionRow& row : kOptionRows) {
    // Items that always stay enabled are left to whoever else enables them.
    if (row.duringRun == NotDuringRun)
      item(row.item)->setEnabled(!running);
    else if (row.duringRun == NotWhileSingleUffOpen)
      item(row.item)->setEnabled(!singleUffOpen);
  }
}

QString OptionsMenu::statusParts(const ExportSettings& settings) {
  QString parts;
  for (const OptionRow& row : kOptionRows)
    if (row.statusPart && row.setting.isOn(settings)) parts += tr(row.statusPart);
  return parts;
}

}  // namespace kt
