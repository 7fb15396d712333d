#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QCompleter;
class QLineEdit;
class QPushButton;

namespace kt {

// "Go to folder...": a typed or pasted path, completed from the file system. Hands back the
// folder it names; the caller moves its lists there.
class GoToFolderDialog : public QDialog {
  Q_OBJECT

 public:
  // start: the folder shown now, offered in the box and the base of a relative path.
  GoToFolderDialog(const QString& caption, const QString& start, QWidget* parent = nullptr);

  // The folder the box names: blanks and enclosing quotes dropped, "~" for the home folder,
  // relative to the start folder, a file's own folder for a file.
  QString folder() const;

  // Runs on "OK" (and Return) with the folder; false keeps the dialog open, its message said.
  using Check = std::function<bool(const QString& folder)>;
  void setCheck(Check check) { check_ = std::move(check); }

  // The box's text in place of the start folder, all of it selected.
  void proposeText(const QString& text);

  void accept() override;

  QLineEdit* txtFolder() const { return txtFolder_; }
  QPushButton* okButton() const { return ok_; }
  QCompleter* completer() const { return completer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString start_;
  Check check_;
  QLineEdit* txtFolder_ = nullptr;
  QPushButton* ok_ = nullptr;
  QCompleter* completer_ = nullptr;
};

}  // namespace kt
