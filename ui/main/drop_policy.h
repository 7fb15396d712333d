#pragma once
// What files dropped onto the main window's source file list or queue do, decided from the
// paths, the file pattern, the source folder and whether the queue is empty; the window carries
// the decision out.

#include <QString>
#include <QStringList>

namespace kt {

// The setup files' pattern, as the setup dialog's file list has it.
inline constexpr char kSetupPattern[] = "*.txt";

enum class DropAction {
  Refuse,     // nothing happens; message says why when it is not empty
  Queue,      // names are queued as "Add->" queues them, from sourceFolder
  LoadSetup,  // setupFile is opened as a setup file
};

struct DropDecision {
  DropAction action = DropAction::Refuse;
  QString message;         // why files were not taken, for the user; empty when all were
  QStringList names;       // Queue: the file names, in the order dropped
  QString moveSourceTo;    // Queue: the folder the source lists move to first; empty to stay
  QString setupFile;       // LoadSetup: the file
  bool replacesQueue = false;  // LoadSetup: the setup replaces a queue that is not empty
};

// Decided from the names alone. The files (folders and what is not there are passed over) that
// match pattern are queued; from another folder than sourceFolder only when they all come from
// one folder and the queue is empty, which moves the source folder there. One file alone that
// matches kSetupPattern is a setup file. Any other file is named in message and not taken.
DropDecision DecideDrop(const QStringList& paths, const QString& pattern,
                        const QString& sourceFolder, bool queueEmpty);

}  // namespace kt
