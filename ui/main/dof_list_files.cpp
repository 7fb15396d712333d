/*
 * Opens and saves the queue's lists as setup files or DOF tables through OpenSaveDialog, and picks
 * translated files for display. Each open or save method creates a dialog under dialogParent_ and
 * gives it a callback that runs on the chosen path and returns whether it succeeded. The callbacks
 * are loadSetup, saveSetup, loadDofTable, saveDofTable or the caller's show. A successful load
 * replaces both of labelling_'s lists in one call. lastSetupName_ keeps the last setup file's name
 * so that Save As proposes it.
 */
#include "ui/main/dof_list_files.h"

#include <QFileInfo>
#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/dof_labelling.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/run_inputs.h"
#include "core/setup_file.h"
#include "core/texts.h"
#include "core/dof_table.h"
#include "ui/controls/dir_list.h"
#include "ui/main/open_save_dialog.h"

namespace kt {

namespace {

// The open/save dialog's filter for each of its uses besides setup files ("*.txt").
constexpr char kTablePattern[] = "*.csv";
constexpr char kTranslatedPattern[] = "*.FRF;*.CPS;*.APS;*.COH;*.TIM;*.asc;*.unv;*.uff";

}  // namespace

DofListFiles::DofListFiles(ProgramState& state, DofLabelling& labelling, MessageSink& sink,
                           std::function<bool()> isIdle, QWidget* dialogParent)
    : QObject(dialogParent), state_(state), labelling_(labelling), sink_(sink),
      isIdle_(std::move(isIdle)), dialogParent_(dialogParent) {}

void DofListFiles::openSetup() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Open"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) { return loadSetup(file); }, dialogParent_);
  dialog->proposeName(QStringLiteral("*.*"));
  dialog->show();
}

void DofListFiles::saveSetupAs() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Save As"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) { return saveSetup(file); }, dialogParent_);
  // A setup name, never the output file a translation left in CurrentFileName.
  dialog->proposeName(lastSetupName_.isEmpty() ? QStringLiteral("setup.txt") : lastSetupName_);
  dialog->setAskBeforeReplacing(true);
  dialog->show();
}

bool DofListFiles::loadSetup(const std::filesystem::path& file) {
  // Both lists are filled locally and moved in only after LoadSetupFile succeeds, so a failed load
  // leaves the queue as it was.
  DofList list1, list2;
  std::vector<std::string> notes;
  if (!LoadSetupFile(file, list1, list2, sink_, &notes)) return false;
  labelling_.replaceLists(std::move(list1), std::move(list2));
  // Only the file name is kept; saveSetupAs proposes it next time.
  lastSetupName_ = QString::fromStdU16String(file.filename().u16string());
  if (notes.empty()) return true;
  // Everything the load could not take as it looks, in one message.
  std::string text;
  // Notes are joined by newlines with none before the first: notes a and b give "a\nb".
  for (const auto& note : notes) text += (text.empty() ? "" : "\n") + note;
  // Copied by iterator into a std::string, which works whether u8string returns std::string or
  // std::u8string.
  const auto name = file.u8string();
  sink_.Show({text, texts::kSetupTitle, MessageIcon::Exclamation,
              std::string(name.begin(), name.end())});
  return true;
}

bool DofListFiles::saveSetup(const std::filesystem::path& file) {
  // A file of the queue (or a table the settings name) is never written over, as no output
  // of a run is.
  auto inputs = std::make_shared<RunInputs>(labelling_.list2());
  inputs->Use(state_.settings);
  if (!SaveSetupFile(file, labelling_.list2(), sink_, inputs)) return false;
  lastSetupName_ = QString::fromStdU16String(file.filename().u16string());
  return true;
}

bool DofListFiles::openDroppedSetup(const QString& file, bool replacesQueue) {
  if (replacesQueue && !askReplaceQueue(file)) return false;
  // The dropped path is turned into a filesystem path through UTF-8. CurrentFileName takes only
  // the file's name, and only after a successful load.
  const bool loaded = loadSetup(PathFromUtf8(file.toStdString()));
  if (loaded) state_.CurrentFileName = QFileInfo(file).fileName().toStdString();
  return loaded;
}

bool DofListFiles::askReplaceQueue(const QString& setupFile) {
  // Example: 3 queued files give "The 3 queued files will be replaced by the files of setup.txt.";
  // a single file reads "The queued file".
  const int queued = static_cast<int>(labelling_.list1().size());
  const QString files = queued == 1 ? tr("The queued file") : tr("The %1 queued files").arg(queued);
  QMessageBox box(QMessageBox::Question, tr("Replace Queue"),
                  tr("%1 will be replaced by the files of %2.\nDo you want to replace the queue?")
                      .arg(files, QFileInfo(setupFile).fileName()),
                  QMessageBox::Yes | QMessageBox::No, dialogParent_);
  box.setObjectName(QStringLiteral("ReplaceQueueQuestion"));
  // No is the default, so pressing Enter keeps the queue. Plain text keeps a file name from being
  // read as markup.
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

void DofListFiles::openDofTable() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Open"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) { return loadDofTable(file); }, dialogParent_);
  dialog->setFilter(QLatin1String(kTablePattern));
  dialog->proposeName(QLatin1String(kTablePattern));
  dialog->show();
}

void DofListFiles::saveDofTableAs() {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Save As"), state_.CurrentFileName, sink_,
      [this](const std::filesystem::path& file) { return saveDofTable(file); }, dialogParent_);
  dialog->setFilter(QLatin1String(kTablePattern));
  dialog->proposeName(QStringLiteral("dofs.csv"));
  dialog->setAskBeforeReplacing(true);
  dialog->show();
}

bool DofListFiles::loadDofTable(const std::filesystem::path& file) {
  // Refused during a run, before the file is read.
  if (!isIdle_()) return false;
  DofList list2;
  if (!LoadDofTable(file, list2, sink_)) return false;
  // List1 is derived from the loaded list2, so both lists come from the one table.
  DofList list1 = FirstLinesOfGroups(list2);
  labelling_.replaceLists(std::move(list1), std::move(list2));
  return true;
}

bool DofListFiles::saveDofTable(const std::filesystem::path& file) {
  return SaveDofTable(file, labelling_.list2(), sink_);
}

void DofListFiles::openTranslatedFile(const QString& folder,
                                      std::function<bool(const QString&)> show) {
  auto* dialog = new OpenSaveDialog(
      QStringLiteral("Open"), state_.CurrentFileName, sink_,
      [show = std::move(show)](const std::filesystem::path& file) {
        // show gets the chosen path as a QString built from UTF-16, and its result is the dialog's
        // success.
        return show(QString::fromStdU16String(file.u16string()));
      },
      dialogParent_);
  dialog->setFilter(QLatin1String(kTranslatedPattern));
  // The outputs of the runs are where one looks first.
  dialog->dirOpenSave()->setPath(folder);
  dialog->proposeName(QStringLiteral("*.*"));
  dialog->show();
}

}  // namespace kt
