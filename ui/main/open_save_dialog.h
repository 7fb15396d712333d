#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt {

class DirList;
class DriveList;
class FileList;
class MessageSink;

// The command buttons cmdOpenSave(b), by b.
enum class OpenSaveButton { Ok, Cancel };

// OpenSave: the setup files' own file dialog. Modal, discarded when closed, and made afresh
// for every use, so each use starts with "*.*" in the name box and "*.txt" as the filter, in
// the process's current directory (which the dialog moves along with its directory list).
//
// The name box is the shared CurrentFileName: every change of the box is copied into it. "OK"
// and a double-click hand the chosen file to the action and close the dialog; "OK" with an
// empty name only closes it. "OK" acts on the name the box shows, never on a CurrentFileName
// set elsewhere meanwhile (a translation writing its output names). A name is taken relative
// to the file list's directory, an absolute path as it stands. When the action fails (a file
// not found, say) the dialog stays open behind the action's message for another name.
//
// Of the file list's two change notifications, a pattern change is the first (the pattern goes
// into the name box, then the directory and drive lists follow the file list's path) and a
// path change the second (the lists follow only), so moving between directories keeps a name
// already typed.
class OpenSaveDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidthTwips = 5010;
  static constexpr int kHeightTwips = 2730;

  // Loads or saves the file, as the caller's caption says ("Open", "Save As"); false when it
  // could not, after saying why.
  using Action = std::function<bool(const std::filesystem::path& file)>;

  // currentFileName and sink must outlive the dialog.
  OpenSaveDialog(const QString& caption, std::string& currentFileName, MessageSink& sink,
                 Action action, QWidget* parent = nullptr);

  // The name box's text (and so CurrentFileName), all of it selected.
  void proposeName(const QString& name);

  // The filter box's pattern ("*.txt" unless set), which the file list follows; for the
  // files other than setup files that the dialog opens and saves.
  void setFilter(const QString& pattern);

  // Saving asks before it replaces an existing file ("Replace File"); "No" writes nothing and
  // keeps the dialog open for another name.
  void setAskBeforeReplacing(bool ask) { askBeforeReplacing_ = ask; }

  // The file a name stands for: an absolute path as it stands; otherwise the file list's
  // directory, one separator, the name unchanged.
  std::filesystem::path fileFor(const std::string& name) const;

  QLineEdit* txtOpenSave() const { return txtOpenSave_; }
  FileList* filOpenSave() const { return filOpenSave_; }
  DirList* dirOpenSave() const { return dirOpenSave_; }
  DriveList* drvOpenSave() const { return drvOpenSave_; }
  QLabel* lblOpenSave(int i) const {  // 0 to 3
    return lblOpenSave_.at(static_cast<std::size_t>(i));
  }
  QLabel* label1() const { return label1_; }
  QLineEdit* text1() const { return text1_; }
  QPushButton* cmdOpenSave(OpenSaveButton b) const {
    return cmdOpenSave_.at(static_cast<std::size_t>(b));
  }

 private:
  void createControls();
  void connectControls();

  void followFileList(bool patternChanged);
  void followDirectory(const QString& path);
  void followDrive(const QString& root);
  void showDirectory(const QString& path);
  void takeFile(int row);
  void confirm();
  bool mayUse(const std::filesystem::path& file);

  std::string& currentFileName_;
  MessageSink& sink_;
  Action action_;
  bool askBeforeReplacing_ = false;

  std::array<QLabel*, 4> lblOpenSave_{};
  QLineEdit* txtOpenSave_ = nullptr;
  FileList* filOpenSave_ = nullptr;
  DirList* dirOpenSave_ = nullptr;
  DriveList* drvOpenSave_ = nullptr;
  QLabel* label1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  std::array<QPushButton*, 2> cmdOpenSave_{};
};

}  // namespace kt
