#pragma once
// The files of "&DOF List File": setup files and DOF tables opened and saved through the
// open/save dialog, and translated files opened for the display.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

namespace kt {

class DofLabelling;
class MessageSink;
struct ProgramState;

class DofListFiles : public QObject {
  Q_OBJECT

 public:
  // A loaded file replaces labelling's lists; the dialogs share state's CurrentFileName and
  // are children of dialogParent. isIdle: false during a run, when no DOF table is loaded.
  DofListFiles(ProgramState& state, DofLabelling& labelling, MessageSink& sink,
               std::function<bool()> isIdle, QWidget* dialogParent);

  // "&Open Setup..." and "&Save Setup As...": the open/save dialog for a setup file.
  void openSetup();
  void saveSetupAs();
  // Replaces both lists; what the load could not take as it looks in one message after.
  bool loadSetup(const std::filesystem::path& file);
  bool saveSetup(const std::filesystem::path& file);
  // A setup file dropped on the window: asked first when it would replace a queue that is not
  // empty; once loaded, its name is the CurrentFileName.
  bool openDroppedSetup(const QString& file, bool replacesQueue);

  // "Load DOF Table..." and "Save DOF Table..." (CSV rows of file and the two DOF labels).
  void openDofTable();
  void saveDofTableAs();
  bool loadDofTable(const std::filesystem::path& file);
  bool saveDofTable(const std::filesystem::path& file);

  // "Open Translated File...": the dialog starts in folder (where the runs' outputs are) and
  // hands the chosen file to show.
  void openTranslatedFile(const QString& folder, std::function<bool(const QString&)> show);

 private:
  bool askReplaceQueue(const QString& setupFile);

  ProgramState& state_;
  DofLabelling& labelling_;
  MessageSink& sink_;
  std::function<bool()> isIdle_;
  QWidget* dialogParent_;
  QString lastSetupName_;  // the setup file last opened or saved, by name
};

}  // namespace kt
