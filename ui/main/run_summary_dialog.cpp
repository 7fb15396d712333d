#include "ui/main/run_summary_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

#include "core/problem_list.h"
#include "core/texts.h"
#include "ui/controls/display_text.h"

namespace kt {

namespace {

// "#1, #2 and #6".
QString Positions(const std::vector<int>& positions) {
  QStringList listed;
  for (int p : positions) listed << QStringLiteral("#%1").arg(p);
  const QString last = listed.isEmpty() ? QString() : listed.takeLast();
  return listed.isEmpty() ? last
                          : listed.join(QStringLiteral(", ")) + QObject::tr(" and ") + last;
}

}  // namespace

RunSummaryDialog::RunSummaryDialog(int notTranslated, int total, int notReached,
                                   const ProblemList& problems,
                                   const std::vector<ReplacedOutput>& replaced,
                                   const QString& verification, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("RunSummary"));
  setWindowTitle(QString::fromLatin1(texts::kSummaryTitle));
  setModal(true);

  QString text = DisplayText(RunSummaryText(notTranslated, total, notReached));
  if (!replaced.empty())
    text += QLatin1Char(' ') +
            (replaced.size() == 1
                 ? tr("1 output was written by more than one queued file; it holds what the "
                      "last of them wrote.")
                 : tr("%1 outputs were written by more than one queued file; each holds what "
                      "the last of them wrote.")
                       .arg(replaced.size()));
  if (!verification.isEmpty()) text += QLatin1Char(' ') + verification;
  // A warning only where something was lost or went wrong.
  const bool warn = notTranslated > 0 || !problems.items().empty();
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("lblIcon"));
  icon->setPixmap(style()
                      ->standardIcon(warn ? QStyle::SP_MessageBoxWarning
                                          : QStyle::SP_MessageBoxInformation)
                      .pixmap(32, 32));
  icon->setProperty("warning", warn);
  summary_ = new QLabel(text, this);
  summary_->setObjectName(QStringLiteral("lblSummary"));
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);

  QString listed;
  for (const ReplacedOutput& output : replaced)
    listed += tr("%1 was written by %2; it holds what #%3 wrote.\n")
                  .arg(DisplayText(output.name), Positions(output.positions))
                  .arg(output.positions.empty() ? 0 : output.positions.back());
  listed += DisplayText(ProblemListText(problems));

  // Read-only, but selectable and copyable, so the list can go into a note or a mail.
  problems_ = new QPlainTextEdit(this);
  problems_->setObjectName(QStringLiteral("txtProblems"));
  problems_->setReadOnly(true);
  // Long lines wrap at the box's width (anywhere, for a long name without blanks), so no
  // line needs a sideways scroll.
  problems_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  problems_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  problems_->setPlainText(listed);
  problems_->setMinimumSize(560, 200);
  // Nothing to list: no empty box under the sentence.
  problems_->setVisible(!listed.isEmpty());
  if (listed.isEmpty()) summary_->setMinimumWidth(420);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(summary_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(problems_);
  layout->addLayout(buttons);
}

}  // namespace kt
