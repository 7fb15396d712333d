/*
 * Turns a list of dropped paths into one DropDecision without reading any file. Folders and
 * missing paths are passed over, and the rest are split by name into files that match the source
 * pattern and others. A lone non-matching setup file becomes LoadSetup. Otherwise the others only
 * add to the message, and the matching files are queued when they share one folder that is the
 * source folder, or any one folder while the queue is empty.
 */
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
  // Only folders or missing paths: the drop is refused with an empty message, so nothing is said.
  if (files.isEmpty()) return decision;

  // Decided by name alone: the window's thread never reads a dropped file to tell its kind.
  QStringList matching;
  QStringList others;
  for (const QString& path : files)
    (FileList::matchesPattern(QFileInfo(path).fileName(), pattern) ? matching : others) << path;
  // Example: one *.txt file dropped alone loads as a setup. The same file dropped together with a
  // matching file is named in the message instead, and the matching file can still be queued.
  if (matching.isEmpty() && others.size() == 1 &&
      FileList::matchesPattern(QFileInfo(others.front()).fileName(), kSetupPattern)) {
    decision.action = DropAction::LoadSetup;
    decision.setupFile = others.front();
    decision.replacesQueue = !queueEmpty;
    return decision;
  }
  if (!others.isEmpty()) {
    QStringList names;
    for (const QString& path : others) names << QFileInfo(path).fileName();
    bool allSetup = true;
    for (const QString& name : names) allSetup = allSetup && FileList::matchesPattern(name, kSetupPattern);
    // Two setup files at once are refused: which one is meant is not clear.
    decision.message =
        allSetup ? Tr("Not taken: %1 (one setup file at a time).").arg(names.join(QStringLiteral(", ")))
                 : Tr("Not taken: %1 (not an analyser file or a setup file; the source filter is %2, "
           "setup files are %3).")
            .arg(names.join(QStringLiteral(", ")), pattern, QLatin1String(kSetupPattern));
    // Only refused files: return with the message. Otherwise the matching files go on to the
    // folder check, and the message is kept.
    if (matching.isEmpty()) return decision;
  }

  // A queued name is looked up in the source folder, so the files must come from there.
  const QString folder = QFileInfo(matching.front()).canonicalPath();
  bool oneFolder = true;
  for (const QString& path : matching)
    oneFolder = oneFolder && DirList::samePath(QFileInfo(path).canonicalPath(), folder);
  // Canonical paths resolve links and dots, so one folder reached by two spellings compares equal.
  // For a missing folder canonicalFilePath is empty, which matches no folder.
  const QString source = QFileInfo(sourceFolder).canonicalFilePath();
  if (!oneFolder || !DirList::samePath(folder, source)) {
    if (!oneFolder || !queueEmpty) {
      if (!decision.message.isEmpty()) decision.message += QLatin1Char('\n');
      decision.message += Tr("Files can be queued only from the source folder %1, or from any "
                            "one folder while the queue is empty.")
                             .arg(QDir::toNativeSeparators(sourceFolder));
      return decision;
    }
    // The queue is empty and all files share one folder, so they are queued and the source lists
    // move to that folder.
    decision.moveSourceTo = folder;
  }
  decision.action = DropAction::Queue;
  for (const QString& path : matching) decision.names << QFileInfo(path).fileName();
  return decision;
}

}  // namespace kt
