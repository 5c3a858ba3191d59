// CNewDataDesigner: the designer of single assets (a video or still, an
// audio file or a sub-picture). It holds at most one shown asset of each
// kind (the track designer, which derives from it, holds a sub-picture and
// a picture together), follows the shown asset's time, answers the window
// and the design view what the asset allows (display size and shapes, the
// sub-picture colour views, its database and aspect ratio) and gives the
// player thread an asset controller of the asset's kind.
//
// In design mode the frame grabber renders the picture: the video's frame
// at the current time (a still is encoded first when its MPEG still is
// missing) with the sub-picture's unit laid over it (rendered and encoded
// on demand) in the designer's palette. The sub-picture's display command
// and its areas can be dragged in the picture, its conversion colours
// picked from its source picture, and the shown picture saved. The
// encoders are reached through the designerEncoder service.
//
// Threads: the user-interface thread, like every designer.
#pragma once

#include "NewObjectDesigner.h"

#include "FileDialog.h"
#include "FileSpec.h"
#include "FrameGrabber.h"
#include "ViewGeometry.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CImage;
class CStyledEdit;
class LNotifier;
class OAudio;
class OColorPalette;
class OImageArea;
class OMpegVideo;
class OPixelArea;
class OStill;
class OSubPic;
class OSubPicDcs;
class ooObj;

// Asks the user for a file to open or to save (the window layer's file
// dialogs; tests answer themselves). True with the chosen path.
class IDesignFileChooser {
 public:
  virtual ~IDesignFileChooser();
  // filters: descriptions and patterns in pairs.
  virtual bool ChooseFile(bool save, const std::vector<SFileFilter>& filters, MString& path) = 0;
};

// The designer's text editor, through which it edits a subtitle text in
// place. The window layer implements it over its rich-edit child.
class IDesignTextEditor {
 public:
  virtual ~IDesignTextEditor();
  virtual bool IsVisible() = 0;
  // Moves the editor over the rectangle, in picture coordinates.
  virtual void MoveTo(const SViewRect& rect) = 0;
  // The text as RTF bytes, in and out.
  virtual void SetRichText(const std::string& rtf) = 0;
  virtual std::string GetRichText() = 0;
  // Empties the editor and formats its whole text: face, size in points,
  // style bits (bold 4, italic 2, underline 1) and paragraph alignment as
  // the project's default subtitle style stores it (1 left, 2 right,
  // 3 centre; any other keeps it).
  virtual void SetDefaultStyle(const MString& face, int32_t size, int32_t style, int32_t alignment) = 0;
  // Shown with the focus and the caret at the end of the text.
  virtual void ShowForEditing() = 0;
  virtual void Hide() = 0;
};

// The data designer's broadcasts, each with the designer as parameter.
inline constexpr int32_t kMessageDataDesignerImageChanged = 50400;
inline constexpr int32_t kMessageDataDesignerAudioChanged = 50402;
inline constexpr int32_t kMessageDataDesignerSubPicChanged = 50404;
inline constexpr int32_t kMessageDataDesignerPaletteChanged = 50427;

// The cursor the last MouseMoveSelf chose: a design tool's (the tool's
// bit: new button, the link directions, the colour picker), the
// simulation cursor in a playback mode, or none (the cursor is kept).
inline constexpr int32_t kDesignCursorKeep = 0;
inline constexpr int32_t kDesignCursorSimulation = 0x1000;

class CNewDataDesigner : public CNewObjectDesigner {
 public:
  CNewDataDesigner();
  // Releases every held object before the base's destruction.
  ~CNewDataDesigner() override;

  // ---- the designer's operations ---------------------------------------------------------
  void SetTextEditor(CStyledEdit* editor) override { mTextEditor = editor; }
  // Text editing stops, then the grabber's half size and the base.
  void SetHalfSize(bool half) override;
  // By the held asset: a video or still controller for a picture, else an
  // audio, else a sub-picture controller, given the asset; none without.
  CQuillmarkNavController* CreateController() override;
  // Nothing while playing. A video or still, an audio or a sub-picture is
  // held alone (content kind 2); any other object clears all three
  // (content kind 1); null clears them and keeps the kind. True when an
  // asset changed.
  bool SetContent(ooObj* object) override;
  bool HasContent() override;
  // 84 the picture, 85 it as a still, 95 it as a video, 90 the audio, 100
  // the sub-picture, 121 GetColorPalette(); none for any other class.
  ooObj* GetContentObject(int32_t classId, int32_t memberId) override;
  // The held picture's, else the audio's, else the sub-picture's.
  void DescribeContent(MString& text) override;
  // "Still" or "Video" for a picture, "Audio", "Subpicture" (through the
  // registered tab adder).
  void AddEditTabs(CNewObjectEditPage* page) override;
  // The registered view of "Still", "Video", "Audio" or "Subpicture",
  // handed this designer and the asset as class 85, 95, 90 or 100; none
  // for any other name.
  CNewObjectEditView* CreateEditView(CNewObjectEditPage* page, const MString& tabName) override;
  // Of the picture, else the audio, else the sub-picture: 720 by 480 NTSC,
  // 720 by 576 PAL, 0 by 0 for another resolution; without an asset 720
  // by 480, by 576 while the player thread plays PAL.
  int32_t GetDisplayWidth() override;
  int32_t GetDisplayHeight() override;
  // By the picture's aspect ratio; the base's without one.
  int32_t GetContentDisplayModes() override;
  // The base's, then the grabber's.
  void StoreDisplayMode(decoder_tv_shape_t mode) override;
  // Select and pick a source colour (0x101) in the display-colour view
  // of a shown sub-picture without a text being edited; else select (1).
  int32_t GetAllowedToolModes() override;
  // Edit subtitle text, original image, display colour.
  int32_t GetAllowedSubPicColorModes() override { return 7; }
  // A different view: text editing stops, the sub-picture is encoded when
  // needed, the view stored; when the view answered changed, the
  // sub-picture is encoded again after the text or display-colour view,
  // the colours updated, the design invalidated and 50340 broadcast.
  void SetSubPicColorMode(int32_t mode) override;
  // The cached picture written as a BMP where the save dialog says.
  void SaveImageAs() override;
  // The sub-picture's used colours given conversions of their own.
  void SeekImageColors() override;
  // The text rectangle (0x2FF) in the text view; the pixel areas' edges
  // (0x0C) or the image area (0x200) in the display-colour view.
  int32_t MouseDownDragSelf(SViewPoint point, SViewRect& rect, bool start) override;
  // The drag applied to the dragged object.
  void MouseUpDragSelf(SViewPoint point, const SViewRect& rect) override;
  // The text view starts or stops editing; the colour picker picks.
  void MouseUpSelf(SViewPoint point) override;
  // Chooses the cursor by the mode and the tool (GetDesignCursor).
  void MouseMoveSelf(SViewPoint point) override;
  // The grabber's frame in design mode; none while playing.
  CImage* CreateImage() override;
  // The text rectangle, the display command's areas, or the audio
  // caption, by the colour view.
  void DrawDesign(IDesignCanvas* canvas) override;
  // The start time of the held picture, audio or sub-picture.
  void ContentShown() override;
  CZuzDatabaseBase* GetContentDatabase() override;
  // A sub-picture is held without a picture.
  bool CanPickBackgroundVideo() override;
  // A video file chosen by the user becomes the grabber's background.
  void PickBackgroundVideo() override;
  // The picture's aspect ratio, else 0.
  int32_t GetAspectRatio() override;
  // At half size over a text sub-picture's rectangle in the text view:
  // why editing is off.
  bool GetToolTipText(SViewPoint point, MString& text, SViewRect& rect) override;
  // The overlay switch (the base's sub-picture switch in design mode): the
  // sub-picture's unit goes to the grabber or leaves it.
  bool IsSubPicOnSelf() override { return mSubPicShown; }
  void SwitchSubPicSelf() override;
  // A followed asset's time becomes the current time.
  void TimeChanged(ooObj* object) override;
  // The held objects' notifications: encoding, going away, the text
  // rectangle and the areas.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // ---- own operations --------------------------------------------------------------------
  // A hook after the palette or the colour view changed; nothing here.
  virtual void UpdateColors() {}
  // Each stores a different path; the video and sub-picture files go to
  // the grabber, a new sub-picture image file drops the source picture.
  virtual void SetVideoFile(const MFileSpecWin& file);
  virtual void SetVideoDataFile(const MFileSpecWin& file);
  virtual void SetAudioFile(const MFileSpecWin& file);
  virtual void SetSubPicFile(const MFileSpecWin& file);
  virtual void SetSubPicImageFile(const MFileSpecWin& file);
  // Without a picture the overlay is switched on.
  virtual void EnsureSubPicShown();
  // A different command is held and heard, and its areas taken.
  virtual void SetDisplayCommand(OSubPicDcs* command);
  // A different text sub-picture; editing goes on with the new one.
  virtual void SetTextSubPic(OSubPic* subPic);
  // Each holds and hears a different area.
  virtual void SetImageArea(OImageArea* area);
  virtual void SetPixelArea(OPixelArea* area);
  virtual void SetSecondPixelArea(OPixelArea* area);
  // A different palette is held, its colours go to the grabber, the
  // design is invalidated and 50427 broadcast; true when it changed.
  virtual bool SetColorPalette(OColorPalette* palette);
  // The held palette; else the project's default palette of the content's
  // database; null without content.
  virtual OColorPalette* GetColorPalette();
  // The display command's source picture in its image area, framed, and
  // its pixel areas framed.
  virtual void DrawDisplayCommandAreas(IDesignCanvas* canvas);
  // The text rectangle framed in the colour that shows over the picture.
  virtual void DrawTextRect(IDesignCanvas* canvas);
  // "Audio" over the whole canvas.
  virtual void DrawAudioCaption(IDesignCanvas* canvas);
  // The sub-picture image file loaded; none when it is missing.
  virtual CImage* CreateOriginalImage();

  // ---- plain operations ------------------------------------------------------------------
  OMpegVideo* GetImageAsset() const;
  OAudio* GetAudioAsset() const;
  OSubPic* GetSubPicAsset() const;
  const CTimecode& GetCurrentTime() const { return mCurrentTime; }
  // Each only for a different object: the asset is held and its time
  // followed, the grabber's resolution set (a picture's first, then a
  // sub-picture's, then an audio's) and for a picture the grabber's time
  // into it, the design invalidated and 50400, 50402 or 50404 broadcast.
  // True when the asset changed.
  bool SetImageAsset(OMpegVideo* asset);
  bool SetAudioAsset(OAudio* asset);
  bool SetSubPicAsset(OSubPic* asset);
  // A new time is stored, the held asset's time follows it, the stream
  // views are updated and the grabber's time set (zero without a picture
  // or for a still, the time into the video for a video); the design is
  // invalidated. The same time with `force` updates only the stream views.
  void SetCurrentTime(const CTimecode& time, bool force);
  CFrameGrabber& GetFrameGrabber() { return mFrameGrabber; }
  OSubPicDcs* GetDisplayCommand() const;
  OSubPic* GetTextSubPic() const;
  // The sub-picture image file: a place holder's stock picture, else the
  // sub-picture's file; empty without a sub-picture.
  void UpdateSubPicImageFile();
  // The sub-picture's unit made when it is missing or not marked encoded
  // and its picture exists; marked encoded exactly when the unit exists.
  void EnsureSubPicEncoded();
  // The window layer's text editor (null: none); not owned.
  void SetDesignTextEditor(IDesignTextEditor* editor) { mDesignTextEditor = editor; }
  bool IsTextEditing();
  bool StartTextEditing();
  // Saves the text; only when that worked the sub-picture is encoded and
  // the editor hidden.
  void StopTextEditing();
  // The editor over the text rectangle with the sub-picture's text, or
  // empty in the project's default subtitle style; false without an
  // editor or a text sub-picture.
  bool LoadTextIntoEditor(OSubPic* subPic);
  // The editor's text stored and rendered into the picture file; false
  // (after a message) when the picture could not be made.
  bool SaveTextFromEditor(OSubPic* subPic);
  const MFileSpecWin& GetVideoFile() const { return mVideoFile; }
  const MFileSpecWin& GetSubPicFile() const { return mSubPicFile; }
  const MFileSpecWin& GetAudioFile() const { return mAudioFile; }
  const MFileSpecWin& GetVideoDataFile() const { return mVideoDataFile; }
  const MFileSpecWin& GetSubPicImageFile() const { return mSubPicImageFile; }
  bool IsSubPicShownSelf() const { return mSubPicShown; }
  int32_t GetDesignCursor() const { return mDesignCursor; }

 protected:
  // The resolution of the picture, else of the sub-picture, else of the
  // audio, to the grabber.
  void UpdateGrabberResolution();
  // The 16 colours of GetColorPalette() to the grabber, then UpdateColors.
  void GivePaletteToGrabber();
  // The grabber's time for the current time.
  void UpdateGrabberTime();
  // The asset whose properties the display answers follow: the picture,
  // else the audio, else the sub-picture.
  ooObj* GetFirstAsset() const;
  // The playable file of the picture for the grabber (a still encoded
  // first when allowed and needed).
  void UpdateVideoFile(bool allowEncoding);
  // The sub-picture's unit for the grabber (rendered and encoded first).
  void UpdateSubPicFile();
  // Stops hearing the held object, holds and hears the new one.
  void Hold(TZuzSwizzler<ooObj>& slot, ooObj* object);
  // The rectangle of a pixel area across the image area's width.
  bool PixelAreaRect(OPixelArea* area, SViewRect& rect);
  // The sub-picture's text rectangle; false without a text sub-picture.
  bool TextRect(SViewRect& rect);

  MFileSpecWin mVideoFile;
  MFileSpecWin mAudioFile;
  MFileSpecWin mSubPicFile;
  MFileSpecWin mVideoDataFile;
  MFileSpecWin mSubPicImageFile;
  std::unique_ptr<CImage> mOriginalImage;
  CStyledEdit* mTextEditor = nullptr;
  IDesignTextEditor* mDesignTextEditor = nullptr;
  TZuzSwizzler<ooObj> mColorPalette;
  TZuzSwizzler<ooObj> mImageAsset;
  TZuzSwizzler<ooObj> mAudioAsset;
  TZuzSwizzler<ooObj> mSubPicAsset;
  TZuzSwizzler<ooObj> mDisplayCommand;
  TZuzSwizzler<ooObj> mImageArea;
  TZuzSwizzler<ooObj> mPixelArea;
  TZuzSwizzler<ooObj> mSecondPixelArea;
  TZuzSwizzler<ooObj> mHeldImageArea;
  TZuzSwizzler<ooObj> mHeldPixelArea;
  TZuzSwizzler<ooObj> mHeldSecondPixelArea;
  TZuzSwizzler<ooObj> mTextSubPic;
  CTimecode mCurrentTime;
  CFrameGrabber mFrameGrabber;
  bool mSubPicShown = true;
  int32_t mDesignCursor = kDesignCursorKeep;
};
