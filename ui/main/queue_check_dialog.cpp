/*
 * Shows, modally, the problems the check before a run found, one item per problem, with "Translate
 * anyway" accepting and "Cancel" rejecting.
 */
#include "ui/main/queue_check_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/texts.h"
#include "ui/controls/display_text.h"

namespace kt {

QueueCheckDialog::QueueCheckDialog(const std::vector<QueueProblem>& problems, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("QueueCheck"));
  setWindowTitle(QString::fromLatin1(texts::kCheckTitle));
  setModal(true);

  intro_ = new QLabel(QString::fromLatin1(texts::kCheckIntro), this);
  intro_->setObjectName(QStringLiteral("lblCheck"));
  problems_ = new QListWidget(this);
  problems_->setObjectName(QStringLiteral("lstProblems"));
  for (const QueueProblem& problem : problems)
    problems_->addItem(DisplayText(QueueProblemText(problem)));
  problems_->setMinimumWidth(560);
  // Outputs written twice can name thousands of entries: lines wrap, never scroll sideways.
  problems_->setWordWrap(true);
  problems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Adjust lays the items out again on resize, so a wrapped item's height follows the list's
  // width.
  problems_->setResizeMode(QListView::Adjust);
  // Wrapped items can be tall, so scrolling goes by pixel, not by whole item.
  problems_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

  translateAnyway_ = new QPushButton(QString::fromLatin1(texts::kTranslateAnyway), this);
  translateAnyway_->setObjectName(QStringLiteral("cmdTranslateAnyway"));
  cancel_ = new QPushButton(QString::fromLatin1(texts::kCancel), this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  // Nothing is written unless asked for: Enter cancels too.
  cancel_->setDefault(true);
  connect(translateAnyway_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  // The stretch pushes both buttons to the right.
  buttons->addStretch();
  buttons->addWidget(translateAnyway_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro_);
  layout->addWidget(problems_);
  layout->addLayout(buttons);
}

}  // namespace kt
