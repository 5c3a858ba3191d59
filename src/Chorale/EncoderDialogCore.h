// CEncoderDialogCore: the rules of the encoder's main dialog ("AC-3
// Encoder Interface") without its windows: the channel model and the
// current channel, the coding-mode, interleave, LFE and byte-order
// controls, the eight file fields, the message pane with its state
// message, and the settings files (load, save, save as). The window
// shows the control table after each event; what needs the user (the
// parameter dialog, the save-file dialog, the About box) goes through a
// host the window supplies, and message boxes through CAskUser.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Broadcaster.h"
#include "ControlTable.h"
#include "EncodingParameters.h"
#include "MRect.h"
#include "MString.h"
#include "Timecode.h"

// Control ids of the main dialog.
enum : int32_t {
  kCtlCodingMode = 1201,
  kFieldOutput = 2241,
  kFieldLeft = 2242,
  kFieldCenter = 2243,
  kFieldRight = 2244,
  kFieldLeftSurround = 2245,
  kFieldLfe = 2246,
  kFieldRightSurround = 2247,
  kFieldSettings = 2248,
  kCtlReferenceBox = 1060,
  kCtlChannelCaption = 1048,
  kCtlInterleaved = 1072,
  kCtlLfeEnable = 1099,
  kCtlOutputBigEndian = 1062,
  kCtlOutputLittleEndian = 1063,
  kCtlPcmBigEndian = 1064,
  kCtlPcmLittleEndian = 5,
  kCtlEdit = 1005,
  kCtlSave = 1040,
  kCtlSaveAs = 1066,
  kCtlStart = 1000,
  kCtlStop = 1098,
  kCtlMessages = 1002,
  kCtlClear = 1067,
  kCtlPlay = 1052,
  kCtlPreviewStop = 1053,
  kCtlPreviewPicture = 1007,
  kCtlHelp = 1071,
  kCtlVolume = 1069,
  kCtlDone = 1,
};

// The preview's time edits: hours, minutes, seconds, frames.
inline constexpr int32_t kStartEdits[4] = {1086, 1088, 1089, 1091};
inline constexpr int32_t kEndEdits[4] = {1087, 1094, 1095, 1096};
inline constexpr int32_t kCurrentEdits[4] = {1090, 1092, 1093, 1097};

// Broadcasts of the file fields.
inline constexpr int32_t kMessageFieldChanged = 12040;
inline constexpr int32_t kMessageFieldFocused = 12045;

// The current channel that stands for the output file.
inline constexpr int32_t kCurrentOutput = 6;

// What the dialog asks of its window.
class IEncoderDialogHost {
 public:
  virtual ~IEncoderDialogHost();
  // Shows the parameter dialog modally over the parameter object.
  virtual void RunParameterDialog(EncodingParameters& parameters) = 0;
  // The save-file dialog for a settings file; false when cancelled.
  virtual bool AskSettingsPath(MString& path) = 0;
  // Closes the dialog (after "&Done" once no task runs).
  virtual void CloseDialog() {}
  // The controls changed outside an event of the window (a task report).
  virtual void ControlsChanged() {}
};

// The format of a headerless PCM input (and of the preview).
struct SPreviewFormat {
  int32_t channels = 1;
  int32_t sampleRate = 48000;
  int32_t bytesPerSample = 2;
  int32_t bitsPerSample = 16;
};

class CQuillmarkSWAudioThread;

class CEncoderDialogCore : public LListener {
 public:
  static const char16_t* const kCodingModeItems[8];
  static const char16_t* const kChannelCaptions[7];
  static const char16_t kOutputFilter[];
  static const char16_t kInputFilter[];
  static const char16_t kSettingsFilter[];
  // The modules the About box lists.
  static const char16_t* const kAboutModules[8];
  // Per channel 0-6: the label, the frame and the file field.
  static const int32_t kChannelLabels[7];
  static const int32_t kChannelFrames[7];
  static const int32_t kChannelFields[7];

  // The start-up folder of the settings files.
  explicit CEncoderDialogCore(const MString& workingFolder, IEncoderDialogHost* host = nullptr);
  // Stops a running task and waits for nothing: the task removes its
  // output and ends by itself.
  ~CEncoderDialogCore() override;

  // Opening: the defaults, the controls, the empty settings name loaded.
  void OnInitDialog();
  void RefreshFromParameters();
  void ShowCurrentChannel();
  void UpdateChannelControls();
  void UpdateStateMessage();

  // Events.
  void OnCodingModeChanged(int32_t item);
  void OnInterleaveClicked(bool checked);
  void OnLfeClicked(bool checked);
  void OnRadio(int32_t control);
  void OnFieldChanged(int32_t field, const MString& path);
  void OnFieldFocused(int32_t field);
  void OnMouseClick(int32_t x, int32_t y);
  void OnClear();
  void OnEditParameters();
  void OnSave();
  void OnSaveAs();

  // The encoding run.
  void OnStartEncoding();
  void OnStopEncoding();
  // "&Done": closes at once, or once the running task has ended.
  void OnDone();
  bool ValidateInputs();
  bool CheckInputFile(const MString& path, int32_t channel);
  // Whether every named input file exists; each missing one is reported.
  bool CheckFilesExist(bool report) const;
  bool IsEncoding() const { return mEncoding; }
  SPreviewFormat& PreviewFormat() { return mPreviewFormat; }
  // Task reports (on the user-interface thread).
  bool ListenToMessage(int32_t message, void* parameter) override;
  static MString ErrorText(int32_t codingMode, int32_t value);

  // The audio preview's times.
  void ResetPreviewTimes();
  void ShowChannelTimes();
  // The times of the preview file by its kind (UQuillmarkFileType).
  void ReadPreviewTimes(int32_t fileType);
  void ApplyTypedTimes();
  // "Play": the current channel's file from its start time, on a new
  // preview thread (the previous one stopped and joined first).
  void PlayPreview();
  // "Stop": the thread stopped and joined, then a 100 ms pause of the
  // clock in use.
  void StopPreview();
  // Stops and joins the preview thread, if any.
  void EndPreviewThread();
  CQuillmarkSWAudioThread* GetPreviewThread() const { return mPreviewThread.get(); }
  // The slider's position (-10000 to 0), passed on to the thread.
  void OnVolumeChanged(int32_t position);
  int32_t GetVolume() const { return mVolume; }
  const MString& GetPreviewFile() const { return mPreviewFile; }
  CTimecode& FileStart(int32_t channel) { return mFileStart[channel]; }
  CTimecode& FileEnd(int32_t channel) { return mFileEnd[channel]; }
  const MString& GetShownEnd() const { return mShownEnd; }
  const MString& GetCurrentTimeText() const { return mCurrentText; }

  // Settings files.
  void LoadSettings();
  // True when the file was written (beside the target, then renamed).
  bool SaveSettings();

  // The frames' rectangles, relative to the reference box, as the window
  // measured them.
  void SetFrameRect(int32_t channel, const MRect& rect) { mFrameRects[channel] = rect; }
  // Whether every named input file of an active channel exists.
  bool CheckFilesExist() const { return CheckFilesExist(false); }

  EncodingParameters& Parameters() { return mParameters; }
  CControlTable& Controls() { return mControls; }
  int32_t GetCurrentChannel() const { return mCurrentChannel; }
  void SetCurrentChannel(int32_t channel) { mCurrentChannel = channel; }
  // The full path a file field keeps (it shows only the name).
  const MString& GetFieldPath(int32_t field) const;
  const MString& GetSettingsPath() const { return mSettingsPath; }
  const MString& GetSettingsName() const { return mSettingsName; }

 private:
  void SetFieldPath(int32_t field, const MString& path);
  void SetSettingsPath(const MString& path);
  void EnableChannelRow(int32_t channel, bool on);
  void ApplyInterleavedLayout();
  void UpdatePcmChoices();
  bool HandleTaskReport(int32_t message, void* parameter);

  EncodingParameters mParameters;
  CControlTable mControls;
  IEncoderDialogHost* mHost;
  int32_t mCurrentChannel = 0;
  std::map<int32_t, MString> mFieldPaths;
  MString mSettingsPath;
  MString mSettingsFolder;
  MString mSettingsName;
  MRect mFrameRects[7];
  SPreviewFormat mPreviewFormat;
  CTimecode mFileStart[7], mFileEnd[7], mStartCopy[7], mEndCopy[7];
  MString mPreviewFile;
  MString mShownStart, mShownEnd, mTypedStart, mTypedEnd, mCurrentText;
  std::unique_ptr<CQuillmarkSWAudioThread> mPreviewThread;
  int32_t mVolume = -5000;
  std::shared_ptr<std::atomic<bool>> mStopFlag;
  bool mEncoding = false;
  bool mCloseWhenEnded = false;
};
