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

#include "ui/controls/dir_list.h"
#include "ui/controls/drive_list.h"
#include "ui/controls/file_list.h"
#include "ui/controls/twips.h"

namespace kt {

namespace {

template <typename W>
W* WithText(W* control, const QString& caption) {
  control->setText(caption);
  return control;
}

QWidget* MakeControl(ControlKind kind, const QString& caption, QWidget* parent,
                     MessageSink& sink) {
  switch (kind) {
    case ControlKind::Frame:
      return new QGroupBox(caption, parent);
    case ControlKind::Shape: {
      auto* shape = new QFrame(parent);
      shape->setFrameStyle(QFrame::Box | QFrame::Plain);
      return shape;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      return WithText(label, caption);
    }
    case ControlKind::TextBox:
      return WithText(new QLineEdit(parent), caption);
    case ControlKind::OptionButton:
      return WithText(new QRadioButton(parent), caption);
    case ControlKind::CheckBox:
      return WithText(new QCheckBox(parent), caption);
    case ControlKind::CommandButton:
      return WithText(new QPushButton(parent), caption);
    case ControlKind::HScrollBar:
      return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::ListBox:
      return new QListWidget(parent);
    case ControlKind::ComboBox:
      return new QComboBox(parent);
    case ControlKind::DriveListBox:
      return new DriveList(sink, parent);
    case ControlKind::DirListBox:
      return new DirList(sink, parent);
    case ControlKind::FileListBox:
      return new FileList(parent);
  }
  return nullptr;
}

}  // namespace

void MakeControls(std::span<const PlacedControl> rows, QWidget* client, MessageSink& sink) {
  for (const PlacedControl& row : rows) {
    QWidget* parent = client;
    if (row.frame) TakeControl(parent, client, row.frame);
    QWidget* control = MakeControl(row.kind, QString::fromLatin1(row.caption), parent, sink);
    Place(control, QString::fromLatin1(row.name), row.left, row.top, row.width, row.height);
  }
}

}  // namespace kt
