#include "ui/main/status_line.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/geometry_table.h"
#include "ui/controls/control_font.h"
#include "ui/main/options_menu.h"

namespace kt {

namespace {

QString ShownLabel(const std::string& label) {
  return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

QString NextAddsPreview(const DofLabelling& labelling) {
  // The next Add records the current-DOF boxes as they stand; the ones after it, what those
  // boxes show after each Add.
  std::vector<DofLabelling::LabelPair> pairs{
      {labelling.text(DofBox::ChannelA), labelling.text(DofBox::ChannelB)}};
  for (DofLabelling::LabelPair& pair : labelling.labelsAfterAdds(2))
    pairs.push_back(std::move(pair));
  QStringList shown;
  for (const DofLabelling::LabelPair& pair : pairs)
    shown << QStringLiteral("A %1 / B %2")
                 .arg(ShownLabel(pair.channelA), ShownLabel(pair.channelB));
  // The fixed channel is named, since at start neither option shows it.
  return QObject::tr("next, %1 fixed: %2, then %3")
      .arg(labelling.fixedChannel() == Channel::A ? QStringLiteral("A") : QStringLiteral("B"),
           shown.front(), shown.mid(1).join(QStringLiteral(", ")));
}

StatusLine::StatusLine(QMainWindow& window, const ExportSettings& settings,
                       const DofLabelling& labelling)
    : QObject(&window), window_(window), settings_(settings), labelling_(labelling) {
  QStatusBar* bar = window.statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(false);  // the window has a fixed size
  bar->setFont(ControlFont(false));
  label_ = new QLabel(bar);
  label_->setObjectName(QStringLiteral("StatusLine"));
  label_->setTextFormat(Qt::PlainText);
  // Two lines high before the window takes its size.
  label_->setText(QStringLiteral(" \n "));
  bar->addWidget(label_, 1);

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(0);
  connect(timer_, &QTimer::timeout, this, &StatusLine::update);
}

QString StatusLine::formatText(const ExportSettings& settings) {
  if (settings.exportMat)
    return tr("MATLAB file %1").arg(QString::fromStdString(settings.matFileName));
  if (settings.exportOrva) return tr("ORVA files");
  QString format = settings.uffSingleFile
                       ? tr("UFF into %1").arg(QString::fromStdString(settings.uffSingleFileName))
                       : tr("UFF files .%1").arg(QString::fromStdString(settings.UffExtension));
  format += OptionsMenu::statusParts(settings);
  if (const Geometry* geometry = settings.geometry.get(); geometry && !geometry->empty())
    format += tr(", geometry %1 nodes").arg(static_cast<int>(geometry->nodes.size()));
  return format;
}

void StatusLine::update() {
  const int queued = static_cast<int>(labelling_.list1().size());
  const QString files = queued == 0   ? tr("No files queued")
                        : queued == 1 ? tr("1 file queued")
                                      : tr("%1 files queued").arg(QLocale(QLocale::English).toString(queued));
  const QString destination = QString::fromStdString(settings_.DestinationPath);
  const QString to = tr("to %1");
  const QString next = NextAddsPreview(labelling_);
  const QString separator = QStringLiteral("  |  ");
  // Two lines, what matters first on each: the queue, the last run and the format; then the
  // labels the next Adds give, whole, and the destination.
  const QString format = formatText(settings_);
  const QFontMetrics metrics(label_->font());
  const int room = window_.width() - 4 * metrics.averageCharWidth();
  QStringList first{files};
  if (!lastRun_.isEmpty()) {
    // What the run wrote, when that is not simply the format shown after it.
    QString run = lastRun_;
    if (!lastRunFormats_.isEmpty() && lastRunFormats_ != QStringList{format})
      run.insert(lastRun_.indexOf(QStringLiteral(" translated")) + 11,
                 QStringLiteral(" (%1)").arg(metrics.elidedText(
                     lastRunFormats_.join(QStringLiteral("; ")), Qt::ElideRight, room / 3)));
    first << run;
  }
  label_->setToolTip(first.join(separator) + separator + format + QLatin1Char('\n') + next +
                     separator + to.arg(destination));

  const QString head = first.join(separator) + separator;
  const QString line1 =
      head + metrics.elidedText(format, Qt::ElideRight,
                                std::max(room - metrics.horizontalAdvance(head),
                                         10 * metrics.averageCharWidth()));
  // A long destination gives way in its middle, never to a few letters.
  const QString nextThen = next + separator + to.arg(QString());
  const int keep = std::max(room - metrics.horizontalAdvance(nextThen),
                            30 * metrics.averageCharWidth());
  const QString line2 = nextThen + metrics.elidedText(destination, Qt::ElideMiddle, keep);
  label_->setText(line1 + QLatin1Char('\n') + line2);
}

void StatusLine::updateLater() { timer_->start(); }

void StatusLine::ranTranslation(int translated, int total, bool aborted,
                                const QStringList& formats) {
  const QLocale english(QLocale::English);
  QString text = total == 1 ? tr("last run: %1 of 1 file translated").arg(translated)
                            : tr("last run: %1 of %2 files translated")
                                  .arg(english.toString(translated), english.toString(total));
  if (aborted) text += tr(", aborted");
  lastRun_ = text;
  lastRunFormats_ = formats;
  update();
}

void StatusLine::forgetLastRun() {
  if (lastRun_.isEmpty()) return;
  lastRun_.clear();
  updateLater();
}

}  // namespace kt
