#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "core/geometry_table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt {

// "Geometry...": the node table and the trace table a UFF output carries as datasets 2411
// and 82. Either may be left empty. Each table is read as it is chosen; the dialog shows how
// many nodes and trace lines were taken, or the bad row, and OK takes only tables read whole.
class GeometryDialog : public QDialog {
  Q_OBJECT

 public:
  GeometryDialog(const QString& nodesFile, const QString& tracesFile, QWidget* parent = nullptr);

  QString nodesFile() const;
  QString tracesFile() const;
  // What the tables gave; null when a table was refused (or both names are empty).
  std::shared_ptr<const Geometry> geometry() const { return geometry_; }

  QLineEdit* txtNodes() const { return txtNodes_; }
  QLineEdit* txtTraces() const { return txtTraces_; }
  QLabel* summary() const { return summary_; }
  QPushButton* okButton() const { return ok_; }

 private:
  void readTables();
  void browse(QLineEdit* box, const QString& caption);

  QLineEdit* txtNodes_ = nullptr;
  QLineEdit* txtTraces_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::shared_ptr<const Geometry> geometry_;
};

// "9 nodes, 3 trace lines"; "no geometry" for none.
QString GeometrySummary(const Geometry* geometry);

}  // namespace kt
