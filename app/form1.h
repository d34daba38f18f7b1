// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window.  Its controls keep their designer names (Label1, SpinEdit1,
// ...) as public members, which the tests use directly, and as object names,
// which is how the screenshots and any code without the header find them
// (findChild).  The signal is never stored apart from the controls: every
// rebuild reads the active page, the radio buttons, the edits and spin edits
// afresh, and the sine frequency is the caption of Label1.
//
// The window owns the generator pages (synth/) and the frequency and volume
// controls (controls/), each a class that sees only its own widgets and
// services; the handlers keep their names here and pass each event on.
// Member functions are defined by concern: the window, playback, rate, reset,
// stay on top, the help menu and saving.
#include <QMainWindow>
#include <QIcon>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/save_wave.h"
#include "controls/frequency.h"
#include "image/wave_image.h"
#include "format/output_channels.h"
#include "sound/output_path.h"
#include "synth/core/signals.h"
#include "synth/page_signal.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QTabWidget;
class QToolButton;
class ClickLabel;
class Dialogs;
class DualSinePage;
class SquarePage;
class VolumeControl;
class Edit;
class OutputWindow;
class RadioButton;
class ScrollBar;
class SoundOutput;
class SpinEdit;
class UpDown;

class TForm1 : public QMainWindow, private FrequencyControl::Sine {
  Q_OBJECT
public:
  TForm1(SoundOutput& player, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // Read-only views of the shared state, for tests and tools.
  std::int32_t sampleRate() const { return SampleRate; }
  std::int32_t freqMin() const { return frequency_->FreqMin(); }
  std::int32_t freqMax() const { return frequency_->FreqMax(); }
  bool sliderSync() const { return frequency_->SliderSync(); }
  const ::WaveImage* image() const { return WaveImage.get(); }
  bool isLooping() const;

  // Operations shared by the handlers.
  void Regenerate();
  void SetDataLength(std::int32_t dataLength);
  void ApplySampleRate();
  // Rewrites the sine in place at the caption's frequency; the loop plays on.
  void BuildSine();

  // Handlers.
  void FormCreate();
  void Hangot();
  void ToolButton1Click();
  void Kilps1Click();
  void Edit1KeyPress(QChar& key);
  void Edit2KeyPress(QChar& key);
  void UpDown1Click();
  void SpinEdit1Change();
  void SpinEdit2Change();
  void CheckBox1Click();
  void N44100Hz1Click();
  void N48000Hz1Click();
  void N96000Hz1Click();
  // The "Csatorna" submenu: which output channels carry the loop.
  void ChooseChannels(QAction* item, OutputChannels channels);
  void Alaphelyzet1Click();
  void MindgFll1Click();
  void MentsWAVfjlknt1Click();  // app/save_wave.cpp
  // The sound-output window (info/), and the speaker's picture, follow the
  // way to the output device as the player reports it.
  void Hangkimenet1Click();
  void OutputPathChanged(const OutputPath& path);
  // The "Súgó" menu: the help, change-log and about windows (info/).
  void Hasznlat1Click();
  void Napl1Click();
  void Nvjegy1Click();

  // Frequency control of the sine page.
  void ScrollBar1Change();
  void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void Label1Click();
  void Label2Click();
  void StaticText1Click();
  void StaticText2Click();
  void SpeedButton1Click();
  void SpeedButton2Click();

  // Volume control: the program's own stream.
  void ScrollBar2Change();
  void WMNCActivate(bool active);  // the window became active (true) or inactive

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // FrequencyControl::Sine
  std::int32_t CurrentSampleRate() const override { return SampleRate; }
  void RewriteSine() override;

  void CreateControls();
  void CreatePagesAndControls();
  void CreateOuterControls(QWidget* client);
  void CreateSinePage();
  void CreateNoisePage();
  void CreateDualSinePage();
  void CreateImpulsePage();
  void CreateSquarePage();
  void CreateMenu();
  void ConnectHandlers();
  void SetTabOrder();
  // F10 opens the first menu (app/menu_keys.cpp).  True when the key was taken.
  bool MenuKey(const QKeyEvent* key);
  void SetSpeakerPicture(int index);
  void ShowSpeakerState(OutputStatus status);
  // The loop's highest tone changed (none for noise and impulses).
  void ToneChanged(const synth::Signal& signal);
  void ChooseSampleRate(QAction* item, std::int32_t rate);
  void KeepOnTop(bool on);
  // Writes generated samples from byte 44.
  void WriteSamples(std::span<const std::int16_t> samples);
  std::span<std::int16_t> Scratch(std::size_t samples);
  // The signal the active page selects, read from its controls.
  std::optional<PageSignal> ActivePageSignal();
  // Fills and writes the samples of one loop of the signal; the header's
  // data length is Regenerate's to set.
  void BuildSignal(const synth::Signal& signal);

  SoundOutput& player_;
  Dialogs& dialogs_;

  // The pages and controls, made once the widgets exist.
  std::unique_ptr<FrequencyControl> frequency_;
  std::unique_ptr<VolumeControl> volume_;
  std::unique_ptr<DualSinePage> dualSine_;
  std::unique_ptr<SquarePage> square_;

  // Shared state.
  std::int32_t SampleRate = 48000;
  std::unique_ptr<::WaveImage> WaveImage;
  // The signal the image's samples were last built from, for the saved file's
  // name (a refused dual sine leaves the image, and so this, as it was).
  std::optional<synth::Signal> LoopSignal;
  WaveSaver Saver;
  std::vector<std::int16_t> scratch_;  // a generator's output before it enters the image
  std::optional<double> toneFrequency_;
  OutputChannels channels_ = OutputChannels::Both;
  QPointer<OutputWindow> outputWindow_;

public:
  // Controls (owned by Qt's parent chain).
  QFrame* Bevel1 = nullptr;
  QFrame* Bevel2 = nullptr;
  QLabel* Label7 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;
  ScrollBar* ScrollBar2 = nullptr;
  QList<QIcon> ImageList1;

  QWidget* TabSheet1 = nullptr;
  ScrollBar* ScrollBar1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  ClickLabel* Label1 = nullptr;
  ClickLabel* Label2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  ClickLabel* StaticText1 = nullptr;
  ClickLabel* StaticText2 = nullptr;

  QWidget* TabSheet2 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  RadioButton* RadioButton1 = nullptr;
  RadioButton* RadioButton2 = nullptr;
  RadioButton* RadioButton3 = nullptr;

  QWidget* TabSheet3 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  Edit* Edit1 = nullptr;
  Edit* Edit2 = nullptr;
  UpDown* UpDown1 = nullptr;
  QToolButton* SpeedButton3 = nullptr;

  QWidget* TabSheet4 = nullptr;
  QGroupBox* RadioGroup2 = nullptr;
  RadioButton* RadioButton4 = nullptr;
  RadioButton* RadioButton5 = nullptr;

  QWidget* TabSheet5 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  SpinEdit* SpinEdit1 = nullptr;
  SpinEdit* SpinEdit2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;

  QMenuBar* MainMenu1 = nullptr;
  QMenu* Program1 = nullptr;
  QAction* Alaphelyzet1 = nullptr;
  QAction* MentsWAVfjlknt1 = nullptr;
  QAction* Kilps1 = nullptr;
  QMenu* Belltsok1 = nullptr;
  QAction* MindgFll1 = nullptr;
  QMenu* Mintavtelifrekvencia1 = nullptr;
  QActionGroup* SampleRateGroup = nullptr;
  QAction* N44100Hz1 = nullptr;
  QAction* N48000Hz1 = nullptr;
  QAction* N96000Hz1 = nullptr;
  QMenu* Csatorna1 = nullptr;
  QActionGroup* ChannelGroup = nullptr;
  QAction* Mindktcsatorna1 = nullptr;
  QAction* Balcsatorna1 = nullptr;
  QAction* Jobbcsatorna1 = nullptr;
  QAction* Hangkimenet1 = nullptr;
  QMenu* Sg1 = nullptr;
  QAction* Hasznlat1 = nullptr;
  QAction* Napl1 = nullptr;
  QAction* N1 = nullptr;
  QAction* Nvjegy1 = nullptr;
};
