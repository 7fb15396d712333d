/*
 * Edits the unit, calibration factor and coupling of two channels in place. createControls builds
 * three frames that each hold a row per channel: a unit scroll bar with its name label, a factor
 * box, and an AC/DC pair. refill copies the settings into these controls on every explicit show
 * and activation. A move of a scroll bar stores the unit at once. confirm parses both factor boxes
 * and stores factors and couplings only when both boxes read; otherwise it reports through the
 * sink and keeps the dialog open.
 */
#include "ui/views/factor_dialog.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/factor_text.h"
#include "core/message_sink.h"
#include "core/number_text.h"
#include "core/tables.h"
#include "ui/controls/control_font.h"
#include "ui/controls/screen_place.h"
#include "ui/controls/twips.h"

namespace kt {

namespace {

constexpr int kWidthTwips = 2895;
constexpr int kHeightTwips = 3975;
// The unit bars run from kFirstUnit to kLastUnit inclusive, and UnitNames is indexed across that
// whole range, so the table needs at least kLastUnit + 1 entries.
constexpr int kFirstUnit = 1;
constexpr int kLastUnit = 14;

// The label belongs to the given parent, which deletes it.
QLabel* MakeLabel(const QString& text, int index, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(Indexed("Label1", index));
  return label;
}

}  // namespace

FactorDialog::FactorDialog(std::array<ChannelSettings, 2>& channels, MessageSink& sink,
                           QWidget* parent)
    : QDialog(parent), channels_(channels), sink_(sink) {
  setObjectName(QStringLiteral("frmFact"));
  setWindowTitle(QStringLiteral("Measurement Factor"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The dialog deletes itself when closed, so a pointer kept to it is no longer usable after
  // close().
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setFont(ControlFont());
  createControls();
  // The size is fixed only after the controls exist, so the layout is fitted into that fixed size.
  placeOnScreen();
}

void FactorDialog::createControls() {
  auto* frame1 = new QGroupBox(QStringLiteral("Measurement Unit"), this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* frame2 = new QGroupBox(QStringLiteral("Calibration factor"), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* frame3 = new QGroupBox(QStringLiteral("Coupling"), this);
  frame3->setObjectName(QStringLiteral("Frame3"));

  auto* units = new QGridLayout(frame1);
  auto* factors = new QGridLayout(frame2);
  auto* couplings = new QGridLayout(frame3);
  // The design size is small: keep the frames' insides tight.
  for (auto* grid : {units, factors, couplings}) {
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
  }

  // The unit name column is as wide as the widest name, so the scroll bars never move.
  int nameWidth = 0;
  const QFontMetrics metrics(font());
  for (int i = kFirstUnit; i <= kLastUnit; ++i)
    nameWidth = std::max(nameWidth, metrics.horizontalAdvance(QString::fromLatin1(
                                        UnitNames[static_cast<std::size_t>(i)])));

  // Each channel's labels get their own index in the Label1 series, so no two labels share a name.
  const std::array<int, 2> unitCaption{0, 1}, unitName{2, 3}, factorCaption{4, 5},
      couplingCaption{6, 8};
  const std::array<const char*, 2> designName{"Label3", "Label4"};
  // These design values show only until the first refill replaces them from the settings.
  const std::array<int, 2> designUnit{4, 1};
  const std::array<const char*, 2> optionGroup{"Option1", "Option2"};
  const std::array<const char*, 2> channelCaption{"Channel A:", "Channel B:"};

  for (int c = 0; c < 2; ++c) {
    const auto k = static_cast<std::size_t>(c);
    const auto caption = QString::fromLatin1(channelCaption[k]);

    units->addWidget(MakeLabel(caption, unitCaption[k], frame1), c, 0);
    unitLabels_[k] = MakeLabel(QString::fromLatin1(designName[k]), unitName[k], frame1);
    unitLabels_[k]->setMinimumWidth(nameWidth);
    units->addWidget(unitLabels_[k], c, 1);
    auto* bar = new QScrollBar(Qt::Horizontal, frame1);
    bar->setObjectName(Indexed("HSfact1", c));
    bar->setRange(kFirstUnit, kLastUnit);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // Set before the valueChanged connection, so building the dialog stores nothing.
    bar->setValue(designUnit[k]);
    unitBars_[k] = bar;
    units->addWidget(bar, c, 2);

    factors->addWidget(MakeLabel(caption, factorCaption[k], frame2), c, 0);
    auto* text = new QLineEdit(QStringLiteral("1.0"), frame2);
    text->setObjectName(Indexed("Text1", c));
    factorTexts_[k] = text;
    factors->addWidget(text, c, 1);

    couplings->addWidget(MakeLabel(caption, couplingCaption[k], frame3), c, 0);
    // Each pair in its own borderless container: the two channels' choices are independent.
    auto* pair = new QWidget(frame3);
    pair->setObjectName(c == 0 ? QStringLiteral("CouplingA") : QStringLiteral("CouplingB"));
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    acOptions_[k] = new QRadioButton(QStringLiteral("AC"), pair);
    acOptions_[k]->setObjectName(Indexed(optionGroup[k], 0));
    // AC starts checked; refill sets the real choice.
    acOptions_[k]->setChecked(true);
    dcOptions_[k] = new QRadioButton(QStringLiteral("DC"), pair);
    dcOptions_[k]->setObjectName(Indexed(optionGroup[k], 1));
    row->addWidget(acOptions_[k]);
    row->addWidget(dcOptions_[k]);
    row->addStretch();
    couplings->addWidget(pair, c, 1);

    // The channel is captured by value, so each bar reports its own channel.
    connect(bar, &QScrollBar::valueChanged, this, [this, c](int index) { unitChanged(c, index); });
  }
  units->setColumnStretch(2, 1);
  factors->setColumnStretch(1, 1);
  couplings->setColumnStretch(1, 1);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &FactorDialog::confirm);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(6);
  column->addWidget(frame1);
  column->addWidget(frame2);
  column->addWidget(frame3);
  column->addStretch();
  column->addWidget(ok, 0, Qt::AlignHCenter);
}

void FactorDialog::placeOnScreen() {
  // With no parent the primary screen is used. With no screen at all, the dialog keeps its
  // layout's size and position.
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The design size in twips is converted with each axis' own logical DPI.
  const QSize size(TwipsToPixels(kWidthTwips, screen->logicalDotsPerInchX()),
                   TwipsToPixels(kHeightTwips, screen->logicalDotsPerInchY()));
  setFixedSize(size);
  CentreOnScreen(*this, screen);
}

void FactorDialog::refill() {
  for (std::size_t c = 0; c < 2; ++c) {
    // The bar keeps the index within the table even if the setting ever left it.
    unitBars_[c]->setValue(channels_[c].UnitIndex);
    // The value read back is the clamped one. For example, a stored 20 becomes kLastUnit both on
    // the bar and in the settings.
    channels_[c].UnitIndex = static_cast<std::int16_t>(unitBars_[c]->value());
    unitLabels_[c]->setText(
        QString::fromLatin1(UnitNames[static_cast<std::size_t>(channels_[c].UnitIndex)]));
  }
  for (std::size_t c = 0; c < 2; ++c) {
    factorTexts_[c]->setText(QString::fromLatin1(ShortestDecimal(channels_[c].CalibrationFactor)));
    // Without this the box would show the end of a long number.
    factorTexts_[c]->setCursorPosition(0);  // a long number shows its leading digits
  }
  for (std::size_t c = 0; c < 2; ++c) {
    // AC is checked first so that the exclusive pair ends on one button. A nonzero Coupling means
    // DC, which matches the 1 that confirm writes.
    acOptions_[c]->setChecked(true);
    if (channels_[c].Coupling != 0) dcOptions_[c]->setChecked(true);
  }
}

bool FactorDialog::event(QEvent* e) {
  // Each activation discards factor text and couplings that were not confirmed.
  if (e->type() == QEvent::WindowActivate) refill();
  return QDialog::event(e);
}

void FactorDialog::showEvent(QShowEvent* e) {
  // Spontaneous shows, such as a window coming back from minimized, do not refill here; activation
  // covers those.
  if (!e->spontaneous()) refill();
  QDialog::showEvent(e);
}

// index comes from the bar, so it is already within kFirstUnit..kLastUnit.
void FactorDialog::unitChanged(int channel, int index) {
  const auto c = static_cast<std::size_t>(channel);
  channels_[c].UnitIndex = static_cast<std::int16_t>(index);
  unitLabels_[c]->setText(QString::fromLatin1(UnitNames[static_cast<std::size_t>(index)]));
  emit settingsChanged();
}

void FactorDialog::confirm() {
  // Both boxes are read before either is stored, so a bad Channel B leaves Channel A unchanged as
  // well.
  std::array<double, 2> factors{};
  for (std::size_t c = 0; c < 2; ++c) {
    const FactorReading reading = ReadCalibrationFactor(factorTexts_[c]->text().toStdString());
    if (!reading.value) {
      Message message;
      message.text = std::string("Calibration factor, ") + (c == 0 ? "Channel A" : "Channel B") +
                     ": " + reading.problem;
      message.title = "Measurement Factor";
      sink_.Show(message);
      factorTexts_[c]->setFocus();
      factorTexts_[c]->selectAll();
      // Stops at the first bad box, checking Channel A first. The text stays selected so it can be
      // retyped.
      return;
    }
    factors[c] = *reading.value;
  }
  for (std::size_t c = 0; c < 2; ++c) {
    channels_[c].CalibrationFactor = factors[c];
    // 0 stands for AC and 1 for DC, the values refill reads back.
    channels_[c].Coupling = acOptions_[c]->isChecked() ? 0 : 1;
  }
  emit settingsChanged();
  // Closing also deletes the dialog, because of WA_DeleteOnClose.
  close();
}

}  // namespace kt
