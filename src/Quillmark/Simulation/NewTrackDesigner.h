// CNewTrackDesigner: the designer of a track and a time on it. From the
// two it keeps a chain of followed objects current (the scene at the time,
// the stream giving the picture, its play, the audio and sub-picture
// stream lists, streams and plays, the highlight stream and play, the
// button group and its colours) and hands the plays' assets to the asset
// designer it derives from, so that the frame grabber shows the track as
// it is at that moment. Each followed object that changes is broadcast
// (50410 to 50426, the designer as parameter).
//
// Every set operation compares first: setting the object held changes
// nothing and broadcasts nothing.
//
// Threads: the user-interface thread, like every designer.
#pragma once

#include "NewDataDesigner.h"
#include "SimulationServices.h"

#include "ObjectCommands.h"
#include "ObjectInterface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CZuzObjectAccess;
class OAudioPlay;
class OAudioStream;
class OButton;
class OButtonColor;
class OColor;
class OColorPalette;
class OContrast;
class OHighlightPlay;
class OHighlightStream;
class OScene;
class OSubPicPlay;
class OSubPicStream;
class OTrack;
class OTrackDataStream;
class ODataStream;
class OPlayReference;
class ooOrderedList;
class CObjectReference;
class QWidget;

inline constexpr int32_t kMessageTrackDesignerSceneChanged = 50411;
inline constexpr int32_t kMessageTrackDesignerAlternativeVideoListChanged = 50412;
inline constexpr int32_t kMessageTrackDesignerImageStreamChanged = 50413;
inline constexpr int32_t kMessageTrackDesignerVideoPlayChanged = 50414;
inline constexpr int32_t kMessageTrackDesignerAudioStreamListChanged = 50415;
inline constexpr int32_t kMessageTrackDesignerAudioStreamChanged = 50416;
inline constexpr int32_t kMessageTrackDesignerAudioPlayChanged = 50417;
inline constexpr int32_t kMessageTrackDesignerSubPicStreamListChanged = 50418;
inline constexpr int32_t kMessageTrackDesignerSubPicStreamChanged = 50419;
inline constexpr int32_t kMessageTrackDesignerSubPicPlayChanged = 50420;
inline constexpr int32_t kMessageTrackDesignerHighlightStreamChanged = 50421;
inline constexpr int32_t kMessageTrackDesignerHighlightPlayChanged = 50422;
inline constexpr int32_t kMessageTrackDesignerSelectedButtonChanged = 50423;
inline constexpr int32_t kMessageTrackDesignerButtonGroupChanged = 50424;
inline constexpr int32_t kMessageTrackDesignerButtonPicked = 50425;
inline constexpr int32_t kMessageTrackDesignerButtonColorChanged = 50426;

// The program-wide default lengths of a new subtitle text, one for each
// standard (NTSC at 30 frames a second, PAL at 25), read from the profile
// by every track designer made and stored by the preferences dialog.
extern CTimecode gNtscSubtitleDuration;
extern CTimecode gPalSubtitleDuration;

// Asks the author for a colour palette of the project (the window layer's
// palette editor; tests answer themselves), starting from the given one.
// True with the chosen palette.
class IDesignPaletteChooser {
 public:
  virtual ~IDesignPaletteChooser();
  virtual bool ChoosePalette(QWidget* parent, CZuzDatabaseBase* database, OColorPalette*& palette) = 0;
};

class CNewTrackDesigner : public CNewDataDesigner,
                          public CDirectObjectInterface,
                          public ooObjectCommandsHandler {
 public:
  // Makes the object access, selects tool 1, loads the default subtitle
  // durations and follows its own current time.
  CNewTrackDesigner();
  // Clears the object list and lets go of every followed object.
  ~CNewTrackDesigner() override;
  CNewTrackDesigner(const CNewTrackDesigner&) = delete;
  CNewTrackDesigner& operator=(const CNewTrackDesigner&) = delete;

  // The designer's design view, made by the makeDesignView service
  // (SimulationServices.h): a hidden child of the parent at (0, 0, 400, 300),
  // created, which the caller places and shows. Null without a maker.
  static QWidget* CreateDesignView(CNewObjectDesigner* designer, QWidget* parent);

  // ---- the designer's operations ---------------------------------------------------------
  // Nothing while playing (true). A track is shown (content kind 4); any
  // other object drops the track and goes to the asset designer; null lets
  // go of every followed object.
  bool SetContent(ooObj* object) override;
  bool HasContent() override;
  bool CanReset() override;
  // The stream views, the sub-picture's picture file and the time afresh.
  void Reset() override;
  // Nothing without a track. Plays only: the four plays again; otherwise
  // the lists, streams and palette first and the shown assets after.
  void UpdateStreamViews(bool playsOnly) override;
  // With a scene its Scene Time; else the asset designer's.
  void ContentShown() override;
  // The track's database, else the shown asset's.
  CZuzDatabaseBase* GetContentDatabase() override;
  // The track editor's row changed: the play of the matching followed
  // stream (or the scene of the track) is found again.
  void OnAngleChanged(ooObj* object) override;
  void OnAudioChanged(ooObj* object) override;
  void OnSubPicChanged(ooObj* object) override;
  void OnHighlightChanged(ooObj* object) override;
  void OnSceneChanged(ooObj* object) override;
  // Another view moved the followed track's time: it becomes the time;
  // the shown picture's time becomes the data time. Without a track the
  // asset designer's.
  void TimeChanged(ooObj* object) override;
  // The track's time is published for the track, the asset's for others.
  void TimeHook(ooObj* object) override;
  // The own controller's time (93452), a redraw (93453) and a new track
  // (93454); then the asset designer's messages and the object list's.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The followed objects' notifications and the two times' changes.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // ---- followed objects ------------------------------------------------------------------
  // True when the track changed. With a track the stream numbers return to
  // angle 0, audio 1, sub-picture 1 and the time to the track's start;
  // 50410 is broadcast last.
  virtual bool SetTrack(OTrack* track);
  virtual void UpdateAlternativeVideoList();
  virtual void SetAlternativeVideoList(ooOrderedList* list);
  virtual ooOrderedList* GetAlternativeVideoList();
  virtual void UpdateAudioStreamList();
  virtual void SetAudioStreamList(ooOrderedList* list);
  virtual ooOrderedList* GetAudioStreamList();
  virtual void UpdateSubPicStreamList();
  virtual void SetSubPicStreamList(ooOrderedList* list);
  virtual ooOrderedList* GetSubPicStreamList();
  virtual void UpdateScene();
  // With alsoTrack the scene's track is set first and afterwards the time
  // moves to the scene's Scene Time (even when the scene stays).
  virtual void SetScene(OScene* scene, bool alsoTrack);
  virtual void UpdateImageStream();
  virtual void SetImageStream(ODataStream* stream);
  virtual ODataStream* GetImageStream();
  virtual void UpdateVideoPlay();
  virtual void SetVideoPlay(OPlayReference* play);
  virtual OPlayReference* GetVideoPlay();
  // The video play's asset to the asset designer, then its time.
  virtual void ShowVideoPlayData();
  // The scene's palette, else the content database's default palette.
  virtual void UpdateColorPalette();
  virtual void UpdateAudioStream();
  virtual void SetAudioStream(OAudioStream* stream);
  virtual OAudioStream* GetAudioStream();
  virtual void UpdateAudioPlay();
  virtual void SetAudioPlay(OAudioPlay* play);
  virtual OAudioPlay* GetAudioPlay();
  virtual void ShowAudioPlayData();
  virtual void UpdateSubPicStream();
  virtual void SetSubPicStream(OSubPicStream* stream);
  virtual OSubPicStream* GetSubPicStream();
  virtual void UpdateSubPicPlay();
  virtual void SetSubPicPlay(OSubPicPlay* play);
  virtual OSubPicPlay* GetSubPicPlay();
  virtual void ShowSubPicPlayData();
  virtual void UpdateHighlightStream();
  virtual void SetHighlightStream(OHighlightStream* stream);
  // Made when a track is held without one; the held stream.
  virtual OHighlightStream* GetHighlightStream();
  virtual void UpdateHighlightPlay();
  virtual void SetHighlightPlay(OHighlightPlay* play);
  // Made at the current time when asked and none is held.
  virtual OHighlightPlay* GetHighlightPlay(bool create);
  virtual void ClearSelectedButton();
  virtual void SetSelectedButton(OButton* button);
  virtual void UpdateButtonGroup();
  // A group not below the highlight play's Total (any without one) is 0.
  virtual void SetButtonGroup(int32_t group);

  // ---- time ------------------------------------------------------------------------------
  virtual void ResetTimeToTrackStart(bool force);
  // A different time is stored and published, then the scene follows; the
  // same time recomputes the scene only with `force`.
  virtual void SetTime(const CTimecode& time, bool force);
  virtual CTimecode GetTime();
  virtual void UpdateTimeFromDataTime();
  virtual void UpdateDataTime(bool force);
  virtual void ResetTime();

  // ---- buttons and stream numbers -------------------------------------------------------
  // In every colour mode but 1 and 2, for each button in list order: the
  // button, then its links to other buttons of the list whose display is
  // on (an arrow from edge to facing edge, 3 pixels off the middle).
  virtual void DrawButtons(IDesignCanvas* canvas);
  // The selection frame, or a frame in the colour inverting the picture;
  // the label at 2, 2 inside the top-left corner.
  virtual void DrawButton(IDesignCanvas* canvas, OButton* button);
  // "%d" of the Button Number plus 1; false for no button.
  virtual bool GetButtonLabel(OButton* button, MString& label);
  // The press of the Select Button tool at the point, drags allowed.
  virtual void BeginSelectionDrag(SViewPoint point);
  // Over nothing: a rubber band selecting buttons (drags allowed). Over a
  // button not selected: it alone is selected (drags allowed). Then a drag
  // of the selection's rectangle: one button resized or moved, several
  // moved. The drag type begun.
  virtual int32_t BeginSelectionDrag(OButton* button, SViewPoint point, SViewRect& rect, bool allowDrag);
  // Adds every button meeting the rectangle (an empty one: both corners
  // inside).
  virtual void SelectButtonsInRect(const SViewRect& rect);
  // Adds the button under the point; answers it.
  virtual OButton* SelectButtonAt(SViewPoint point);
  // With `exclusive` every button is deselected first.
  virtual OButton* SelectButtonAt(SViewPoint point, bool exclusive);
  // The union of the selected buttons' rectangles; false with none.
  virtual bool GetSelectionRect(SViewRect& rect);
  // The first button of the list whose rectangle holds the point.
  virtual OButton* GetButtonAt(SViewPoint point);
  // The button's highlight area of the current group on the canvas.
  virtual bool GetButtonRect(OButton* button, SViewRect& rect);
  // The rectangle into the current group's area (checked against the
  // screen); false when refused.
  virtual bool SetButtonRect(OButton* button, const SViewRect& rect);

  // ---- button editing ----------------------------------------------------------------------
  // The data designer's tools, in colour modes 4, 8 and 0x10 with New
  // Button and choose button while a sub-picture is shown and the link
  // tools with more than one button.
  int32_t GetAllowedToolModes() override;
  // Selection and action colour with a highlight play.
  int32_t GetAllowedSubPicColorModes() override;
  bool CanShowLinks() override;
  // On a change: 50335.
  void SetShowLeftLink(bool show) override;
  void SetShowRightLink(bool show) override;
  void SetShowUpLink(bool show) override;
  void SetShowDownLink(bool show) override;
  bool IsShowLeftLink() override { return mLinkShown[0]; }
  bool IsShowRightLink() override { return mLinkShown[1]; }
  bool IsShowUpLink() override { return mLinkShown[2]; }
  bool IsShowDownLink() override { return mLinkShown[3]; }
  bool CanAlign() override;
  // On the selected buttons in the current group; then a design change
  // and a commit. Nothing without a track.
  void AlignTop() override;
  void AlignBottom() override;
  void AlignLeft() override;
  void AlignRight() override;
  void MakeSameWidth() override;
  void MakeSameHeight() override;
  bool CanAutoRoute() override;
  void AutoRoute() override;
  // The shown colour and contrast of the colour mode, and the frame
  // grabber's highlight preview over the whole canvas.
  void UpdateColors() override;
  void DrawDesign(IDesignCanvas* canvas) override;
  // Over a button: its area text and rectangle.
  bool GetToolTipText(SViewPoint point, MString& text, SViewRect& rect) override;
  void OnContextMenu(QWidget* window, SViewPoint point) override;
  int32_t MouseDownDragSelf(SViewPoint point, SViewRect& rect, bool allowDrag) override;
  int32_t MouseDownWithControlDragSelf(SViewPoint point, SViewRect& rect, bool allowDrag) override;
  void MouseDownWithShiftSelf(SViewPoint point) override;
  void MouseUpDragSelf(SViewPoint point, const SViewRect& rect) override;
  void MouseUpSelf(SViewPoint point) override;
  void MouseUpWithControlDragSelf(SViewPoint point, const SViewRect& rect) override;
  // True in colour modes 4, 8 and 0x10, where the mouse edits buttons.
  bool IsButtonColorMode();

  // ---- the button list ---------------------------------------------------------------------
  void SelectIndex(int32_t index, bool exclusive) override;
  void DeSelectIndex(int32_t index) override;
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CDirectObjectInterface::GetDataList;
  void CreateObjectListItem(CPropertyObject* object, int32_t position) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  void ChangeSelection() override;
  void Refresh() override;
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;
  // The point is the window's (doubled in half size).
  CPropertyObject* GetMenuObject(void* window, const SMenuPoint& point) override;

  // ---- sub-pictures during preview --------------------------------------------------------
  bool CanAddSubtitleText() override;
  void AddSubtitleText() override;
  bool CanDropFiles() override;
  void DropFiles(const std::vector<MString>& paths) override;
  bool CanStepSubPicture() override;
  void PreviousSubPicture() override;
  void NextSubPicture() override;

  // The angle number kept when it does not pass the scene's angle scenes
  // (or, without any, story scenes), else 0; the picture stream follows.
  virtual void ValidateAngleNumber();
  // A number from 1 to the track's count of streams is kept and its stream
  // followed; any other changes nothing.
  virtual void SetAudioStreamNumber(uint32_t number);
  virtual void SetSubPicStreamNumber(uint32_t number);

  // ---- services to the window, the controller and the edit page -----------------------
  // Without a track each is the asset designer's. While a player plays
  // with a controller the next and can operations are the controller's.
  // A track's controller, given the track from the current time.
  CQuillmarkNavController* CreateController() override;
  // The controller is given the track and the current time again.
  void PrepareToPlay() override;
  // The followed object of the class (the lists of class 54 by member id);
  // an image stream or play only when it is of the class asked for; the
  // highlight stream made when missing, the highlight play never.
  ooObj* GetContentObject(int32_t classId, int32_t memberId) override;
  void DescribeContent(MString& text) override;
  // "Track", "Scene", "Still" or "Video" while a picture is shown, "Audio",
  // "Subpicture and Highlight".
  void AddEditTabs(CNewObjectEditPage* page) override;
  // The registered view of a track tab, handed this designer and the
  // tab's objects with their class ids (after the sub-picture tab's,
  // 50424); the asset designer's for any other name.
  CNewObjectEditView* CreateEditView(CNewObjectEditPage* page, const MString& tabName) override;
  // By the Aspect Ratio of the track's video and the track's Display Mode.
  int32_t GetContentDisplayModes() override;
  // The base's, then the sub-picture stream that suits the shape from the
  // current number, the button group and its colours.
  void SetDisplayMode(decoder_tv_shape_t mode) override;
  // The base's, then the angle, audio and sub-picture numbers and the
  // sub-picture switch.
  void PrepareControllerSettings() override;
  // The base's (the audio and sub-picture numbers through the stream
  // number setters), then the grabber's sub-picture switch.
  void TakeStreamNumbersFromController() override;
  // Angles of the track (else stories) plus 1; 1 without either.
  int32_t GetAngleCount() override;
  int32_t GetAngleNumberSelf() override;
  // A number below the angle count is kept; the picture stream is found
  // again in every case.
  void SetAngleNumber(int32_t number) override;
  bool HasAngles() override;
  bool CanNextAngle() override;
  void NextAngle() override;
  bool HasStories() override;
  bool CanNextStory() override;
  int32_t GetAudioCount() override;
  int32_t GetAudioNumberSelf() override;
  void SetAudioNumber(int32_t number) override;
  void NextAudio() override;
  bool CanSwitchSubPic() override;
  // The frame grabber's sub-picture display.
  bool IsSubPicOnSelf() override;
  void SwitchSubPicSelf() override;
  int32_t GetSubPicCount() override;
  int32_t GetSubPicNumberSelf() override;
  void SetSubPicNumber(int32_t number) override;
  // The next stream that suits the display shape.
  void NextSubPic() override;
  // Reset while no player plays.
  bool CanRewind() override;
  void Rewind() override;
  bool CanChoosePalette() override;
  // The choosePalette service on the track's palette; the chosen one
  // goes to every scene of the track and its colours to the grabber.
  void ChoosePalette(QWidget* parent) override;

  // True in 4:3; else the track's sub-picture stream of the number exists
  // and its Display Mode suits the display shape.
  bool IsSubPicStreamForDisplayMode(int32_t number);

  // ---- plain operations ------------------------------------------------------------------
  OTrack* GetTrack() const;
  OScene* GetScene() const;
  int32_t GetButtonGroup() const { return mButtonGroup; }
  uint32_t GetAngleNumber() const { return mAngleNumber; }
  uint32_t GetAudioNumber() const { return mAudioNumber; }
  uint32_t GetSubPicNumber() const { return mSubPicNumber; }
  OButton* GetSelectedButton() const;
  OButtonColor* GetButtonColor() const;

  // The default subtitle durations of the preferences ("NTSC Subtitle
  // Duration", "PAL Subtitle Duration" of "Preference", two seconds when
  // missing) into gNtscSubtitleDuration and gPalSubtitleDuration.
  void LoadSubtitleDurations();
  // The globals in frames.
  int32_t GetNtscSubtitleDuration() const { return mNtscSubtitleDuration; }
  int32_t GetPalSubtitleDuration() const { return mPalSubtitleDuration; }
  // The timecode into the global (frame type 3, or 1) and its text into
  // the profile.
  static void StoreNtscSubtitleDuration(const CTimecode& duration);
  static void StorePalSubtitleDuration(const CTimecode& duration);
  // The two profile texts (two seconds when missing), the timecodes
  // keeping their frame rates.
  static void GetSubtitleDurations(CTimecode& ntsc, CTimecode& pal);

 protected:
  // A player plays and the designer has a controller.
  bool IsPlayingWithOwnController();
  // Compares, stops hearing the old object, holds and hears the new one and
  // broadcasts the message; false when the object was held already.
  bool Follow(TZuzSwizzler<ooObj>& slot, ooObj* object, int32_t message);
  // The highlight play's button colour set of the current group.
  void UpdateButtonColor();
  // The notifications of the followed objects; false for any other.
  bool RespondToFollowed(int32_t message, ooObj* object);
  // 20 or 21 from a followed stream: its play is found again.
  bool RefreshPlayOf(ooObj* stream);
  // 1250: the followed object is let go of or found again.
  bool RespondToTrashed(ooObj* object);
  // The frame type of the track's start equals that of the current time.
  bool TrackTimeMatches();
  // The highlight play's buttons in list order.
  std::vector<OButton*> GetButtons();
  std::vector<OButton*> GetSelectedButtons();
  // The reference value of the selected buttons' areas and the change of
  // each; then a design change and a commit.
  void AlignSelected(bool largest, int32_t start, const std::function<int32_t(const SViewRect&)>& value,
                     const std::function<void(SViewRect&, int32_t)>& change);
  void SetShowLink(int32_t direction, bool show);
  void CommitEdits();
  // The condition of step 2 of a new subtitle text.
  bool MayPlaceSubtitleText();

  std::unique_ptr<CZuzObjectAccess> mObjectAccess;
  TZuzSwizzler<ooObj> mTrack;
  TZuzSwizzler<ooObj> mTimeObject;
  TZuzSwizzler<ooObj> mAlternativeVideoList;
  TZuzSwizzler<ooObj> mAudioStreamList;
  TZuzSwizzler<ooObj> mSubPicStreamList;
  TZuzSwizzler<ooObj> mScene;
  TZuzSwizzler<ooObj> mImageStream;
  TZuzSwizzler<ooObj> mVideoPlay;
  TZuzSwizzler<ooObj> mAudioStream;
  TZuzSwizzler<ooObj> mAudioPlay;
  TZuzSwizzler<ooObj> mSubPicStream;
  TZuzSwizzler<ooObj> mSubPicPlay;
  TZuzSwizzler<ooObj> mHighlightStream;
  TZuzSwizzler<ooObj> mHighlightPlay;
  TZuzSwizzler<ooObj> mSelectedButton;
  int32_t mButtonGroup = 0;
  TZuzSwizzler<ooObj> mButtonColor;
  TZuzSwizzler<ooObj> mShownColor;
  TZuzSwizzler<ooObj> mShownContrast;
  uint32_t mAngleNumber = 0;
  uint32_t mAudioNumber = 1;
  uint32_t mSubPicNumber = 1;
  CTimecode mTrackTime;
  std::array<bool, 4> mLinkShown = {true, true, true, true};
  std::array<int32_t, 4> mLinkColors = {27, 35, 43, 55};
  TZuzSwizzler<ooObj> mLinkSource;
  int32_t mNtscSubtitleDuration = 0;
  int32_t mPalSubtitleDuration = 0;
};
