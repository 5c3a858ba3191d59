// The designer of single assets. See NewDataDesigner.h.
#include "NewDataDesigner.h"

#include "DataNavController.h"
#include "DesignerEncoder.h"
#include "EditViewMakers.h"
#include "OAudio.h"
#include "ODcsStream.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OStill.h"
#include "OData.h"
#include "OImage.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "PaletteColors.h"
#include "OVideo.h"
#include "QuillmarkNavController.h"
#include "SimulationServices.h"

#include "OColorPalette.h"
#include "OConversion.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "AskUser.h"
#include "Color.h"
#include "DragSpace.h"
#include "FileDialog.h"
#include "Image.h"
#include "MessageAction.h"
#include "QimFormats.h"
#include "SimThread.h"
#include "SubPicColor.h"
#include "ViewColors.h"

#include <algorithm>
#include <vector>

// Previews an image, audio or sub-picture asset and lets the mouse edit a sub-picture's areas,
// text box and colours. SetContent passes the asset to one of three setters, which listen to it,
// update the files and the frame grabber's resolution, and broadcast the change. Edits go into the
// held objects, whose messages come back through Respond and lead to encoding, redrawing or a
// broadcast. A sub-picture's text must be rendered and its unit encoded before the grabber is
// given the file. Typed text stays in the editor until it is saved, so steps that change the view
// or the sub-picture stop editing first.
IDesignTextEditor::~IDesignTextEditor() = default;
IDesignFileChooser::~IDesignFileChooser() = default;

namespace {

// Text mode shows and edits the text rectangle; original mode shows the source picture with the
// display command's areas. Other modes leave the drawing to the cached picture, apart from the
// audio caption.
constexpr int32_t kDesignColorModeText = 1;
constexpr int32_t kDesignColorModeOriginal = 2;
constexpr int32_t kDesignToolSelect = 0x01;
constexpr int32_t kDesignToolPickColor = 0x100;
constexpr int32_t kDesignDragText = 0x2FF;
// A pixel area is dragged by its top and bottom edges, because PixelAreaRect takes its left and
// right from the image area.
constexpr int32_t kDesignDragPixelEdges = kDragTop | kDragBottom;
constexpr int32_t kFrameImageArea = 27;
constexpr int32_t kFramePixelArea = 51;
constexpr int32_t kFrameSecondPixelArea = 43;

// Leaves the rectangle's own edge uncovered by the editor: 10, 20, 110, 60 becomes 11, 21, 109,
// 59.
SViewRect EditorRectOver(const SViewRect& rect) {
  return {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

// An empty path counts as no file, which is how callers pass on an asset that has none.
bool DesignFileExists(const MString& path) { return !path.IsEmpty() && MFileSpecWin(path).FileExist(); }

// The colour of the picture's pixel; false outside the picture.
bool OriginalPixelColor(CImage& image, int32_t x, int32_t y, CColor& color) {
  const int32_t width = int32_t(image.GetImageWidth());
  const int32_t height = int32_t(image.GetImageHeight());
  // This also refuses every point of an empty picture, so the index below stays inside the buffer.
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
  // Asking for the picture at its own size keeps one entry per pixel, so x and y index it
  // directly.
  if (!image.GetRGBData(uint32_t(width), uint32_t(height), pixels.data(), 3, ePixelColorOrderRGB))
    return false;
  // Rows follow each other without padding: pixel (2, 1) of a picture 10 wide starts at byte (1 *
  // 10 + 2) * 3 = 36.
  const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
  color = CColor(p[0], p[1], p[2]);
  return true;
}

// True just for what SetPickedConversion writes: "=" on all three channels and this exact colour.
// SeekImageColors relies on it to recognise colours that already have their conversion.
bool IsPickedConversion(OConversion* conversion, uint8_t red, uint8_t green, uint8_t blue) {
  if (!conversion || conversion->GetRed() != kOConversionEqual ||
      conversion->GetGreen() != kOConversionEqual || conversion->GetBlue() != kOConversionEqual)
    return false;
  ORGBColor* color = conversion->GetRGBColor();
  return color && color->GetRed() == red && color->GetGreen() == green && color->GetBlue() == blue;
}

// The conversion takes "=" on every channel and the colour.
void SetPickedConversion(OConversion* conversion, const CColor& color) {
  if (!conversion) return;
  conversion->SetRed(kOConversionEqual);
  conversion->SetGreen(kOConversionEqual);
  conversion->SetBlue(kOConversionEqual);
  ORGBColor rgb;
  rgb.SetRGB(color);
  conversion->SetRGBColor(rgb);
}

}  // namespace

CNewDataDesigner::CNewDataDesigner() = default;

CNewDataDesigner::~CNewDataDesigner() {
  // Takes the designer off the listeners of what the slots hold; an object that outlives it would
  // otherwise send messages to a destroyed designer.
  for (TZuzSwizzler<ooObj>* slot :
       {&mHeldImageArea, &mHeldPixelArea, &mHeldSecondPixelArea, &mImageArea, &mPixelArea, &mSecondPixelArea,
        &mDisplayCommand, &mTextSubPic, &mImageAsset, &mAudioAsset, &mSubPicAsset})
    Hold(*slot, nullptr);
  mHeldImageArea = nullptr;
  SetInterest(nullptr, kOMpegVideoClassId);
  SetInterest(nullptr, kOAudioClassId);
  SetInterest(nullptr, kOSubPicClassId);
}

OMpegVideo* CNewDataDesigner::GetImageAsset() const { return dynamic_cast<OMpegVideo*>(mImageAsset.Get()); }

OAudio* CNewDataDesigner::GetAudioAsset() const { return dynamic_cast<OAudio*>(mAudioAsset.Get()); }

OSubPic* CNewDataDesigner::GetSubPicAsset() const { return dynamic_cast<OSubPic*>(mSubPicAsset.Get()); }

// The order image, audio, sub-picture decides which asset supplies the description, database,
// display size and start time when several are held.
ooObj* CNewDataDesigner::GetFirstAsset() const {
  if (ooObj* image = mImageAsset.Get()) return image;
  if (ooObj* audio = mAudioAsset.Get()) return audio;
  return mSubPicAsset.Get();
}

void CNewDataDesigner::SetHalfSize(bool half) {
  // Editing ends before the scale changes, since StartTextEditing refuses half size and the editor
  // was placed by the old scale.
  StopTextEditing();
  mFrameGrabber.SetHalfSize(half);
  CNewObjectDesigner::SetHalfSize(half);
}

CQuillmarkNavController* CNewDataDesigner::CreateController() {
  CDataNavController* controller = nullptr;
  ooObj* asset = nullptr;
  // The assignments inside the conditions leave the chosen asset in `asset` for SetPlayObject
  // below. With no asset held the result is null.
  if ((asset = mImageAsset.Get())) {
    if (asset->IsInstanceOf(kOVideoClassId))
      controller = new CVideoNavController;
    else
      controller = new CStillNavController;
  } else if ((asset = mAudioAsset.Get())) {
    controller = new CAudioNavController;
  } else if ((asset = mSubPicAsset.Get())) {
    controller = new CSubPicNavController;
  }
  if (controller) controller->SetPlayObject(asset);
  return controller;
}

bool CNewDataDesigner::SetContent(ooObj* object) {
  // The assets stay as they are during playback, and false tells the caller that nothing changed.
  if (IsPlaying()) return false;
  OMpegVideo* image = nullptr;
  OAudio* audio = nullptr;
  OSubPic* subPic = nullptr;
  if (object) {
    if (object->IsInstanceOf(kOMpegVideoClassId))
      image = dynamic_cast<OMpegVideo*>(object);
    else if (object->IsInstanceOf(kOAudioClassId))
      audio = dynamic_cast<OAudio*>(object);
    else if (object->IsInstanceOf(kOSubPicClassId))
      subPic = dynamic_cast<OSubPic*>(object);
    // An object of another class clears the content kind along with the assets. A null object
    // clears the assets but leaves the kind alone.
    SetContentKind(image || audio || subPic ? kDesignerContentAsset : kDesignerContentNothing);
  }
  // Each setter call stands to the left of ||, so all three run. With `changed` first, a new image
  // would short-circuit the others and an old audio or sub-picture asset would stay held.
  bool changed = SetImageAsset(image);
  changed = SetAudioAsset(audio) || changed;
  changed = SetSubPicAsset(subPic) || changed;
  return changed;
}

bool CNewDataDesigner::HasContent() { return GetFirstAsset() != nullptr; }

ooObj* CNewDataDesigner::GetContentObject(int32_t classId, int32_t /*memberId*/) {
  ooObj* image = mImageAsset.Get();
  switch (classId) {
    case kOMpegVideoClassId:
      return image;
    case kOStillClassId:
    case kOVideoClassId:
      // The image slot holds stills and videos alike, so a request for one kind gets null when the
      // other is held.
      return image && image->IsInstanceOf(classId) ? image : nullptr;
    case kOAudioClassId:
      return mAudioAsset.Get();
    case kOSubPicClassId:
      return mSubPicAsset.Get();
    case kOSubPicDcsClassId:
      return mDisplayCommand.Get();
    case kOColorPaletteClassId:
      return GetColorPalette();
    default:
      return nullptr;
  }
}

void CNewDataDesigner::DescribeContent(MString& text) {
  if (ooObj* asset = GetFirstAsset())
    DescribeObject(asset, text);
  else
    CNewObjectDesigner::DescribeContent(text);
}

// The first asset held gives the single tab. The names must match the table in CreateEditView,
// which finds the class by the tab's name.
void CNewDataDesigner::AddEditTabs(CNewObjectEditPage* page) {
  if (ooObj* image = mImageAsset.Get())
    AddEditTab(page, MString(image->IsInstanceOf(kOStillClassId) ? u"Still" : u"Video"));
  else if (mAudioAsset.Get())
    AddEditTab(page, MString(u"Audio"));
  else if (mSubPicAsset.Get())
    AddEditTab(page, MString(u"Subpicture"));
}

CNewObjectEditView* CNewDataDesigner::CreateEditView(CNewObjectEditPage* page, const MString& tabName) {
  struct Tab {
    const char16_t* name;
    int32_t classId;
  };
  for (const Tab& tab : {Tab{u"Still", kOStillClassId}, Tab{u"Video", kOVideoClassId},
                         Tab{u"Audio", kOAudioClassId}, Tab{u"Subpicture", kOSubPicClassId}})
    if (tabName == tab.name)
      return MakeEditView(tabName, page, this, GetContentObject(tab.classId, 0), tab.classId);
  // A name outside the table has no view here.
  return nullptr;
}

int32_t CNewDataDesigner::GetDisplayWidth() {
  auto* asset = dynamic_cast<ODataFile*>(GetFirstAsset());
  if (!asset) return 720;
  const int32_t resolution = asset->GetResolution();
  // A resolution that is neither NTSC nor PAL gives 0, in GetDisplayHeight as well; having no
  // asset gives a usable default instead.
  return resolution == kResolutionNTSC || resolution == kResolutionPAL ? 720 : 0;
}

int32_t CNewDataDesigner::GetDisplayHeight() {
  auto* asset = dynamic_cast<ODataFile*>(GetFirstAsset());
  if (!asset) {
    CSimThread* player = GetPlayerThread();
    // With no asset the height follows what the player is showing: 576 while it plays PAL, 480
    // otherwise.
    return player && player->IsPlaying() && player->GetResolution() == kResolutionPAL ? 576 : 480;
  }
  switch (asset->GetResolution()) {
    case kResolutionNTSC:
      return 480;
    case kResolutionPAL:
      return 576;
    default:
      return 0;
  }
}

int32_t CNewDataDesigner::GetContentDisplayModes() {
  OMpegVideo* image = GetImageAsset();
  // -1 stands for no image. Like an aspect outside 0 to 2, it falls through to the base class's
  // modes.
  const int32_t aspect = image ? image->GetAspectRatio() : -1;
  if (aspect >= 0 && aspect <= 2) return CQuillmarkNavController::CapableDisplayModeOfAspect(aspect);
  return CNewObjectDesigner::GetContentDisplayModes();
}

void CNewDataDesigner::StoreDisplayMode(decoder_tv_shape_t mode) {
  CNewObjectDesigner::StoreDisplayMode(mode);
  // The grabber keeps its own copy of the mode, so both must be told.
  mFrameGrabber.SetDisplayMode(mode);
}

void CNewDataDesigner::ContentShown() {
  auto* asset = dynamic_cast<ODataFile*>(GetFirstAsset());
  // Starts the asset at its own start time. Unforced, this does nothing when that time is already
  // current.
  if (asset) SetCurrentTime(asset->GetStartTime(), false);
}

CZuzDatabaseBase* CNewDataDesigner::GetContentDatabase() {
  ooObj* asset = GetFirstAsset();
  return asset ? asset->GetDatabase() : nullptr;
}

bool CNewDataDesigner::CanPickBackgroundVideo() { return mSubPicAsset.Get() && !mImageAsset.Get(); }

int32_t CNewDataDesigner::GetAspectRatio() {
  OMpegVideo* image = GetImageAsset();
  return image ? image->GetAspectRatio() : 0;
}

OColorPalette* CNewDataDesigner::GetColorPalette() {
  // A palette set by hand wins over the project's default. The result is null when there is
  // neither a palette nor an asset.
  if (auto* held = dynamic_cast<OColorPalette*>(mColorPalette.Get())) return held;
  ooObj* asset = GetFirstAsset();
  return asset ? OColorPalette::GetDefaultPalette(asset->GetDatabase()) : nullptr;
}

void CNewDataDesigner::UpdateGrabberResolution() {
  ooObj* asset = mImageAsset.Get();
  // The sub-picture comes before audio here, unlike in GetFirstAsset: the grabber is given the
  // sub-picture's file but no audio file. With no asset the grabber keeps its last resolution.
  if (!asset) asset = mSubPicAsset.Get();
  if (!asset) asset = mAudioAsset.Get();
  if (auto* file = dynamic_cast<ODataFile*>(asset)) mFrameGrabber.SetResolution(file->GetResolution());
}

bool CNewDataDesigner::SetImageAsset(OMpegVideo* asset) {
  if (asset == mImageAsset.Get()) return false;
  // The slot must be filled first, because UpdateVideoFile, UpdateGrabberTime and
  // UpdateGrabberResolution all read the asset back from it.
  Hold(mImageAsset, asset);
  SetInterest(asset, kOMpegVideoClassId);
  UpdateVideoFile(true);
  // The qualified call takes ODataFile's path whatever the asset's class overrides, so it can
  // differ from the path UpdateVideoFile gives to the grabber.
  SetVideoDataFile(MFileSpecWin(asset ? asset->ODataFile::GetFilePath() : MString()));
  // The time into the new picture, even when the current time stays; then
  // the picture's resolution, whatever rate that time had.
  UpdateGrabberTime();
  UpdateGrabberResolution();
  ValidateDisplayMode();
  BroadcastMessage(kMessageDataDesignerImageChanged, this);
  return true;
}

bool CNewDataDesigner::SetAudioAsset(OAudio* asset) {
  if (asset == mAudioAsset.Get()) return false;
  Hold(mAudioAsset, asset);
  SetInterest(asset, kOAudioClassId);
  SetAudioFile(MFileSpecWin(asset ? asset->GetFilePath() : MString()));
  // A held image already sets the resolution, and audio must not replace it.
  if (!mImageAsset.Get()) UpdateGrabberResolution();
  BroadcastMessage(kMessageDataDesignerAudioChanged, this);
  return true;
}

bool CNewDataDesigner::SetSubPicAsset(OSubPic* asset) {
  if (asset == mSubPicAsset.Get()) return false;
  Hold(mSubPicAsset, asset);
  SetInterest(asset, kOSubPicClassId);
  // Needs the new asset in its slot. It may switch the overlay on, then render and encode before
  // the grabber gets the unit file.
  UpdateSubPicFile();
  UpdateSubPicImageFile();
  SetDisplayCommand(asset ? asset->GetDisplayStart() : nullptr);
  // A sub-picture that isn't text empties the text slot, which also stops editing of the previous
  // one.
  SetTextSubPic(asset && asset->GetImageType() == kOSubPicImageTypeText ? asset : nullptr);
  if (!mImageAsset.Get()) UpdateGrabberResolution();
  // The overlay's colours: the palette of the sub-picture's project.
  GivePaletteToGrabber();
  Invalidate(0);
  BroadcastMessage(kMessageDataDesignerSubPicChanged, this);
  return true;
}

void CNewDataDesigner::SetCurrentTime(const CTimecode& time, bool force) {
  if (time == mCurrentTime) {
    // With the time unchanged, force refreshes the stream views but leaves the asset and the
    // grabber alone.
    if (force) UpdateStreamViews(false);
    return;
  }
  // Stored before SetTime, so that a time change reported back through TimeChanged finds the time
  // already current and stops there instead of going round again.
  mCurrentTime = time;
  if (ooObj* asset = GetFirstAsset()) SetTime(asset, time);
  UpdateStreamViews(true);
  UpdateGrabberTime();
}

void CNewDataDesigner::UpdateGrabberTime() {
  OMpegVideo* image = GetImageAsset();
  // Zero takes the current time's frame type, so the grabber gets the same type of timecode either
  // way.
  const CTimecode zero(0, 0, 0, 0, mCurrentTime.GetFrameType());
  // Stills, and having no image, use time zero. A video is read at the offset from its start:
  // start 10 s and current time 12 s ask for the frame at 2 s.
  if (!image || !image->IsInstanceOf(kOVideoClassId))
    mFrameGrabber.SetVideoTime(zero);
  else
    mFrameGrabber.SetVideoTime(mCurrentTime - image->GetStartTime());
  Invalidate(1);
}

bool CNewDataDesigner::SetColorPalette(OColorPalette* palette) {
  if (palette == mColorPalette.Get()) return false;
  mColorPalette = palette;
  // After a null palette this gives the grabber the project's default, since GetColorPalette falls
  // back to it.
  GivePaletteToGrabber();
  Invalidate(0);
  BroadcastMessage(kMessageDataDesignerPaletteChanged, this);
  return true;
}

void CNewDataDesigner::GivePaletteToGrabber() {
  if (OColorPalette* palette = GetColorPalette()) mFrameGrabber.SetColorPalette(PaletteColors(palette));
  UpdateColors();
}

// ---- the grabber's files ------------------------------------------------------------------

void CNewDataDesigner::Hold(TZuzSwizzler<ooObj>& slot, ooObj* object) {
  // The designer must leave the old object before the assignment, after which the slot no longer
  // leads to it.
  if (ooObj* old = slot.Get()) old->RemoveListener(this);
  slot = object;
  if (object) object->AddResponder(this);
}

void CNewDataDesigner::SetVideoFile(const MFileSpecWin& file) {
  // An unchanged path is not passed on, so a file rewritten under the same name needs an empty
  // path in between, as the encode messages in Respond provide.
  if (file == mVideoFile) return;
  mVideoFile = file;
  mFrameGrabber.SetVideoFile(file);
}

void CNewDataDesigner::SetVideoDataFile(const MFileSpecWin& file) {
  // This path is just remembered here; the grabber gets its file through SetVideoFile.
  if (file != mVideoDataFile) mVideoDataFile = file;
}

void CNewDataDesigner::SetAudioFile(const MFileSpecWin& file) {
  if (file != mAudioFile) mAudioFile = file;
}

void CNewDataDesigner::SetSubPicFile(const MFileSpecWin& file) {
  if (file == mSubPicFile) return;
  mSubPicFile = file;
  mFrameGrabber.SetSubPicFile(file);
}

void CNewDataDesigner::SetSubPicImageFile(const MFileSpecWin& file) {
  if (file == mSubPicImageFile) return;
  mSubPicImageFile = file;
  // The cached original came from the previous file. The next drawing or colour pick loads the new
  // one.
  mOriginalImage.reset();
}

void CNewDataDesigner::UpdateVideoFile(bool allowEncoding) {
  OMpegVideo* image = GetImageAsset();
  MString path = image ? image->GetFilePath() : MString();
  if (auto* still = dynamic_cast<OStill*>(image)) {
    // A still is shown from its encoded file, so a missing flag or a missing file leads to
    // encoding, provided the caller allows it and there are an encoder and a source file.
    if (!still->IsEncoded() || !DesignFileExists(path)) {
      IDesignerEncoder* encoder = *SimulationServices().designerEncoder;
      if (allowEncoding && encoder && DesignFileExists(still->GetMediaFilePath()))
        encoder->EncodeStill(still);
      // The flag follows the file on disk, not an answer from the encoder.
      still->SetEncoded(DesignFileExists(path));
    }
  }
  // A path with no file behind it becomes empty, so the grabber isn't sent to a file that doesn't
  // exist.
  SetVideoFile(MFileSpecWin(DesignFileExists(path) ? path : MString()));
}

void CNewDataDesigner::UpdateSubPicFile() {
  EnsureSubPicShown();
  OSubPic* subPic = GetSubPicAsset();
  MString unit;
  const bool forced = subPic && subPic->IsForcedStart();
  // A forced-start sub-picture is prepared even while the overlay is switched off. Otherwise
  // `unit` stays empty and the grabber shows no sub-picture file.
  if (subPic && (mSubPicShown || forced)) {
    // Text has to become an image first, since the encoder works from a picture file. It is
    // rendered again when a render is pending or the image is gone.
    if (subPic->GetImageType() == kOSubPicImageTypeText &&
        (subPic->IsRenderPending() || !DesignFileExists(subPic->ODataFile::GetFilePath())))
      subPic->RenderTextToFile();
    EnsureSubPicEncoded();
    unit = subPic->GetFilePath();
  }
  // Told on each update, because SetSubPicFile returns early for an unchanged file and would not
  // carry the flag.
  mFrameGrabber.ForceStartSubPic(forced);
  SetSubPicFile(MFileSpecWin(unit));
}

void CNewDataDesigner::UpdateSubPicImageFile() {
  OSubPic* subPic = GetSubPicAsset();
  SetSubPicImageFile(MFileSpecWin(subPic ? subPic->GetMediaFilePath() : MString()));
}

void CNewDataDesigner::EnsureSubPicShown() {
  // Without an image there is no picture for the overlay to lie on, so it is switched on if it was
  // off.
  if (!mImageAsset.Get() && !mSubPicShown) SwitchSubPic();
}

void CNewDataDesigner::SwitchSubPicSelf() {
  // The flag turns before UpdateSubPicFile, which looks at it both in EnsureSubPicShown and when
  // it chooses the file.
  mSubPicShown = !mSubPicShown;
  UpdateSubPicFile();
  Invalidate(0);
}

void CNewDataDesigner::EnsureSubPicEncoded() {
  OSubPic* subPic = GetSubPicAsset();
  if (!subPic) return;
  const MString unit = subPic->GetFilePath();
  // Both the file and the flag are needed to skip encoding: a file may be left over from before an
  // edit.
  if (DesignFileExists(unit) && subPic->IsEncoded()) return;
  IDesignerEncoder* encoder = *SimulationServices().designerEncoder;
  if (encoder && DesignFileExists(subPic->GetMediaFilePath())) encoder->EncodeSubPicture(subPic);
  subPic->SetEncoded(DesignFileExists(unit));
}

OSubPicDcs* CNewDataDesigner::GetDisplayCommand() const {
  return dynamic_cast<OSubPicDcs*>(mDisplayCommand.Get());
}

OSubPic* CNewDataDesigner::GetTextSubPic() const { return dynamic_cast<OSubPic*>(mTextSubPic.Get()); }

void CNewDataDesigner::SetDisplayCommand(OSubPicDcs* command) {
  if (command == mDisplayCommand.Get()) return;
  Hold(mDisplayCommand, command);
  // The areas follow the command, so a null command empties all three slots and their listeners.
  SetImageArea(command ? command->GetImageArea() : nullptr);
  SetPixelArea(command ? command->GetPixelArea() : nullptr);
  SetSecondPixelArea(command ? command->GetWipePixelArea() : nullptr);
  Invalidate(0);
}

void CNewDataDesigner::SetTextSubPic(OSubPic* subPic) {
  if (subPic == mTextSubPic.Get()) return;
  // Read before StopTextEditing hides the editor, so that editing can go on with the next text
  // sub-picture.
  const bool editing = IsTextEditing();
  if (mTextSubPic.Get()) {
    // Must run while the slot still names the old sub-picture, because the typed text is saved
    // into whatever GetTextSubPic answers.
    StopTextEditing();
    Hold(mTextSubPic, nullptr);
  }
  Hold(mTextSubPic, subPic);
  if (subPic && editing) StartTextEditing();
}

void CNewDataDesigner::SetImageArea(OImageArea* area) {
  if (area != mImageArea.Get()) Hold(mImageArea, area);
}

void CNewDataDesigner::SetPixelArea(OPixelArea* area) {
  if (area != mPixelArea.Get()) Hold(mPixelArea, area);
}

void CNewDataDesigner::SetSecondPixelArea(OPixelArea* area) {
  if (area != mSecondPixelArea.Get()) Hold(mSecondPixelArea, area);
}

// ---- the colour views and text editing ----------------------------------------------------

int32_t CNewDataDesigner::GetAllowedToolModes() {
  // The colour picker needs a sub-picture whose colours come from a picture file; for a text
  // sub-picture just the select tool remains.
  if (GetSubPicColorMode() == kDesignColorModeOriginal && mSubPicAsset.Get() && !mTextSubPic.Get())
    return kDesignToolSelect | kDesignToolPickColor;
  return kDesignToolSelect;
}

void CNewDataDesigner::SetSubPicColorMode(int32_t mode) {
  const int32_t old = GetSubPicColorMode();
  if (mode != old) {
    // The typed text is saved while the old mode still holds, then encoded, so the new view starts
    // from the finished unit.
    StopTextEditing();
    EnsureSubPicEncoded();
    CNewObjectDesigner::SetSubPicColorMode(mode);
  }
  // The mode is read again, since the base class may have kept the old one. An unchanged mode ends
  // here as well.
  if (GetSubPicColorMode() == old) return;
  if (old == kDesignColorModeText || old == kDesignColorModeOriginal) EnsureSubPicEncoded();
  UpdateColors();
  Invalidate(1);
  Broadcast(kMessageDesignerColorViewChanged);
}

bool CNewDataDesigner::IsTextEditing() { return mDesignTextEditor && mDesignTextEditor->IsVisible(); }

bool CNewDataDesigner::TextRect(SViewRect& rect) {
  OSubPic* subPic = GetTextSubPic();
  // False without a text sub-picture, in which case callers must not use rect.
  return subPic && ObjectToRect(subPic->GetTextRect(), rect);
}

bool CNewDataDesigner::LoadTextIntoEditor(OSubPic* subPic) {
  if (!mDesignTextEditor || !subPic || subPic->GetImageType() != kOSubPicImageTypeText) return false;
  SViewRect rect;
  if (ObjectToRect(subPic->GetTextRect(), rect)) mDesignTextEditor->MoveTo(EditorRectOver(rect));
  const std::string rtf = subPic->GetTextBytes();
  // Stored rich text wins. The project's default style is for a sub-picture with no text yet.
  if (!rtf.empty()) {
    mDesignTextEditor->SetRichText(rtf);
    return true;
  }
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(subPic->GetDatabase());
  ODefaultSubtitleText* style = defaults ? defaults->GetDefaultSubtitleText() : nullptr;
  if (!style) {
    mDesignTextEditor->SetDefaultStyle(MString(), 0, 0, 0);
    return true;
  }
  // Packs the style as bold 4, italic 2, underline 1: bold and underlined gives 5.
  const int32_t bits =
      (style->GetBold() ? 4 : 0) | (style->GetItalic() ? 2 : 0) | (style->GetUnderline() ? 1 : 0);
  // An alignment outside 1 to 3 is passed on as 0.
  const int32_t alignment = style->GetAlignment();
  mDesignTextEditor->SetDefaultStyle(style->GetFontName(), style->GetFontSize(), bits,
                                     alignment >= 1 && alignment <= 3 ? alignment : 0);
  return true;
}

bool CNewDataDesigner::StartTextEditing() {
  if (GetSubPicColorMode() != kDesignColorModeText || IsHalfSize()) return false;
  // Loading fails when there is no editor, so the pointer used below is not null.
  if (!LoadTextIntoEditor(GetTextSubPic())) return false;
  mDesignTextEditor->ShowForEditing();
  return true;
}

bool CNewDataDesigner::SaveTextFromEditor(OSubPic* subPic) {
  if (!mDesignTextEditor || !subPic) return false;
  // The text goes into the sub-picture before rendering, which draws from it. If rendering fails,
  // the new text stays set.
  subPic->SetText(mDesignTextEditor->GetRichText());
  if (subPic->RenderTextToFile()) return true;
  MString text;
  text.Format(u"Cannot save a subtitle image file (%s).\nPlease check the disk capacity or permission.",
              subPic->GetTextImagePath());
  CAskUser::Message(text, kAskIconExclamation);
  return false;
}

void CNewDataDesigner::StopTextEditing() {
  if (!IsTextEditing()) return;
  // When the save fails the editor stays open with the text in it, so the user can free some space
  // and try again.
  if (!SaveTextFromEditor(GetTextSubPic())) return;
  // Saving has just rewritten the text's image, so the cached original no longer matches it.
  mOriginalImage.reset();
  EnsureSubPicEncoded();
  mDesignTextEditor->Hide();
}

bool CNewDataDesigner::GetToolTipText(SViewPoint point, MString& text, SViewRect& rect) {
  // TextRect fills rect for the caller too. The tip appears in the one case where text mode is on
  // but StartTextEditing refuses because of half size.
  if (GetSubPicColorMode() != kDesignColorModeText || !IsHalfSize() || !TextRect(rect)) return false;
  // Right and bottom lie outside: for a rectangle from 10 to 110, x = 109 is inside and 110 is
  // not.
  if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom)
    return false;
  text = u"Subtitle text editing is only enabled in \"Full Size\" mode.";
  return true;
}

// ---- the mouse in the picture -------------------------------------------------------------

bool CNewDataDesigner::PixelAreaRect(OPixelArea* area, SViewRect& rect) {
  auto* image = dynamic_cast<OImageArea*>(mImageArea.Get());
  if (!area || !ObjectToRect(image, rect)) return false;
  // A pixel area's top and bottom count from the image area's top. With that top at 100, an area
  // from 10 to 40 covers rows 110 to 140.
  const int32_t top = rect.top;
  rect.top = top + area->GetTop();
  rect.bottom = top + area->GetBottom();
  return true;
}

int32_t CNewDataDesigner::MouseDownDragSelf(SViewPoint point, SViewRect& rect, bool /*start*/) {
  if (!mSubPicAsset.Get()) return 0;
  const int32_t colorMode = GetSubPicColorMode();
  if (colorMode == kDesignColorModeText && mTextSubPic.Get()) {
    if (!TextRect(rect)) return 0;
    StopDrag();
    return BeginDrag(point, rect, kDesignDragText);
  }
  if (colorMode != kDesignColorModeOriginal || GetToolMode() != kDesignToolSelect) return 0;
  // Cleared on each press, so that MouseUpDragSelf acts on what this press took hold of and not on
  // an earlier drag.
  mHeldImageArea = nullptr;
  mHeldPixelArea = nullptr;
  mHeldSecondPixelArea = nullptr;
  auto* image = dynamic_cast<OImageArea*>(mImageArea.Get());
  if (!mDisplayCommand.Get() || !image) return 0;
  struct Try {
    ooObj* area;
    TZuzSwizzler<ooObj>* held;
  };
  // The pixel areas are tried before the image area they lie in, whose move drag could otherwise
  // take a press meant for an edge. The first area that answers wins.
  for (const Try& t :
       {Try{mPixelArea.Get(), &mHeldPixelArea}, Try{mSecondPixelArea.Get(), &mHeldSecondPixelArea}}) {
    // Skips an absent area; a command without a second pixel area leaves that slot empty.
    if (!PixelAreaRect(dynamic_cast<OPixelArea*>(t.area), rect)) continue;
    StopDrag();
    if (const int32_t type = BeginDrag(point, rect, kDesignDragPixelEdges)) {
      *t.held = t.area;
      return type;
    }
  }
  // The tries above wrote their own rectangles into rect, so the image area's is fetched again.
  ObjectToRect(image, rect);
  StopDrag();
  if (const int32_t type = BeginDrag(point, rect, kDragMove)) {
    mHeldImageArea = image;
    return type;
  }
  return 0;
}

void CNewDataDesigner::MouseUpDragSelf(SViewPoint /*point*/, const SViewRect& rect) {
  const int32_t colorMode = GetSubPicColorMode();
  if (colorMode == kDesignColorModeText) {
    if (OSubPic* subPic = GetTextSubPic()) RectToObject(rect, subPic->GetTextRect());
    StopDrag();
    return;
  }
  if (colorMode != kDesignColorModeOriginal) return;
  auto* pixel = dynamic_cast<OPixelArea*>(mHeldPixelArea.Get());
  if (!pixel) pixel = dynamic_cast<OPixelArea*>(mHeldSecondPixelArea.Get());
  auto* image = dynamic_cast<OImageArea*>(mImageArea.Get());
  if (pixel && image) {
    // Turns the row back into an offset from the image area: with its top at 100, an edge dropped
    // at row 112 stores 12. Just the dragged edge is written.
    if (GetDragType() == kDragTop) pixel->SetTop(int16_t(rect.top - image->GetTop()), true);
    if (GetDragType() == kDragBottom) pixel->SetBottom(int16_t(rect.bottom - image->GetTop()), true);
  } else if (auto* held = dynamic_cast<OImageArea*>(mHeldImageArea.Get())) {
    RectToObject(rect, held);
  }
  // The moved area may have outdated the unit file, so it is brought up to date before the drag
  // ends.
  EnsureSubPicEncoded();
  mHeldImageArea = nullptr;
  mHeldPixelArea = nullptr;
  mHeldSecondPixelArea = nullptr;
  StopDrag();
}

void CNewDataDesigner::MouseUpSelf(SViewPoint point) {
  const int32_t colorMode = GetSubPicColorMode();
  if (colorMode == kDesignColorModeText) {
    SViewRect rect;
    // A click inside starts editing, and one outside saves and ends it. A click that matches the
    // present state does nothing.
    const bool inside = TextRect(rect) && point.x >= rect.left && point.x < rect.right &&
                        point.y >= rect.top && point.y < rect.bottom;
    if (inside && !IsTextEditing())
      StartTextEditing();
    else if (!inside && IsTextEditing())
      StopTextEditing();
    return;
  }
  OSubPic* subPic = GetSubPicAsset();
  // These are the conditions under which GetAllowedToolModes offers the picker, checked again
  // along with the tool itself.
  if (colorMode != kDesignColorModeOriginal || !subPic || GetToolMode() != kDesignToolPickColor ||
      mTextSubPic.Get())
    return;
  OSubPicDcs* command = GetDisplayCommand();
  ODisplayArea* display = command ? command->GetDisplayArea() : nullptr;
  auto* pixelArea = dynamic_cast<OPixelArea*>(mPixelArea.Get());
  if (!display || !pixelArea) return;
  if (!mOriginalImage) mOriginalImage.reset(CreateOriginalImage());
  CColor color;
  // Turns the view point into a picture pixel. With the display area at (40, 300) and the pixel
  // area's top at 20, a click at (50, 310) reads pixel (10, 30).
  if (!mOriginalImage || !OriginalPixelColor(*mOriginalImage, point.x - display->GetLeft(),
                                             point.y - display->GetTop() + pixelArea->GetTop(), color))
    return;
  const std::vector<MString> items = {MString(u"Color 1 (E2)"), MString(u"Color 2 (E1)"),
                                      MString(u"Color 3 (P)"), MString(u"Color 4 (Bg)")};
  MString chosen = items[0];
  // Cancelling leaves the conversion rule untouched.
  if (!CAskUser::Choose(MString(u"Which color do you want to set?"), items, chosen)) return;
  // The list runs opposite to the rule's indexes: "Color 1 (E2)" is conversion 3 and "Color 4
  // (Bg)" is conversion 0.
  for (size_t n = 0; n < items.size(); ++n)
    if (chosen == items[n])
      SetPickedConversion(subPic->GetConversionRule()->GetConversion(int32_t(3 - n)), color);
}

void CNewDataDesigner::MouseMoveSelf(SViewPoint /*point*/) {
  if (GetMode() != kDesignerModeDesign) {
    mDesignCursor = kDesignCursorSimulation;
    return;
  }
  const int32_t tool = GetToolMode();
  // The picker's cursor shows under the same conditions that allow the tool; elsewhere the cursor
  // is left as it is.
  if (tool == kDesignToolPickColor)
    mDesignCursor =
        GetSubPicColorMode() == kDesignColorModeOriginal && mSubPicAsset.Get() && !mTextSubPic.Get()
            ? kDesignToolPickColor
            : kDesignCursorKeep;
  else
    mDesignCursor = tool >= 0x02 && tool <= 0x80 ? tool : kDesignCursorKeep;
}

void CNewDataDesigner::SeekImageColors() {
  OSubPic* subPic = GetSubPicAsset();
  if (!subPic) return;
  std::unique_ptr<CImage> picture(CImage::newImage(subPic->GetMediaFilePath().c_str()));
  CSubPicColorSeeker seeker;
  // A picture that can't be read, or a failed search, leaves the rule as it was.
  if (!picture || !seeker.Seek(picture.get())) return;
  OConversionRule* rule = subPic->GetConversionRule();
  const int16_t used = seeker.GetColorUsed();
  int32_t match[4] = {-1, -1, -1, -1};
  // The first pass finds colours that already have a conversion, so the second pass won't
  // overwrite those or give the colour another place.
  for (int16_t c = 0; c < used; ++c) {
    const SColorUse* use = seeker.GetColorUse(c);
    for (int32_t index = 0; index < 4 && match[c] < 0; ++index)
      if (IsPickedConversion(rule->GetConversion(index), use->red, use->green, use->blue)) match[c] = index;
  }
  // Each remaining colour takes the lowest free index. With three colours and the second already
  // at index 0, the first gets 1 and the third gets 2, while conversion 3 keeps its setting.
  for (int16_t c = 0; c < used; ++c) {
    if (match[c] >= 0) continue;
    for (int32_t index = 0; index < 4; ++index) {
      if (std::find(std::begin(match), std::end(match), index) != std::end(match)) continue;
      const SColorUse* use = seeker.GetColorUse(c);
      SetPickedConversion(rule->GetConversion(index), CColor(use->red, use->green, use->blue));
      // Recorded at once, so the next colour sees this index as taken.
      match[c] = index;
      break;
    }
  }
  EnsureSubPicEncoded();
}

// ---- the picture --------------------------------------------------------------------------

CImage* CNewDataDesigner::CreateImage() { return IsPlaying() ? nullptr : mFrameGrabber.GetFrameImage(); }

CImage* CNewDataDesigner::CreateOriginalImage() {
  if (!mSubPicImageFile.FileExist()) return nullptr;
  std::unique_ptr<CImage> image(CImage::newImage(mSubPicImageFile.GetFilePath().c_str()));
  // Ownership passes to the caller for a loaded picture; one that failed to load is deleted here
  // and null returned.
  return image && image->IsLoaded() ? image.release() : nullptr;
}

void CNewDataDesigner::DrawDesign(IDesignCanvas* canvas) {
  if (!canvas) return;
  switch (GetSubPicColorMode()) {
    case kDesignColorModeText:
      DrawTextRect(canvas);
      break;
    case kDesignColorModeOriginal:
      DrawDisplayCommandAreas(canvas);
      break;
    default:
      // The caption stands in for a picture, so it appears when audio is the sole asset.
      if (mAudioAsset.Get() && !mImageAsset.Get() && !mSubPicAsset.Get()) DrawAudioCaption(canvas);
      break;
  }
}

void CNewDataDesigner::DrawDisplayCommandAreas(IDesignCanvas* canvas) {
  if (!mDisplayCommand.Get()) return;
  SViewRect rect;
  if (ObjectToRect(dynamic_cast<OImageArea*>(mImageArea.Get()), rect)) {
    // Loaded on first use and kept until the file or the text changes. Without it the frame is
    // still drawn.
    if (!mOriginalImage) mOriginalImage.reset(CreateOriginalImage());
    if (mOriginalImage)
      canvas->DrawImage(mOriginalImage.get(), rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top);
    canvas->FrameRect(rect, Color_Brush(kFrameImageArea));
  }
  if (PixelAreaRect(dynamic_cast<OPixelArea*>(mPixelArea.Get()), rect))
    canvas->FrameRect(rect, Color_Brush(kFramePixelArea));
  if (PixelAreaRect(dynamic_cast<OPixelArea*>(mSecondPixelArea.Get()), rect))
    canvas->FrameRect(rect, Color_Brush(kFrameSecondPixelArea));
}

void CNewDataDesigner::DrawTextRect(IDesignCanvas* canvas) {
  SViewRect rect;
  if (!TextRect(rect)) return;
  // The frame's colour is worked out from the cached picture, so that picture must be made first.
  EnsureImage();
  canvas->FrameRect(rect, UViewColors::GetInvertColor(GetCachedImage(), rect.left, rect.top, rect.right - 1,
                                                      rect.bottom - 1));
}

void CNewDataDesigner::DrawAudioCaption(IDesignCanvas* canvas) {
  canvas->DrawLabel(MString(u"Audio"), false);
}

void CNewDataDesigner::SaveImageAs() {
  EnsureImage();
  CImage* picture = GetCachedImage();
  IDesignFileChooser* chooser = *SimulationServices().chooseFile;
  if (!picture || !chooser) return;
  MString path;
  // Cancelling the dialog saves nothing.
  if (!chooser->ChooseFile(true, {SFileFilter{MString(u"bitmap file"), MString(u"*.bmp")}}, path)) return;
  picture->bufferSave(path.c_str(), 0, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE));
}

void CNewDataDesigner::PickBackgroundVideo() {
  IDesignFileChooser* chooser = *SimulationServices().chooseFile;
  if (!GetDesignView() || !mSubPicAsset.Get() || mImageAsset.Get() || !chooser) return;
  MString path;
  if (!chooser->ChooseFile(false,
                           {SFileFilter{MString(u"video file (.mpv;.mps)"), MString(u"*.mpv;*.mps")},
                            SFileFilter{MString(u"All files (*.*)"), MString(u"*.*")}},
                           path))
    return;
  // The chosen file goes to the grabber without becoming an asset, so the next UpdateVideoFile
  // replaces it.
  SetVideoFile(MFileSpecWin(path));
  Invalidate(1);
  CMessageAction::Inform(this, u"Sub-picture simulation will use only the first frame of the video file.",
                         kMessageTargetSimulation);
}

// ---- what the held objects say ------------------------------------------------------------

void CNewDataDesigner::TimeChanged(ooObj* object) {
  // Times of objects other than the three assets are ignored, as they don't move the designer's
  // clock.
  if (!object || (object != mImageAsset.Get() && object != mAudioAsset.Get() && object != mSubPicAsset.Get()))
    return;
  CTimecode time;
  if (GetTime(object, time, false)) SetCurrentTime(time, false);
}

bool CNewDataDesigner::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  auto* object = dynamic_cast<ooObj*>(notifier);
  // The null check matters: an empty slot would otherwise compare equal to a sender that is no
  // ooObj.
  const bool fromImage = object && object == mImageAsset.Get();
  const bool fromSubPic = object && object == mSubPicAsset.Get();
  const bool fromArea = object && (object == mImageArea.Get() || object == mPixelArea.Get() ||
                                   object == mSecondPixelArea.Get());
  if (fromImage && message == kStillEncodeBegin) {
    // Takes the file from the grabber while it is being encoded. It also makes the same path count
    // as new when encoding ends; otherwise SetVideoFile would return early.
    SetVideoFile(MFileSpecWin());
    return true;
  }
  if (fromImage && message == kStillEncodeEnd) {
    UpdateVideoFile(true);
    Invalidate(1);
    return true;
  }
  if (fromSubPic && message == kSubPicEncodeBegin) {
    // As for a still, emptying the path lets SetSubPicFile pass the same name on again afterwards.
    SetSubPicFile(MFileSpecWin());
    return true;
  }
  if (fromSubPic && message == kSubPicEncodeEnd) {
    UpdateSubPicFile();
    Invalidate(0);
    return true;
  }
  if (fromSubPic && message == kSubPicEncodeFailed) return true;
  if (message == kooMessageTrashed && object) {
    // A trashed asset leaves through its setter, which also removes the listener and clears the
    // files taken from it.
    if (fromImage) SetImageAsset(nullptr);
    if (object == mAudioAsset.Get()) SetAudioAsset(nullptr);
    if (fromSubPic) SetSubPicAsset(nullptr);
    Broadcast(kMessageDesignerObjectShown);
    return true;
  }
  if (fromSubPic && (uint32_t(message) == kOSubPicTextRectId || uint32_t(message) == kORectSizeId)) {
    SViewRect rect;
    // The order matters: the typed text is saved and rendered for the new rectangle, then the
    // editor moves over it. When nothing is being edited, just the encoding below runs.
    if (IsTextEditing() && SaveTextFromEditor(GetTextSubPic()) && TextRect(rect))
      mDesignTextEditor->MoveTo(EditorRectOver(rect));
    EnsureSubPicEncoded();
    return true;
  }
  if (fromSubPic && uint32_t(message) == kOSubPicImageSizeTypeId) {
    EnsureSubPicEncoded();
    return true;
  }
  if (fromArea) {
    // Position and size changes of the areas are announced as link changes; their other messages
    // go on to the base class.
    switch (uint32_t(message)) {
      case kOPointXId:
      case kOPointYId:
      case kORectX2Id:
      case kORectY2Id:
      case kOPixelAreaTopId:
      case kOPixelAreaBottomId:
        Broadcast(kMessageDesignerLinksChanged);
        return true;
      default:
        break;
    }
  }
  return CNewObjectDesigner::Respond(message, notifier, value1, value2);
}
