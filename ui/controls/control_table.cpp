/*
 * Provides one MakeControl overload per control type the table can make. Each overload creates the
 * widget under parent and, where the type has one, sets its caption. MakeControls in the header
 * picks the overload from the member's type through std::type_identity. This file also holds the
 * non-template steps MakeControls calls for each row: NameFitsIndex before making,
 * ControlTableFault on a bad row, and PlaceMade after making.
 */
#include "ui/controls/control_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtGlobal>
#include <string>

#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/twips.h"

namespace kt {

namespace {

// Shared by the captioned controls, so each overload still returns the concrete type its slot
// stores.
template <typename W>
W* WithText(W* control, const QString& caption) {
  control->setText(caption);
  return control;
}

}  // namespace

QGroupBox* MakeControl(std::type_identity<QGroupBox>, const QString& caption, QWidget* parent,
                       MessageSink&) {
  return new QGroupBox(caption, parent);
}

// The caption is ignored; the frame is drawn as a plain box.
QFrame* MakeControl(std::type_identity<QFrame>, const QString&, QWidget* parent, MessageSink&) {
  auto* shape = new QFrame(parent);
  shape->setFrameStyle(QFrame::Box | QFrame::Plain);
  return shape;
}

QLabel* MakeControl(std::type_identity<QLabel>, const QString& caption, QWidget* parent,
                    MessageSink&) {
  auto* label = new QLabel(parent);
  // Plain text, so a caption holding '<' or '&' shows as written and is not taken as rich text.
  label->setTextFormat(Qt::PlainText);
  return WithText(label, caption);
}

QLineEdit* MakeControl(std::type_identity<QLineEdit>, const QString& caption, QWidget* parent,
                       MessageSink&) {
  return WithText(new QLineEdit(parent), caption);
}

QRadioButton* MakeControl(std::type_identity<QRadioButton>, const QString& caption,
                          QWidget* parent, MessageSink&) {
  return WithText(new QRadioButton(parent), caption);
}

QCheckBox* MakeControl(std::type_identity<QCheckBox>, const QString& caption, QWidget* parent,
                       MessageSink&) {
  return WithText(new QCheckBox(parent), caption);
}

QPushButton* MakeControl(std::type_identity<QPushButton>, const QString& caption,
                         QWidget* parent, MessageSink&) {
  return WithText(new QPushButton(parent), caption);
}

QScrollBar* MakeControl(std::type_identity<QScrollBar>, const QString&, QWidget* parent,
                        MessageSink&) {
  // Always horizontal; a row has no way to ask for a vertical one.
  return new QScrollBar(Qt::Horizontal, parent);
}

QListWidget* MakeControl(std::type_identity<QListWidget>, const QString&, QWidget* parent,
                         MessageSink&) {
  return new QListWidget(parent);
}

QComboBox* MakeControl(std::type_identity<QComboBox>, const QString&, QWidget* parent,
                       MessageSink&) {
  return new QComboBox(parent);
}

DriveList* MakeControl(std::type_identity<DriveList>, const QString&, QWidget* parent,
                       MessageSink& sink) {
  return new DriveList(sink, parent);
}

DirList* MakeControl(std::type_identity<DirList>, const QString&, QWidget* parent,
                     MessageSink& sink) {
  return new DirList(sink, parent);
}

FileList* MakeControl(std::type_identity<FileList>, const QString&, QWidget* parent,
                      MessageSink&) {
  return new FileList(parent);
}

void ControlTableFault(const char* row, const char* what) {
  // qFatal stops the program in every build type, which keeps the [[noreturn]] declaration true.
  qFatal("control table, row %s: %s", row, what);
}

namespace control_table {

// With index -1, any '(' fails the name. Otherwise the name must end in "(index)" with something
// before it: "Text0(3)" fits 3, but "(3)" alone and "Text0(13)" do not.
bool NameFitsIndex(const char* name, int index) {
  const std::string text(name);
  if (index < 0) return text.find('(') == std::string::npos;
  const std::string suffix = "(" + std::to_string(index) + ")";
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Converts the Latin-1 name and hands the twips rectangle to Place.
void PlaceMade(QWidget* control, const char* name, int left, int top, int width, int height) {
  Place(control, QString::fromLatin1(name), left, top, width, height);
}

}  // namespace control_table

}  // namespace kt
