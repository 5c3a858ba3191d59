// CNewObjectDesigner: the base of the simulation window's designers. A
// designer holds what the window shows (an asset, a track or a navigation
// object), the window's mode (design or one of three kinds of playback),
// the engine's player thread of that mode and the player controller that
// drives it for the shown object, the user's viewing choices (display
// shape and output, half size, sub-picture colour view, button tool) and
// the picture it rendered last. The window's commands, the design view,
// its canvas and the edit page call only its virtual operations, which
// the asset, track and scenario designers fill in; here each has its
// default.
//
// The design view is the engine's CSimDesignView (the view the player
// thread paints into) and the canvas an IDesignCanvas; both are
// implemented by the window layer. Player threads come from an
// IPlayerThreadFactory: the engine's by default, a test's in its place
// (the playerThreads service).
//
// Threads: the designer lives on the user-interface thread and every
// operation is called there. The one message that comes from elsewhere,
// the player's 72136 (playing stopped) passed on by the controller on the
// player thread, is posted to the user-interface thread, where the stream
// numbers are taken from the controller and the stream views updated; a
// designer gone by then drops it.
#pragma once

#include "Broadcaster.h"
#include "DragSpace.h"
#include "MString.h"
#include "TimeInterest.h"
#include "TvShape.h"
#include "ViewGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class CImage;
class CNewObjectEditPage;
class CNewObjectEditView;
class CQuillmarkNavController;
class CSimDesignView;
class CSimThread;
class CStyledEdit;
class CZuzDatabaseBase;
class ORect;
class QWidget;
class ooObj;
enum Color_Brush : int32_t;
enum Draw_Affect : int32_t;
enum display_output_mode_t : int32_t;

// Designer modes.
inline constexpr int32_t kDesignerModeDesign = 0x01;
inline constexpr int32_t kDesignerModePreview = 0x08;
inline constexpr int32_t kDesignerModeHardwareSimulation = 0x10;
inline constexpr int32_t kDesignerModeSoftwareSimulation = 0x20;
// What a designer shows.
inline constexpr int32_t kDesignerContentNothing = 1;
inline constexpr int32_t kDesignerContentAsset = 2;
inline constexpr int32_t kDesignerContentTrack = 4;
inline constexpr int32_t kDesignerContentNavigation = 8;
// Bits of GetEditAbilities: the tool bars and the edit bar the window
// offers.
inline constexpr int32_t kEditAbilityPlayer = 0x01;
inline constexpr int32_t kEditAbilityDesignTools = 0x04;
inline constexpr int32_t kEditAbilitySubtitleText = 0x08;
inline constexpr int32_t kEditAbilityEditBar = 0x20;
// Display outputs.
inline constexpr int32_t kDisplayOutputPC = 1;
inline constexpr int32_t kDisplayOutputTV = 2;

// The designer's broadcasts, each with the designer as parameter.
inline constexpr int32_t kMessageDesignerModeChanged = 50332;
inline constexpr int32_t kMessageDesignerRedraw = 50333;
inline constexpr int32_t kMessageDesignerDesignChanged = 50334;
inline constexpr int32_t kMessageDesignerLinksChanged = 50335;
inline constexpr int32_t kMessageDesignerObjectShown = 50336;
inline constexpr int32_t kMessageDesignerDataTimeChanged = 50337;
inline constexpr int32_t kMessageDesignerColorViewChanged = 50340;
inline constexpr int32_t kMessageDesignerHalfSizeChanged = 50342;
inline constexpr int32_t kMessageDesignerControllerReplaced = 50343;

// What the designer draws on: the design view's canvas, in the logical
// coordinates of the designer's picture. Everything but DrawImage draws
// only during a paint of the view.
class IDesignCanvas {
 public:
  virtual ~IDesignCanvas();
  // Copies the image into the rectangle at (x, y) of that width and height.
  virtual void DrawImage(CImage* image, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // The interface engine's object outline (handles when selected).
  virtual void FrameObject(const SViewRect& rect, bool selected) = 0;
  // A one-pixel frame just inside the rectangle in a table colour.
  virtual void FrameRect(const SViewRect& rect, Color_Brush color) = 0;
  virtual void FillRect(const SViewRect& rect, Draw_Affect style, Color_Brush fill, Color_Brush frame) = 0;
  virtual void LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color, int32_t size) = 0;
  // The colour word of the text that follows; answers the previous one.
  virtual uint32_t SetTextColor(uint32_t color) = 0;
  // The first length characters (all for a negative length) with their
  // top-left corner at (x, y), in the interface font.
  virtual bool TextOut(int32_t x, int32_t y, const MString& text, int32_t length) = 0;
  // The whole canvas filled as a label, the text centred on it.
  virtual void DrawLabel(const MString& text, bool highlighted) = 0;
};

// Makes the engine's player threads, not yet begun: the designer attaches
// a new thread to its design view before it begins it, and the thread
// deletes itself once told to quit.
class IPlayerThreadFactory {
 public:
  virtual ~IPlayerThreadFactory();
  // The player of a decoder board (preview and hardware simulation).
  virtual CSimThread* CreateHardwareThread() = 0;
  // The software player (software simulation).
  virtual CSimThread* CreateSoftwareThread() = 0;
};

// The simulation engine's player threads: the hardware player
// (CQuillmarkHWSimThread) and the software player (CQuillmarkSWSimThread).
IPlayerThreadFactory& EnginePlayerThreadFactory();

class CNewObjectDesigner : public CDragSpace, public LBroadcaster, public virtual CTimeInterest {
 public:
  CNewObjectDesigner();
  CNewObjectDesigner(const CNewObjectDesigner&) = delete;
  CNewObjectDesigner& operator=(const CNewObjectDesigner&) = delete;
  // Deletes the picture, then the controller (broadcasting 50343), tells
  // a running player thread to quit; the broadcaster's end sends 202.
  ~CNewObjectDesigner() override;

  // The factory SetMode makes player threads with: the playerThreads
  // service (SimulationServices.h), the engine's when it is empty.
  static IPlayerThreadFactory& GetPlayerThreadFactory();

  // ---- the designer's virtual operations, in order ---------------------------------
  virtual void SetDesignView(CSimDesignView* view) { mDesignView = view; }
  virtual void SetTextEditor(CStyledEdit* /*editor*/) {}
  // On a change: stored, Invalidate(1), 50342.
  virtual void SetHalfSize(bool half);
  // The controller of the shown content for a playback mode; none here.
  virtual CQuillmarkNavController* CreateController() { return nullptr; }
  virtual void PrepareToPlay() {}
  // Ignored while playing; else design mode, SetContent, and when that
  // changed the content: 50336, the object to the controller, object
  // shown. ContentShown last in every case.
  virtual void ShowObject(ooObj* object);
  // Takes the object; whether the content changed.
  virtual bool SetContent(ooObj* /*object*/) { return false; }
  virtual bool HasContent() { return false; }
  virtual bool CanReset() { return false; }
  virtual void Reset() {}
  // Placeholders no caller uses.
  virtual bool ReservedQuery1() { return false; }
  virtual bool ReservedQuery2() { return false; }
  // Design mode: 0x28 for the subtitle-text colour view, 0x24 for the
  // others; a playback mode: the player tool bar (1).
  virtual int32_t GetEditAbilities();
  virtual bool IsStopped() { return !IsPlaying(); }
  // A player thread exists and plays.
  virtual bool IsPlaying();
  virtual bool IsPaused() { return false; }
  virtual bool CanShowLinks() { return false; }
  virtual bool CanAlign() { return false; }
  virtual bool CanAddSubtitleText() { return false; }
  virtual bool HasImage() { return mImage != nullptr; }
  virtual ooObj* GetContentObject(int32_t /*classId*/, int32_t /*memberId*/) { return nullptr; }
  virtual void UpdateStreamViews(bool /*fromController*/) {}
  virtual void DescribeContent(MString& text) { DescribeObject(nullptr, text); }
  // "No object selected" (object shown cleared), or the object's class
  // name, ": " and its name (object shown set).
  virtual void DescribeObject(ooObj* object, MString& text);
  virtual void AddEditTabs(CNewObjectEditPage* /*page*/) {}
  virtual CNewObjectEditView* CreateEditView(CNewObjectEditPage* /*page*/, const MString& /*tabName*/) {
    return nullptr;
  }
  virtual void AddParameterTabs(CNewObjectEditPage* /*page*/) {}
  virtual CNewObjectEditView* CreateParameterView(CNewObjectEditPage* /*page*/, const MString& /*tabName*/) {
    return nullptr;
  }
  virtual int32_t GetDisplayWidth() { return 720; }
  virtual int32_t GetDisplayHeight() { return 480; }
  virtual void OnCanvasDetached() {}
  virtual void OnCanvasAttached() {}
  // Design always; software simulation when the software player can run;
  // preview and hardware simulation when a decoder board was found.
  virtual int32_t GetAllowedModes();
  virtual void SetDesignMode() { SetMode(kDesignerModeDesign); }
  // Quits the old player thread, begins the mode's new one attached to the
  // design view with a new controller (50343), then 50332; a mode not
  // allowed, or the mode in force, changes nothing.
  virtual void SetMode(int32_t mode);
  // PC and TV with a board of kind 1, else PC.
  virtual int32_t GetAllowedDisplayOutputModes();
  virtual void ResetDisplayOutputMode();
  // On a change: stored and passed to the player thread.
  virtual void SetDisplayOutputMode(display_output_mode_t mode);
  virtual int32_t GetCapableDisplayMode() { return GetContentDisplayModes(); }
  virtual int32_t GetContentDisplayModes() { return 15; }
  // A display shape the content cannot show becomes Wide when the content
  // can show Wide but not Normal, else Normal.
  virtual void ValidateDisplayMode();
  // While playing: the controller's; else on a change stored, Invalidate(1)
  // and 50333.
  virtual void SetDisplayMode(decoder_tv_shape_t mode);
  virtual void StoreDisplayMode(decoder_tv_shape_t mode) { mDisplayMode = mode; }
  virtual decoder_tv_shape_t GetDisplayMode() { return mDisplayMode; }
  virtual int32_t GetAllowedToolModes() { return 1; }
  virtual void ResetToolMode() { SetToolMode(1); }
  virtual void SetToolMode(int32_t tool) { mToolMode = tool; }
  virtual int32_t GetToolMode() { return mToolMode; }
  virtual int32_t GetAllowedSubPicColorModes() { return 4; }
  virtual void ResetSubPicColorMode() { SetSubPicColorMode(4); }
  virtual void SetSubPicColorMode(int32_t mode) { mSubPicColorMode = mode; }
  virtual int32_t GetSubPicColorMode() { return mSubPicColorMode; }
  virtual bool CanAutoRoute() { return false; }
  virtual void AutoRoute() {}
  virtual void SetShowLeftLink(bool /*show*/) {}
  virtual void SetShowRightLink(bool /*show*/) {}
  virtual void SetShowUpLink(bool /*show*/) {}
  virtual void SetShowDownLink(bool /*show*/) {}
  virtual bool IsShowLeftLink() { return false; }
  virtual bool IsShowRightLink() { return false; }
  virtual bool IsShowUpLink() { return false; }
  virtual bool IsShowDownLink() { return false; }
  virtual void AddSubtitleText() {}
  virtual void SaveImageAs() {}
  virtual void SeekImageColors() {}
  // Design-mode mouse events, in logical coordinates; the drags answer the
  // drag kind begun (0: none).
  virtual int32_t MouseDownDragSelf(SViewPoint /*point*/, SViewRect& /*rect*/, bool /*start*/) { return 0; }
  virtual void MouseDownSelf(SViewPoint /*point*/) {}
  virtual int32_t MouseDownWithControlDragSelf(SViewPoint /*point*/, SViewRect& /*rect*/, bool /*start*/) {
    return 0;
  }
  virtual void MouseDownWithControlSelf(SViewPoint /*point*/) {}
  virtual int32_t MouseDownWithShiftDragSelf(SViewPoint /*point*/, SViewRect& /*rect*/, bool /*start*/) {
    return 0;
  }
  virtual void MouseDownWithShiftSelf(SViewPoint /*point*/) {}
  virtual void MouseUpDragSelf(SViewPoint /*point*/, const SViewRect& /*rect*/) {}
  virtual void MouseUpSelf(SViewPoint /*point*/) {}
  virtual void MouseUpWithControlDragSelf(SViewPoint /*point*/, const SViewRect& /*rect*/) {}
  virtual void MouseUpWithControlSelf(SViewPoint /*point*/) {}
  virtual void MouseUpWithShiftDragSelf(SViewPoint /*point*/, const SViewRect& /*rect*/) {}
  virtual void MouseUpWithShiftSelf(SViewPoint /*point*/) {}
  virtual void MouseMoveSelf(SViewPoint /*point*/) {}
  virtual void MouseMoveWithControlSelf(SViewPoint /*point*/) {}
  virtual void MouseMoveWithShiftSelf(SViewPoint /*point*/) {}
  virtual void MouseDoubleClick(SViewPoint /*point*/) {}
  virtual void OnContextMenu(QWidget* /*window*/, SViewPoint /*point*/) {}
  // A new picture of the content (the caller owns it); none here.
  virtual CImage* CreateImage() { return nullptr; }
  virtual void DrawDesign(IDesignCanvas* /*canvas*/) {}
  // DragPoint to the point; the current rectangle.
  virtual SViewRect DragRect(SViewPoint point);
  virtual bool CanDropFiles() { return false; }
  virtual void DropFiles(const std::vector<MString>& /*paths*/) {}
  virtual void AlignTop() {}
  virtual void AlignBottom() {}
  virtual void AlignLeft() {}
  virtual void AlignRight() {}
  virtual void MakeSameWidth() {}
  virtual void MakeSameHeight() {}
  // The last step of ShowObject.
  virtual void ContentShown() {}
  virtual CZuzDatabaseBase* GetContentDatabase() { return nullptr; }
  // With a controller and an object shown: the player thread to the
  // controller, the settings when not yet playing, the controller's Play,
  // and the designer listens to the controller.
  virtual void Play();
  // Half size, display shape and sub-picture switch to the controller.
  virtual void PrepareControllerSettings();
  // The controller's Stop; the designer no longer listens to it.
  virtual void Stop();
  // The player thread's pause.
  virtual void Pause();
  virtual bool CanPause() { return false; }
  // Remote-control keys: the controller's while playing.
  virtual void Left();
  virtual void Right();
  virtual void Up();
  virtual void Down();
  virtual void Enter();
  virtual bool CanSlow() { return false; }
  virtual bool CanStep() { return false; }
  virtual bool CanBackSkip() { return false; }
  virtual bool CanRewind() { return false; }
  virtual bool CanFastForward() { return false; }
  virtual bool CanForwardSkip() { return false; }
  virtual void Slow() {}
  virtual void Step() {}
  virtual void BackSkip();
  virtual void Rewind() {}
  virtual void FastForward() {}
  virtual void ForwardSkip();
  virtual int32_t GetAngleCount() { return 0; }
  // The controller's while playing, else the designer's own.
  virtual int32_t GetAngleNumber();
  virtual int32_t GetAngleNumberSelf() { return 0; }
  virtual void SetAngleNumber(int32_t /*number*/) {}
  // True: the numbers are angles; false: stories.
  virtual bool HasAngles() { return false; }
  // True while playing, else whether there is more than one.
  virtual bool CanNextAngle();
  virtual void NextAngle();
  virtual bool HasStories() { return false; }
  virtual bool CanNextStory() { return false; }
  virtual void NextStory() {}
  virtual bool CanSwitchAudio() { return false; }
  virtual bool IsAudioOn() { return true; }
  virtual void SwitchAudio() {}
  virtual bool CanNextAudio();
  virtual int32_t GetAudioCount() { return 0; }
  virtual int32_t GetAudioNumber();
  virtual int32_t GetAudioNumberSelf() { return 0; }
  virtual void SetAudioNumber(int32_t /*number*/) {}
  virtual void NextAudio();
  virtual void NextAudioSelf() {}
  virtual bool CanSwitchSubPic() { return false; }
  virtual bool IsSubPicOn();
  virtual bool IsSubPicOnSelf() { return true; }
  virtual void SwitchSubPic();
  virtual void SwitchSubPicSelf() {}
  virtual bool CanNextSubPic();
  virtual int32_t GetSubPicCount() { return 0; }
  virtual int32_t GetSubPicNumber();
  virtual int32_t GetSubPicNumberSelf() { return 0; }
  virtual void SetSubPicNumber(int32_t /*number*/) {}
  virtual void NextSubPic();
  virtual void NextSubPicSelf() {}
  // One volume step of the player thread.
  virtual void IncreaseVolume();
  virtual void DecreaseVolume();
  virtual bool CanPickBackgroundVideo() { return false; }
  virtual void PickBackgroundVideo() {}
  virtual void Title();
  virtual void Menu();
  virtual void Return();
  virtual bool CanTitleMenuReturn() { return false; }
  // 0 4:3, 1 16:9, anything else unknown.
  virtual int32_t GetAspectRatio() { return 3; }
  virtual int32_t ReservedQuery3() { return 0; }
  // The play position; 0 (none) in every designer.
  virtual int32_t GetTitleNumber() { return 0; }
  virtual int32_t GetPGCNumber() { return 0; }
  virtual int32_t GetProgramNumber() { return 0; }
  virtual int32_t GetChapterNumber() { return 0; }
  virtual int32_t GetCellNumber() { return 0; }
  virtual bool CanChoosePalette() { return false; }
  virtual void ChoosePalette(QWidget* /*parent*/) {}
  virtual bool GetToolTipText(SViewPoint /*point*/, MString& /*text*/, SViewRect& /*rect*/) { return false; }
  // The track editor's row changes, passed on by the window.
  virtual void OnAngleChanged(ooObj* /*object*/) {}
  virtual void OnAudioChanged(ooObj* /*object*/) {}
  virtual void OnSubPicChanged(ooObj* /*object*/) {}
  virtual void OnHighlightChanged(ooObj* /*object*/) {}
  virtual void OnSceneChanged(ooObj* /*object*/) {}
  virtual bool CanStepSubPicture() { return false; }
  virtual void PreviousSubPicture() {}
  virtual void NextSubPicture() {}
  // The controller's angle, audio and sub-picture numbers become the
  // designer's.
  virtual void TakeStreamNumbersFromController();

  // 72136 from the controller: taken to the user-interface thread (see
  // above); every other message goes to the time interest.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // ---- plain operations --------------------------------------------------------------
  int32_t GetMode() const { return mMode; }
  display_output_mode_t GetDisplayOutputMode() const { return mDisplayOutputMode; }
  bool IsHalfSize() const { return mHalfSize; }
  // The player thread's volume; 0 without one.
  long GetVolume() const;
  // The modifier key of the next design-mode mouse call: 0, 8 Ctrl, 4 Shift.
  void SetDragModifier(int32_t modifier) { mDragModifier = modifier; }
  int32_t GetDragModifier() const { return mDragModifier; }
  // Drops the cached picture (unless a draw is using it), adds the flags
  // to the dirty flags, renders at once outside design mode, then 50333.
  void Invalidate(uint8_t flags);
  uint8_t GetDirtyFlags() const { return mDirtyFlags; }
  // Caches CreateImage when no picture is cached and the cache is enabled.
  void EnsureImage();
  // The cached picture drawn over the display size at (0, 0); false for no
  // canvas.
  bool DrawImage(IDesignCanvas* canvas);
  // The rectangle into the data model's rectangle (notifying), and back;
  // false for no rectangle object.
  static bool RectToObject(const SViewRect& rect, ORect* object);
  static bool ObjectToRect(ORect* object, SViewRect& rect);
  // Starts a drag of the rectangle from the point within the allowed
  // drags; the drag type begun.
  int32_t BeginDrag(SViewPoint point, const SViewRect& rect, int32_t allowed);
  // 50334, in design mode only.
  void NotifyDesignChanged();

  CSimDesignView* GetDesignView() const { return mDesignView; }
  CQuillmarkNavController* GetController() const { return mController.get(); }
  CSimThread* GetPlayerThread() const { return mPlayerThread; }
  int32_t GetContentKind() const { return mContentKind; }
  bool IsObjectShown() const { return mObjectShown; }

 protected:
  void SetContentKind(int32_t kind) { mContentKind = kind; }
  void SetObjectShown(bool shown) { mObjectShown = shown; }
  void Broadcast(int32_t message) { BroadcastMessage(message, static_cast<void*>(this)); }
  // The cached picture (null when none is cached).
  CImage* GetCachedImage() const { return mImage.get(); }

 private:
  // Playing: a player thread that plays and a controller.
  bool IsPlayingWithController();
  // Deletes the controller (after the designer stops hearing it).
  void DeleteController();
  // 72136: TakeStreamNumbersFromController and UpdateStreamViews(true),
  // on the user-interface thread.
  void PlaybackStopped();

  bool mCacheEnabled = true;
  bool mPictureValid = true;
  std::unique_ptr<CImage> mImage;
  int32_t mMode = kDesignerModeDesign;
  display_output_mode_t mDisplayOutputMode;
  decoder_tv_shape_t mDisplayMode = kTvShapeNormal;
  int32_t mSubPicColorMode = 4;
  int32_t mToolMode = 1;
  int32_t mDragModifier = 0;
  uint8_t mDirtyFlags = 0;
  bool mHalfSize = false;
  bool mObjectShown = false;
  CSimDesignView* mDesignView = nullptr;
  std::unique_ptr<CQuillmarkNavController> mController;
  CSimThread* mPlayerThread = nullptr;
  int32_t mContentKind = kDesignerContentNothing;

  // Held weakly by the posted 72136 handling: gone with the designer.
  std::shared_ptr<char> mAlive = std::make_shared<char>(0);
};
