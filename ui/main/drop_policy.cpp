#include "ui/main/drop_policy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "ui/controls/dir_list.h"
#include "ui/controls/file_list.h"

namespace kt {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("DropPolicy", text); }

}  // namespace

DropDecision DecideDrop(const QStringList& paths, const QString& pattern,
                        const QString& sourceFolder, bool queueEmpty) {
  DropDecision decision;
  QStringList files;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isFile()) files << info.absoluteFilePath();
  }
  if (files.isEmpty()) return decision;

  QStringList matching;
  for (const QString& path : files)
    if (FileList::matchesPattern(QFileInfo(path).fileName(), pattern)) matching << path;
  if (matching.isEmpty()) {
    if (files.size() == 1) {
      decision.action = DropAction::LoadSetup;
      decision.setupFile = files.front();
      decision.replacesQueue = !queueEmpty;
      return decision;
    }
    decision.message = Tr("None of the dropped files matches the filter %1.").arg(pattern);
    return decision;
  }

  // A queued name is looked up in the source folder, so the files must come from there.
  const QString folder = QFileInfo(matching.front()).canonicalPath();
  bool oneFolder = true;
  for (const QString& path : matching)
    oneFolder = oneFolder && DirList::samePath(QFileInfo(path).canonicalPath(), folder);
  const QString source = QFileInfo(sourceFolder).canonicalFilePath();
  if (!oneFolder || !DirList::samePath(folder, source)) {
    if (!oneFolder || !queueEmpty) {
      decision.message = Tr("Files can be queued only from the source folder %1, or from any "
                            "one folder while the queue is empty.")
                             .arg(QDir::toNativeSeparators(sourceFolder));
      return decision;
    }
    decision.moveSourceTo = folder;
  }
  decision.action = DropAction::Queue;
  for (const QString& path : matching) decision.names << QFileInfo(path).fileName();
  return decision;
}

}  // namespace kt
