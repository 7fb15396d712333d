/*
 * Builds the "Geometry..." dialog, which takes a node table and a trace table as CSV file names
 * and shows what they give. The constructor lays out the two boxes, their Browse buttons and a
 * summary label, and connects each box's textChanged to readTables. readTables passes both names
 * together to LoadGeometry on every edit of either box. It then shows either the node and
 * trace-line counts or the table problem, and enables OK only while no table was refused. The
 * geometry from the last read is kept for the caller.
 */
#include "ui/main/geometry_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt {

// Worked example: a null or empty geometry gives "no geometry"; 1 node and 3 traces give "1 node,
// 3 trace lines". The count of one is handled on its own so that it never reads "1 nodes".
QString GeometrySummary(const Geometry* geometry) {
  if (!geometry || geometry->empty()) return QObject::tr("no geometry");
  const auto nodes = static_cast<int>(geometry->nodes.size());
  const auto lines = static_cast<int>(geometry->traces.size());
  return (nodes == 1 ? QObject::tr("1 node") : QObject::tr("%1 nodes").arg(nodes)) + ", " +
         (lines == 1 ? QObject::tr("1 trace line") : QObject::tr("%1 trace lines").arg(lines));
}

GeometryDialog::GeometryDialog(const QString& nodesFile, const QString& tracesFile,
                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Geometry"));
  txtNodes_ = new QLineEdit(nodesFile, this);
  txtNodes_->setObjectName(QStringLiteral("txtNodes"));
  txtTraces_ = new QLineEdit(tracesFile, this);
  txtTraces_->setObjectName(QStringLiteral("txtTraces"));
  txtNodes_->setToolTip(tr("A CSV table of node, x, y, z in metres; written as dataset 2411."));
  txtTraces_->setToolTip(
      tr("A CSV table of trace line, colour, then its nodes (0 lifts the pen); written as "
         "datasets 82."));
  auto* browseNodes = new QPushButton(tr("Browse..."), this);
  auto* browseTraces = new QPushButton(tr("Browse..."), this);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lblGeometry"));
  summary_->setWordWrap(true);
  summary_->setMinimumWidth(420);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Nodes:"), this), 0, 0);
  grid->addWidget(txtNodes_, 0, 1);
  grid->addWidget(browseNodes, 0, 2);
  grid->addWidget(new QLabel(tr("Trace lines:"), this), 1, 0);
  grid->addWidget(txtTraces_, 1, 1);
  grid->addWidget(browseTraces, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(summary_);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browseNodes, &QPushButton::clicked, this,
          [this] { browse(txtNodes_, tr("Node table")); });
  connect(browseTraces, &QPushButton::clicked, this,
          [this] { browse(txtTraces_, tr("Trace table")); });
  connect(txtNodes_, &QLineEdit::textChanged, this, &GeometryDialog::readTables);
  connect(txtTraces_, &QLineEdit::textChanged, this, &GeometryDialog::readTables);
  // textChanged fires only on later edits, so this first call makes the summary and OK state match
  // the names the dialog opened with.
  readTables();
}

QString GeometryDialog::nodesFile() const { return txtNodes_->text().trimmed(); }
QString GeometryDialog::tracesFile() const { return txtTraces_->text().trimmed(); }

void GeometryDialog::readTables() {
  // Both names go in on each call, even when only one box changed, because LoadGeometry reads the
  // pair as one geometry.
  const GeometryLoad load =
      LoadGeometry(nodesFile().toStdString(), tracesFile().toStdString());
  // Replaced on every read, so geometry() always reflects the current text of both boxes rather
  // than an earlier choice.
  geometry_ = load.geometry;
  if (load.problem) {
    // A problem takes the summary's place, so the user sees the bad row instead of partial counts.
    summary_->setText(QString::fromStdString(TableProblemText(*load.problem)));
  } else {
    summary_->setText(GeometrySummary(geometry_.get()));
  }
  // A refused table is never taken: the run would otherwise write half a geometry.
  ok_->setEnabled(!load.problem);
}

// The file dialog opens at the box's current text. A cancelled dialog returns an empty name and
// leaves the box as it was; a chosen file goes in through setText, whose textChanged rereads the
// tables.
void GeometryDialog::browse(QLineEdit* box, const QString& caption) {
  const QString file = QFileDialog::getOpenFileName(this, caption, box->text(),
                                                    tr("CSV tables (*.csv);;All files (*)"));
  if (!file.isEmpty()) box->setText(file);
}

}  // namespace kt
