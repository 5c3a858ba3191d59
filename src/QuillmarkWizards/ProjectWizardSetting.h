// CProjectWizardSetting: every choice the new-project wizard collects (the
// scenario's name and file, the kind of disc, layers, track path, video
// standard and aspect ratio, the palette and the sub-picture and button
// colours, the number of title sets, the working folders and the track
// template), which the main program reads to build the new project. It
// also carries the user's defaults: construction reads them from the
// settings section "Project Wizard" (a stored value outside its range
// gives way to the built-in default), and the Write...Profile operations
// store the colour sets there.
#pragma once

#include <cstdint>

#include "Color.h"
#include "ColorContrast.h"
#include "Duration.h"
#include "MString.h"
#include "MStringList.h"
#include "QuillmarkWizards.h"

enum video_aspectratio_t : int32_t;  // MpegVideoData.h

enum dvd_disc_t : int32_t { kDiscDvdVideo = 0, kDiscDvdRom = 1, kDiscEnhancedDvd = 2 };
enum layertype_t : int32_t { kLayerSingle = 0, kLayerDual = 1 };
enum trackpath_t : int32_t { kTrackPathParallel = 0, kTrackPathOpposite = 1 };

// The settings section of the project wizard, and the keys of its
// integers, which the record reads and the wizard's pages write.
inline constexpr char16_t kProjectWizardSection[] = u"Project Wizard";
inline constexpr char16_t kWizardKeyDiscType[] = u"Disc Type";
inline constexpr char16_t kWizardKeyLayerType[] = u"Layer Type";
inline constexpr char16_t kWizardKeyTrackPath[] = u"Track Path";
inline constexpr char16_t kWizardKeyResolution[] = u"Resolution";
inline constexpr char16_t kWizardKeyAspectRatio[] = u"Aspectratio";
inline constexpr char16_t kWizardKeyNumberOfVTS[] = u"Number of VTS";

class CProjectWizardSetting {
 public:
  // The colour pairs of E2, E1, P and Bg.
  static constexpr int32_t kPairCount = 4;
  static constexpr int32_t kPaletteSize = 16;
  static constexpr int32_t kConversionColorCount = 4;

  // Reads the defaults from the settings; no template, launch on.
  CProjectWizardSetting();
  CProjectWizardSetting(const CProjectWizardSetting& other);
  CProjectWizardSetting& operator=(const CProjectWizardSetting& other);
  ~CProjectWizardSetting();

  void SetExistingScenarioName(const MStringList& names);
  MStringList& GetExistingScenarioName() { return mExistingScenarioNames; }
  void SetScenarioName(const MString& name) { mScenarioName = name; }
  const MString& GetScenarioName() const { return mScenarioName; }
  // Also sets the scenario name: the path's file name without its folder
  // and extension.
  void SetScenarioFilePath(const MString& path);
  const MString& GetScenarioFilePath() const { return mScenarioFilePath; }

  // Stored and answered as given.
  void SetDiscType(dvd_disc_t type) { mDiscType = type; }
  dvd_disc_t GetDiscType() const { return mDiscType; }
  void SetLayerType(layertype_t type) { mLayerType = type; }
  layertype_t GetLayerType() const { return mLayerType; }
  void SetTrackPath(trackpath_t path) { mTrackPath = path; }
  trackpath_t GetTrackPath() const { return mTrackPath; }
  void SetResolution(resolution_t resolution) { mResolution = resolution; }
  resolution_t GetResolution() const { return mResolution; }
  void SetAspectRatio(video_aspectratio_t ratio) { mAspectRatio = ratio; }
  video_aspectratio_t GetAspectRatio() const { return mAspectRatio; }

  void SetColorArray(const CColorArray& palette) { mPalette = palette; }
  CColorArray& GetColorArray() { return mPalette; }
  void SetConversionColorArray(const CColorArray& colors) { mConversionColors = colors; }
  CColorArray& GetConversionColorArray() { return mConversionColors; }

  // Pair i of E2, E1, P, Bg (0 to 3). A setter ignores any other index; a
  // getter answers the nearest pair for one.
  void SetSubPicColor(int32_t i, const CColorContrast& pair);
  CColorContrast& GetSubPicColor(int32_t i) { return mSubPicColors[PairIndex(i)]; }
  void SetSelectionColor(int32_t i, const CColorContrast& pair);
  CColorContrast& GetSelectionColor(int32_t i) { return mSelectionColors[PairIndex(i)]; }
  void SetActionColor(int32_t i, const CColorContrast& pair);
  CColorContrast& GetActionColor(int32_t i) { return mActionColors[PairIndex(i)]; }

  // Keeps a number from 1 to 99; any other is ignored.
  void SetNumberOfVTS(int32_t count);
  int32_t GetNumberOfVTS() const { return mNumberOfVTS; }

  void SetLanguages(const MStringList& languages);
  MStringList& GetLanguages() { return mLanguages; }

  void SetTargetDir(const MString& path) { mTargetDir = path; }
  const MString& GetTargetDir() const { return mTargetDir; }
  void SetDvdRootDir(const MString& path) { mDvdRootDir = path; }
  const MString& GetDvdRootDir() const { return mDvdRootDir; }
  void SetMultiplexerDir(const MString& path) { mMultiplexerDir = path; }
  const MString& GetMultiplexerDir() const { return mMultiplexerDir; }
  void SetPCFileDir(const MString& path) { mPCFileDir = path; }
  const MString& GetPCFileDir() const { return mPCFileDir; }

  // The track template: its record's wizard type is 0 (loop pattern), 1
  // (branch pattern) or 2 (none).
  CQuillmarkWizards* GetTemplateWizard() { return &mTemplateWizard; }

  void SetLaunchQuillmark(bool launch) { mLaunch = launch; }
  bool GetLaunchQuillmark() const { return mLaunch; }

  // Put the built-in defaults of one set back.
  void SetDefaultColorArray();
  void SetDefaultConversionColorArray();
  void SetDefaultSubPicColor();
  void SetDefaultSelectionColor();
  void SetDefaultActionColor();

  // Store one set in the settings section.
  void WriteColorArrayProfile();
  void WriteConversionColorArrayProfile();
  void WriteSubPicColorProfile();
  void WriteSelectionColorProfile();
  void WriteActionColorProfile();

 private:
  static int32_t PairIndex(int32_t i) { return i < 0 ? 0 : i >= kPairCount ? kPairCount - 1 : i; }
  void ReadProfile();

  MString mScenarioName;
  MString mScenarioFilePath;
  MStringList mExistingScenarioNames;
  dvd_disc_t mDiscType = kDiscDvdVideo;
  layertype_t mLayerType = kLayerSingle;
  trackpath_t mTrackPath = kTrackPathParallel;
  resolution_t mResolution = kResolutionNTSC;
  video_aspectratio_t mAspectRatio = static_cast<video_aspectratio_t>(0);
  CColorArray mPalette;
  CColorArray mConversionColors;
  CColorContrast mSubPicColors[kPairCount];
  CColorContrast mSelectionColors[kPairCount];
  CColorContrast mActionColors[kPairCount];
  int32_t mNumberOfVTS = 1;
  MStringList mLanguages;
  MString mTargetDir;
  MString mDvdRootDir;
  MString mMultiplexerDir;
  MString mPCFileDir;
  CQuillmarkWizards mTemplateWizard;
  bool mLaunch = true;
};
