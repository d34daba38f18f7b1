// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the frame, the menus, the volume column, the speaker
// button and a table of generator pages (pages/), each of which owns its
// controls.  The window owns the sound image and rebuilds it from the active
// page's signal whenever a page asks, the tab changes or the rate changes.
// Its controls keep the object names of their design (ScrollBar2,
// N96000Hz1 ...), by which screenshots and tests find them.
//
// Member functions are defined by concern: the window and its layout,
// playback, rate, channels, reset, stay on top, the help menu, saving and the
// way to the output device.
#include <QMainWindow>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/save_wave.h"
#include "image/sweep_image.h"
#include "image/wave_image.h"
#include "format/output_channels.h"
#include "sound/model/output_path.h"
#include "synth/core/signals.h"

class AboutBox;
class ChangeLogWindow;
class Dialogs;
class GeneratorPage;
class HelpWindow;
class OutputWindow;
class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class ScrollBar;
class SinePage;
class SoundOutput;
class SweepBuild;
class SweepPage;
class VolumeControl;

class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  MainWindow(SoundOutput& player, Dialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Read-only views, for tests and tools.
  std::int32_t sampleRate() const { return sampleRate_; }
  const WaveImage* image() const { return image_.get(); }
  // The sweep's own image while a sweep is the loop, complete; else none.
  const SweepImage* sweepImage() const { return sweepImage_.get(); }
  bool isLooping() const;
  const SinePage& sinePage() const { return *sine_; }

  // The commands of the menus and the speaker button.
  void SpeakerClicked();
  void ResetSignals();               // "Alaphelyzet", Ctrl+D
  void SaveWave();                   // "Mentés WAV-fájlként…" (app/save_wave.cpp)
  void Quit();                       // "Kilépés", and the desktop's signals to end
  void ToggleStayOnTop();            // "Mindíg Fölül"
  void ChooseSampleRate(std::int32_t rate);
  void ChooseChannels(OutputChannels channels);
  void ShowOutputWindow();           // "Hangkimenet…"
  void ShowHelp();
  void ShowChangeLog();
  void ShowAbout();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void CreateControls();
  void CreateVolumeColumn(QWidget* client);
  void ShowVolumeCaption(const QString& word);
  void AddPages();
  void CreateMenu();
  void CreateProgramMenu();
  void CreateSettingsMenu();
  void CreateHelpMenu();
  void ConnectControls();
  void SetTabOrder();
  // F10 opens the first menu (app/menu_keys.cpp).  True when the key was taken.
  bool MenuKey(const QKeyEvent* key);

  GeneratorPage* ActivePage() const;
  // The rate's header fields and the pages' values held below half of it,
  // then a rebuild.
  void ApplySampleRate();
  // Builds the active page's signal and, while the loop plays, hands it over.
  void Regenerate();
  // Writes `signal`'s samples from byte 44; the header's data length is
  // Regenerate's to set.
  void BuildSignal(const synth::Signal& signal);
  // A page's samples changed at the same length: rewritten in place, the loop
  // plays on.
  void Rewrite(GeneratorPage& page);
  std::span<std::int16_t> Scratch(std::size_t samples);
  // The loop the speaker plays: the sweep's image while a sweep is the loop,
  // the image of the other signals otherwise.
  const LoopImage& CurrentLoop() const;
  // The sweep is far longer than the other signals' image: it is built into
  // an image of its own on other threads.  Its first seconds play as soon as
  // they are ready; once it is whole the player reads the rest where it lies.
  void StartSweep(const synth::SweepSignal& sweep);
  void SweepStarted(const std::shared_ptr<SweepImage>& image, const synth::SweepSignal& sweep);
  void SweepReady(const std::shared_ptr<SweepImage>& image, const synth::SweepSignal& sweep);
  // Another signal plays: the sweep, built or being built, is let go.
  void DropSweep();
  // The sweep page's readout: the frequency the device plays now.
  void ShowHeardFrequency();
  // "Tartás": the sine page at `frequency`, as if typed, crossfaded in.
  void HoldFrequency(std::int32_t frequency);

  void SetSpeakerPicture(int index);
  void ShowSpeakerState(OutputStatus status);
  void OutputPathChanged(const OutputPath& path);
  // The loop's highest tone changed (none for noise and impulses).
  void ToneChanged(const synth::Signal& signal);
  void KeepOnTop(bool on);

  SoundOutput& player_;
  Dialogs& dialogs_;

  // The pages, in the order of their tabs; Qt's parent chain owns them.
  std::vector<GeneratorPage*> pages_;
  SinePage* sine_ = nullptr;
  SweepPage* sweep_ = nullptr;
  std::unique_ptr<VolumeControl> volume_;

  std::int32_t sampleRate_ = 48000;
  std::unique_ptr<WaveImage> image_;
  std::unique_ptr<SweepBuild> sweepBuild_;  // the sweep under way, if any
  std::shared_ptr<SweepImage> sweepImage_;  // the sweep that is the loop, whole
  // The sweep the player was handed, whole or while it was still being built.
  std::optional<synth::SweepSignal> playingSweep_;
  bool handedPart_ = false;  // the sweep under way was handed before it was whole
  QTimer heardTimer_;
  // The signal the image's samples were last built from, for the saved file's
  // name (a refused dual sine leaves the image, and so this, as it was).
  std::optional<synth::Signal> loopSignal_;
  WaveSaver saver_;
  std::vector<std::int16_t> scratch_;  // a generator's output before it enters the image
  std::optional<double> toneFrequency_;
  OutputChannels channels_ = OutputChannels::Both;
  QPointer<OutputWindow> outputWindow_;
  QPointer<HelpWindow> helpWindow_;
  QPointer<ChangeLogWindow> changeLogWindow_;
  QPointer<AboutBox> aboutBox_;

  // Controls the commands read or change (Qt's parent chain owns them).
  QTabWidget* pageTabs_ = nullptr;
  QToolButton* speaker_ = nullptr;
  QList<QIcon> speakerPictures_;  // silent, playing, no sound reaches a device
  ScrollBar* volumeSlider_ = nullptr;
  QLabel* volumeCaption_ = nullptr;
  QMenu* programMenu_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* stayOnTop_ = nullptr;
  QActionGroup* rateItems_ = nullptr;     // each item's data is its rate
  QActionGroup* channelItems_ = nullptr;  // each item's data is its OutputChannels
};
