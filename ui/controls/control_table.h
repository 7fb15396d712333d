#pragma once
// A window's controls as a table, the way a form lists them: objectName, the member the control
// goes into (its type says what is made), the frame that holds it, its twips rectangle and its
// caption, one row per control in the order they are made. A member of a type the table cannot
// make, or an index past a member array's end, fails the build; a row whose name does not carry
// its slot's index, a slot filled twice or left empty, or a frame not made yet stops the
// program at start with a message naming the row, in every build type.

#include <QString>
#include <array>
#include <cstddef>
#include <type_traits>

#include "ui/controls/twips.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace kt {

class DirList;
class DriveList;
class FileList;
class MessageSink;

// The kinds of control a table makes, by the member's type; the caption is the group box's
// title or the text of the others that have one. The drive and directory lists report
// through sink.
QGroupBox* MakeControl(std::type_identity<QGroupBox>, const QString& caption, QWidget* parent,
                       MessageSink& sink);
QFrame* MakeControl(std::type_identity<QFrame>, const QString&, QWidget* parent, MessageSink&);
QLabel* MakeControl(std::type_identity<QLabel>, const QString& caption, QWidget* parent,
                    MessageSink&);
QLineEdit* MakeControl(std::type_identity<QLineEdit>, const QString& caption, QWidget* parent,
                       MessageSink&);
QRadioButton* MakeControl(std::type_identity<QRadioButton>, const QString& caption,
                          QWidget* parent, MessageSink&);
QCheckBox* MakeControl(std::type_identity<QCheckBox>, const QString& caption, QWidget* parent,
                       MessageSink&);
QPushButton* MakeControl(std::type_identity<QPushButton>, const QString& caption,
                         QWidget* parent, MessageSink&);
QScrollBar* MakeControl(std::type_identity<QScrollBar>, const QString&, QWidget* parent,
                        MessageSink&);  // horizontal
QListWidget* MakeControl(std::type_identity<QListWidget>, const QString&, QWidget* parent,
                         MessageSink&);
QComboBox* MakeControl(std::type_identity<QComboBox>, const QString&, QWidget* parent,
                       MessageSink&);
DriveList* MakeControl(std::type_identity<DriveList>, const QString&, QWidget* parent,
                       MessageSink& sink);
DirList* MakeControl(std::type_identity<DirList>, const QString&, QWidget* parent,
                     MessageSink& sink);
FileList* MakeControl(std::type_identity<FileList>, const QString&, QWidget* parent,
                      MessageSink&);

// Stops the program: the control table of a window is wrong. row is the row's objectName.
[[noreturn]] void ControlTableFault(const char* row, const char* what);

// Where a row's control goes in the form (the window that owns the table).
template <typename Form>
struct ControlSlot {
  // Makes the control into the slot and returns it; nullptr when the slot was filled already.
  QWidget* (*make)(Form& form, QWidget* parent, const QString& caption, MessageSink& sink) =
      nullptr;
  QWidget* (*made)(const Form& form) = nullptr;  // the slot's control, or nullptr
  bool (*whole)(const Form& form) = nullptr;  // every slot of the slot's member is filled
  int index = -1;  // the slot's index in a member array; -1 for a single member
};

namespace control_table {

template <typename T>
struct MemberOf;
template <typename F, typename M>
struct MemberOf<M F::*> {
  using Form = F;
  using Type = M;
};

template <typename M>
struct Slots;
template <typename W>
struct Slots<W*> {
  using Widget = W;
  static constexpr std::size_t kCount = 1;
  static W*& at(W*& member, std::size_t) { return member; }
  static bool whole(W* const& member) { return member != nullptr; }
};
template <typename W, std::size_t N>
struct Slots<std::array<W*, N>> {
  using Widget = W;
  static constexpr std::size_t kCount = N;
  static W*& at(std::array<W*, N>& member, std::size_t i) { return member[i]; }
  static bool whole(const std::array<W*, N>& member) {
    for (W* w : member)
      if (!w) return false;
    return true;
  }
};

template <auto Member, int Index>
constexpr auto MakeSlot() {
  using Form = typename MemberOf<decltype(Member)>::Form;
  using Kind = Slots<typename MemberOf<decltype(Member)>::Type>;
  static_assert(Index < 0 ? Kind::kCount == 1 : static_cast<std::size_t>(Index) < Kind::kCount,
                "a control array's index is past its end, or a single member has an index");
  constexpr std::size_t at = Index < 0 ? 0 : static_cast<std::size_t>(Index);
  ControlSlot<Form> slot;
  slot.make = [](Form& form, QWidget* parent, const QString& caption,
                 MessageSink& sink) -> QWidget* {
    auto*& widget = Kind::at(form.*Member, at);
    if (widget) return nullptr;
    widget = MakeControl(std::type_identity<typename Kind::Widget>{}, caption, parent, sink);
    return widget;
  };
  slot.made = [](const Form& form) -> QWidget* {
    return Kind::at(const_cast<Form&>(form).*Member, at);
  };
  slot.whole = [](const Form& form) { return Kind::whole(form.*Member); };
  slot.index = Index;
  return slot;
}

// The row's name carries its slot's index: "Text0(3)" for index 3, no "(...)" for a single one.
bool NameFitsIndex(const char* name, int index);
void PlaceMade(QWidget* control, const char* name, int left, int top, int width, int height);

}  // namespace control_table

// The slot of a single member (Into<&Form::frame1_>) or of one of a member array
// (Into<&Form::text0_, 3>).
template <auto Member, int Index = -1>
inline constexpr auto Into = control_table::MakeSlot<Member, Index>();

template <typename Form>
struct PlacedControl {
  const char* name;  // objectName, such as "Cmd0(3)"
  ControlSlot<Form> into;
  ControlSlot<Form> frame;  // the frame that holds it (made by an earlier row); {} for the client
  int left;
  int top;
  int width;
  int height;
  const char* caption;  // Latin-1; nullptr for none
};

// Makes every row's control, in order, into its slot of form, inside client or inside the
// frame the row names; then checks that every member a row names is filled.
template <typename Form, std::size_t N>
void MakeControls(const PlacedControl<Form> (&rows)[N], Form& form, QWidget* client,
                  MessageSink& sink) {
  for (const PlacedControl<Form>& row : rows) {
    if (!control_table::NameFitsIndex(row.name, row.into.index))
      ControlTableFault(row.name, "its name does not carry its slot's index");
    QWidget* parent = client;
    if (row.frame.made) {
      parent = row.frame.made(form);
      if (!parent) ControlTableFault(row.name, "its frame is not made by an earlier row");
    }
    QWidget* control = row.into.make(form, parent, QString::fromLatin1(row.caption), sink);
    if (!control) ControlTableFault(row.name, "its slot is filled by an earlier row");
    control_table::PlaceMade(control, row.name, row.left, row.top, row.width, row.height);
  }
  for (const PlacedControl<Form>& row : rows)
    if (!row.into.whole(form)) ControlTableFault(row.name, "a slot of its member has no row");
}

}  // namespace kt
