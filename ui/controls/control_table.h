#pragma once
// A window's controls as a table, the way a form lists them: objectName, kind, the frame that
// holds the control, its twips rectangle and its caption, one row per control in the order
// they are made.

#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <span>

#include "ui/controls/twips.h"

namespace kt {

class MessageSink;

enum class ControlKind {
  Frame,          // QGroupBox, the caption as its title
  Shape,          // a plain rectangle (QFrame)
  Label,          // plain text
  TextBox,        // QLineEdit, the caption as its text
  OptionButton,   // QRadioButton
  CheckBox,
  CommandButton,  // QPushButton
  HScrollBar,
  ListBox,        // QListWidget
  ComboBox,
  DriveListBox,   // DriveList
  DirListBox,     // DirList
  FileListBox     // FileList
};

struct PlacedControl {
  const char* name;  // objectName, such as "Cmd0(3)"
  ControlKind kind;
  const char* frame;  // objectName of the frame that holds it; nullptr for the client area
  int left;
  int top;
  int width;
  int height;
  const char* caption;  // Latin-1; nullptr for none
};

// Makes every row's control, in order, inside client or inside the frame a row names (made
// by an earlier row); the drive and directory lists report through sink.
void MakeControls(std::span<const PlacedControl> rows, QWidget* client, MessageSink& sink);

// Points a member at a control MakeControls made under client, by its objectName.
template <typename W>
void TakeControl(W*& member, const QWidget* client, const char* name) {
  member = client->findChild<W*>(QString::fromLatin1(name));
  Q_ASSERT(member);
}

// The same for a control array: members[i] is the control "name(i)".
template <typename W, std::size_t N>
void TakeControl(std::array<W*, N>& members, const QWidget* client, const char* name) {
  for (std::size_t i = 0; i < N; ++i) {
    members[i] = client->findChild<W*>(Indexed(name, static_cast<int>(i)));
    Q_ASSERT(members[i]);
  }
}

}  // namespace kt
