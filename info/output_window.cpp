// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/output_window.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "widgets/beside_window.h"
#include "widgets/language.h"

namespace {

// Words the reported output path for the user and shows it in a column of labels. Each setter
// stores its part of the state and calls Redraw, which rewrites the labels from path_, tone_ and
// channels_ together, so the setters may come in any order. JudgeOutputPath decides whether the
// samples arrive unchanged; the helpers here only put its verdict into words. A value that is not
// known appears as this dash.
const QString kNone = QStringLiteral("–");

QString SampleFormatText(const std::optional<SampleFormat>& sample) {
  if (!sample) return kNone;
  // The channel count fills %n and also picks the plural form in the translation; the two arg()
  // calls then fill %1 and %2.
  return QCoreApplication::translate("OutputWindow", "%1, %2 Hz, %n csatorna", nullptr, int(sample->channels))
      .arg(QString::fromStdString(sample->format))
      .arg(sample->rate);
}

QString VolumeText(const std::optional<Volume>& volume) {
  if (!volume) return kNone;
  const double decibels = VolumeDecibels(volume->level);
  // Not only an infinite result but also -190 dB or anything lower is shown as −∞, since the
  // comparison is strict.
  const QString db = std::isfinite(decibels) && decibels > -190 ? DecimalNumber(decibels, 2) : QString("−∞");
  QString text = QString("%1 % (%2 dB)").arg(std::lround(VolumePercent(volume->level))).arg(db);
  if (volume->muted) text += QCoreApplication::translate("OutputWindow", ", némítva");
  return text;
}

// There is no default case, so a compiler that checks enum switches can point out a new kind
// without a text. The numbers in from and to change meaning with the kind: rates in Hz, channel
// counts or bits.
QString AlterationText(const Alteration& change) {
  switch (change.kind) {
    case Alteration::Kind::Resampled:
      return QCoreApplication::translate("OutputWindow", "átmintavételezve %1 → %2 Hz").arg(change.from).arg(change.to);
    case Alteration::Kind::MixedDown:
      return QCoreApplication::translate("OutputWindow", "lekeverve %1 → %n csatornára", nullptr, int(change.to))
          .arg(change.from);
    case Alteration::Kind::StreamVolume:
      return QCoreApplication::translate("OutputWindow", "hangfolyam hangereje");
    case Alteration::Kind::DeviceVolume:
      return QCoreApplication::translate("OutputWindow", "eszköz hangereje");
    case Alteration::Kind::NarrowerFormat:
      return QCoreApplication::translate("OutputWindow", "keskenyebb formátum (%1 → %2 bit)").arg(change.from).arg(change.to);
  }
  return {};
}

// Three outcomes: no text while the verdict is not known, one fixed sentence when nothing alters
// the samples, otherwise the alterations in their given order. Resampling from 44100 to 48000 plus
// a stream volume gives "átmintavételezve 44100 → 48000 Hz, hangfolyam hangereje" inside the
// sentence.
QString VerdictText(const OutputVerdict& verdict) {
  if (!verdict.known) return {};
  if (verdict.alterations.empty()) return QCoreApplication::translate("OutputWindow", "Az eszköz változatlanul kapja a mintákat.");
  QStringList changes;
  for (const Alteration& change : verdict.alterations) changes << AlterationText(change);
  return QCoreApplication::translate("OutputWindow", "A mintákat megváltoztatja: %1.").arg(changes.join(", "));
}

// Half of an odd rate ends in .5, so only then is one decimal asked for: 11025 gives 5512.5, while
// 48000 gives 24000.
QString WarningText(double tone, std::uint32_t deviceRate) {
  return QCoreApplication::translate("OutputWindow",
                                     "Figyelem: a hang frekvenciája (%1 Hz) eléri az eszköz mintavételi "
                                     "frekvenciájának felét (%2 Hz), így nem jut el a hangszóróig.")
      .arg(DecimalNumber(tone, 0))
      .arg(DecimalNumber(deviceRate / 2.0, deviceRate % 2 ? 1 : 0));
}

QString ChannelText(OutputChannels channels) {
  switch (channels) {
    case OutputChannels::Both: return QCoreApplication::translate("OutputWindow", "mindkét csatorna (egycsatornás hangfolyam)");
    case OutputChannels::Left: return QCoreApplication::translate("OutputWindow", "bal csatorna (a jobb néma)");
    case OutputChannels::Right: return QCoreApplication::translate("OutputWindow", "jobb csatorna (a bal néma)");
  }
  return {};
}

// Each value starts as the dash and can be selected with the mouse, so the user can copy it.
QLabel* Value(QWidget* parent, const char* name) {
  auto* label = new QLabel(kNone, parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

QString OutputStatusText(OutputStatus status) {
  switch (status) {
    case OutputStatus::Idle: return QCoreApplication::translate("OutputWindow", "Nem szól.");
    case OutputStatus::Playing: return QCoreApplication::translate("OutputWindow", "A hang eljut a kimeneti eszközig.");
    case OutputStatus::NoServer: return QCoreApplication::translate("OutputWindow", "Nincs hangkiszolgáló.");
    case OutputStatus::NoDevice: return QCoreApplication::translate("OutputWindow", "Nincs kimeneti eszköz.");
    case OutputStatus::StreamRefused: return QCoreApplication::translate("OutputWindow", "A kimenet nem fogadta a hangfolyamot.");
    case OutputStatus::DeviceSuspended: return QCoreApplication::translate("OutputWindow", "A kimeneti eszköz fel van függesztve.");
  }
  return {};
}

OutputWindow::OutputWindow(QWidget* owner) : InfoWindow(owner, "OutputWindow", tr("Hangkimenet"), QSize(460, 312)) {
  // Beside the main window, which goes on working.
  setModal(false);
  // The rows must exist before the first Redraw, which writes through the label pointers; that
  // call shows the empty path, no tone and both channels.
  CreateRows();
  Redraw();
}

void OutputWindow::PlaceOnShowing() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* where = owner ? owner->screen() : nullptr;
  // Without a visible owner there is nothing to stand beside, so the base class centres the
  // window, and does so once only.
  if (!owner || !owner->isVisible() || !where) {
    InfoWindow::PlaceOnShowing();
    return;
  }
  const QMargins frame = OwnerFrame();
  // PlaceBeside is given outer sizes, but setGeometry takes the client area, so the frame is added
  // first and removed afterwards. With margins of 4 at the left, right and bottom and 30 at the
  // top, 460 x 312 becomes 468 x 346.
  const QRect placed = PlaceBeside(where->availableGeometry(), owner->frameGeometry(), size().grownBy(frame));
  setGeometry(placed.marginsRemoved(frame));
}

void OutputWindow::CreateRows() {
  // Made without a parent; page takes it over in addLayout below.
  auto* rows = new QFormLayout;
  rows->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
  rows->addRow(tr("Hangkiszolgáló:"), Server = Value(this, "Server"));
  rows->addRow(tr("Kimeneti eszköz:"), Device = Value(this, "Device"));
  rows->addRow(tr("Eszköz formátuma:"), DeviceFormat = Value(this, "DeviceFormat"));
  rows->addRow(tr("Hangfolyam formátuma:"), StreamFormat = Value(this, "StreamFormat"));
  rows->addRow(tr("Csatorna:"), Channel = Value(this, "Channel"));
  rows->addRow(tr("Hangfolyam hangereje:"), StreamVolume = Value(this, "StreamVolume"));
  rows->addRow(tr("Eszköz hangereje:"), DeviceVolume = Value(this, "DeviceVolume"));
  rows->addRow(tr("Késleltetés:"), Latency = Value(this, "Latency"));
  rows->addRow(tr("Állapot:"), State = Value(this, "State"));
  Device->setWordWrap(true);

  Verdict = Value(this, "Verdict");
  Verdict->setWordWrap(true);
  QFont bold = font();
  bold.setBold(true);
  Verdict->setFont(bold);
  Warning = Value(this, "Warning");
  Warning->setWordWrap(true);
  QPalette red = Warning->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  Warning->setPalette(red);

  Button1 = new QPushButton(tr("Bezár"), this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  // Escape rejects the dialog as this button does: both only close it.
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

  auto* page = new QVBoxLayout(this);
  page->addLayout(rows);
  page->addSpacing(6);
  page->addWidget(Verdict);
  page->addWidget(Warning);
  // The stretch takes up the spare height, so the button stays at the bottom whether the warning
  // is shown or hidden.
  page->addStretch();
  page->addWidget(Button1, 0, Qt::AlignRight);
}

void OutputWindow::ShowPath(const OutputPath& path) {
  path_ = path;
  Redraw();
}

void OutputWindow::SetToneFrequency(std::optional<double> frequency) {
  tone_ = frequency;
  Redraw();
}

void OutputWindow::SetChannels(OutputChannels channels) {
  channels_ = channels;
  Redraw();
}

void OutputWindow::Redraw() {
  const OutputPath& p = path_;
  Server->setText(p.serverName.empty() ? kNone
                                       : QString::fromStdString(p.serverName + " " + p.serverVersion));
  // The name decides whether there is a device, even if a description is present. Both strings go
  // into one arg() call, so a "%2" inside the description is not taken for a place marker.
  Device->setText(p.deviceName.empty() ? kNone
                                       : QString("%1 (%2)").arg(QString::fromStdString(p.deviceDescription),
                                                               QString::fromStdString(p.deviceName)));
  DeviceFormat->setText(SampleFormatText(p.deviceSampleFormat));
  StreamFormat->setText(SampleFormatText(p.streamSampleFormat));
  Channel->setText(ChannelText(channels_));
  StreamVolume->setText(VolumeText(p.streamVolume));
  DeviceVolume->setText(VolumeText(p.deviceVolume));
  Latency->setText(p.latencyMs ? QString("%1 ms").arg(*p.latencyMs) : kNone);
  State->setText(OutputStatusText(p.status));
  const OutputVerdict verdict = JudgeOutputPath(p, tone_);
  Verdict->setText(VerdictText(verdict));
  // Both optionals are read unchecked here, so toneUnreachable may be true only when a tone and a
  // device format are present.
  Warning->setText(verdict.toneUnreachable ? WarningText(*tone_, p.deviceSampleFormat->rate) : QString());
  // Hidden, the label takes no room in the layout.
  Warning->setVisible(verdict.toneUnreachable);
}
