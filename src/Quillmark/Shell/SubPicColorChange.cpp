// Recolouring a sub-picture stream (see SubPicColorChange.h).
#include "SubPicColorChange.h"

#include "ShellServices.h"

#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OPlayReference.h"
#include "ORGBColor.h"
#include "OScene.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "ooIterator.h"
#include "ooObj.h"

namespace {

// Sub-pictures recoloured between two commits.
constexpr int32_t kSpcPlaysPerCommit = 16;

// The cast of a null or unrelated object gives null, so a missing source leaves the target's
// levels as they were.
void SpcCopyLevels(OSubPictureLevels* into, ooObj* from) {
  auto* levels = dynamic_cast<OSubPictureLevels*>(from);
  if (into && levels) into->AssignLevels(*levels);
}

// The first display-control command of the sub-picture, or null.
OSubPicDcs* SpcFirstCommand(OSubPic& subPicture) {
  std::unique_ptr<ooIterator> walk(subPicture.NewCommandIterator(nullptr, true, 0));
  // Only the first item is looked at: when it is no display-control command the result is null,
  // even if a later item is one.
  return dynamic_cast<OSubPicDcs*>(ooIterator::SafeCurrent(walk.get()));
}

// The sub-picture a play shows, or null.
OSubPic* SpcSubPictureOf(ooObj* play) {
  auto* reference = dynamic_cast<OPlayReference*>(play);
  return reference ? dynamic_cast<OSubPic*>(reference->GetData()) : nullptr;
}

void SpcSetLevels(OSubPictureLevels* into, const OSubPictureLevels* from) {
  if (!into || !from) return;
  // Emphasis 1, emphasis 2, pattern, background, each through its setter.
  into->SetEmphasis1(from->GetLevel(2));
  into->SetEmphasis2(from->GetLevel(3));
  into->SetPattern(from->GetLevel(1));
  into->SetBackground(from->GetLevel(0));
}

// Every command with a colour and a contrast takes the two.
void SpcRecolourCommands(OSubPic& subPicture, const OColor* color, const OContrast* contrast) {
  std::unique_ptr<ooIterator> walk(subPicture.NewCommandIterator(nullptr, true, 0));
  for (ooObj* item = ooIterator::SafeCurrent(walk.get()); item; item = ooIterator::SafeNext(walk.get())) {
    auto* command = dynamic_cast<OSubPicDcs*>(item);
    OColor* ownColor = command ? command->GetColor() : nullptr;
    OContrast* ownContrast = command ? command->GetContrast() : nullptr;
    // A command takes part only when it has both objects, so one with a colour alone keeps that
    // colour.
    if (!ownColor || !ownContrast) continue;
    SpcSetLevels(ownColor, color);
    SpcSetLevels(ownContrast, contrast);
  }
}

// Copies values between two existing conversions and never exchanges the objects, so the
// sub-picture's own conversion stays separate from the dialog's scratch one. The three channel
// settings are written first and stay written even if either side lacks an RGB colour.
void SpcCopyConversion(OConversion* into, OConversion* from) {
  if (!into || !from) return;
  into->SetRed(from->GetRed());
  into->SetGreen(from->GetGreen());
  into->SetBlue(from->GetBlue());
  ORGBColor* color = into->GetRGBColor();
  ORGBColor* chosen = from->GetRGBColor();
  if (!color || !chosen) return;
  color->SetRed(chosen->GetRed());
  color->SetGreen(chosen->GetGreen());
  color->SetBlue(chosen->GetBlue());
}

void SpcRecolour(OSubPic& subPicture, const SSubPicColorChange& change) {
  const SSubPicColorObjects& values = change.values;
  // Image type 0 is an image sub-picture, and any other type is handled as text. The return keeps
  // the conversion and display values away from text sub-pictures, even when those changes were
  // chosen too.
  if (subPicture.GetImageType() != 0) {
    if (change.changeText) SpcRecolourCommands(subPicture, values.textColor, values.textContrast);
    return;
  }
  // A null rule skips just the conversion step; the display change below still runs.
  if (change.changeConversion && values.rule) {
    if (OConversionRule* own = subPicture.GetConversionRule()) {
      SpcCopyConversion(own->GetEmphasis1(), values.rule->GetEmphasis1());
      SpcCopyConversion(own->GetEmphasis2(), values.rule->GetEmphasis2());
      SpcCopyConversion(own->GetPattern(), values.rule->GetPattern());
      SpcCopyConversion(own->GetBackground(), values.rule->GetBackground());
    }
  }
  if (change.changeDisplay) SpcRecolourCommands(subPicture, values.displayColor, values.displayContrast);
}

}  // namespace

// Fills the rule, the display pair and the text pair independently, each from the first
// sub-picture where it can supply them and otherwise from the defaults. For an image sub-picture
// whose first command has both objects, the display pair comes from that command and the text pair
// from the subtitle text style. Null targets are passed over, so a caller may ask for some of the
// objects only.
bool LoadSubPicColors(ooObj* stream, const SSubPicColorObjects& into) {
  ODefaultInfoDE* defaults = stream ? ODefaultInfoDE::GetDefaultInfoDE(stream->GetDatabase()) : nullptr;
  if (!defaults) return false;
  ODefaultInfoSubPic* subPicture = defaults->GetDefaultSubpicture();
  ODefaultSubtitleText* text = defaults->GetDefaultSubtitleText();
  auto* data = dynamic_cast<ODataStream*>(stream);
  OSubPic* first = SpcSubPictureOf(data ? data->GetFirstPlay() : nullptr);
  OSubPicDcs* command = first ? SpcFirstCommand(*first) : nullptr;
  OColor* color = command ? command->GetColor() : nullptr;
  OContrast* contrast = command ? command->GetContrast() : nullptr;
  const bool fromCommand = color && contrast;
  const bool image = first && first->GetImageType() == 0;

  // The default rule is used only when there is no first sub-picture. One that has no rule of its
  // own leaves the target rule untouched.
  if (first) {
    if (OConversionRule* rule = first->GetConversionRule(); rule && into.rule) into.rule->CopyFrom(*rule);
  } else if (subPicture) {
    auto* rule = dynamic_cast<OConversionRule*>(subPicture->GetDefaultSubpictureConversionRule());
    if (rule && into.rule) into.rule->CopyFrom(*rule);
  }
  if (fromCommand && image) {
    SpcCopyLevels(into.displayColor, color);
    SpcCopyLevels(into.displayContrast, contrast);
  } else if (subPicture) {
    SpcCopyLevels(into.displayColor, subPicture->GetDefaultSubpictureColor());
    SpcCopyLevels(into.displayContrast, subPicture->GetDefaultSubpictureContrast());
  }
  if (fromCommand && !image) {
    SpcCopyLevels(into.textColor, color);
    SpcCopyLevels(into.textContrast, contrast);
  } else if (text) {
    SpcCopyLevels(into.textColor, text->GetDefaultTextColor());
    SpcCopyLevels(into.textContrast, text->GetDefaultTextContrast());
  }
  return true;
}

// Null at any step, be it stream, track, scene or palette, ends in a null result, which RunDialog
// takes as no palette to set.
OColorPalette* FindStreamColorPalette(ooObj* stream) {
  auto* track = stream ? dynamic_cast<OTrack*>(stream->FindParentOfClass(kOTrackClassId)) : nullptr;
  OScene* scene = track ? track->GetFirstScene() : nullptr;
  return scene ? scene->GetColorPalette() : nullptr;
}

void ApplySubPicColors(ooObj* stream, const SSubPicColorChange& change,
                       const std::function<void(CZuzDatabaseBase*)>& commit) {
  auto* data = dynamic_cast<ODataStream*>(stream);
  if (!data) return;
  int32_t count = 0;
  for (OPlayReference* play = data->GetFirstPlay(); play; play = data->GetPlayAfterPlay(play)) {
    OSubPic* subPicture = SpcSubPictureOf(play);
    // Skipped before the count is raised, so the commit interval counts recoloured sub-pictures
    // and not plays.
    if (!subPicture) continue;
    SpcRecolour(*subPicture, change);
    // With 35 recoloured sub-pictures the commit is called after the 16th and the 32nd; the last
    // three bring no further call. An empty commit function is allowed, and the count still
    // restarts.
    if (++count < kSpcPlaysPerCommit) continue;
    count = 0;
    if (commit) commit(stream->GetDatabase());
  }
}

CChangeDisplayColorDialogFace::~CChangeDisplayColorDialogFace() = default;

CQuillmarkColorChanger::CQuillmarkColorChanger() = default;

CQuillmarkColorChanger::~CQuillmarkColorChanger() = default;

// Setting one stream clears the other, so at most one of the two is held at a time.
void CQuillmarkColorChanger::SetTarget(ooObj* stream) {
  if (!stream) return;
  if (stream->IsInstanceOf(kOSubPicStreamClassId)) {
    mSubPicStream = stream;
    mHighlightStream.Clear();
  } else if (stream->IsInstanceOf(kOHighlightStreamClassId)) {
    mHighlightStream = stream;
    mSubPicStream.Clear();
  }
}

void CQuillmarkColorChanger::Run() {
  // RunDialog comes second because it needs the stream, and its false result leaves before any
  // value is read.
  if (!mSubPicStream || !RunDialog()) return;
  SSubPicColorChange change;
  change.changeConversion = mChangeConversion != 0;
  change.changeDisplay = mChangeDisplay != 0;
  change.changeText = mChangeText != 0;
  // A part that was not chosen normally has a null holder here, since RunDialog fills only the
  // chosen ones and the holders are cleared at the end of each run.
  change.values.rule = dynamic_cast<OConversionRule*>(mConversionRule.Get());
  change.values.displayColor = dynamic_cast<OColor*>(mDisplayColor.Get());
  change.values.displayContrast = dynamic_cast<OContrast*>(mDisplayContrast.Get());
  change.values.textColor = dynamic_cast<OColor*>(mTextColor.Get());
  change.values.textContrast = dynamic_cast<OContrast*>(mTextContrast.Get());
  // The commit goes through the virtual Commit, so a derived class can replace how the database is
  // committed without touching the walk over the plays.
  ApplySubPicColors(mSubPicStream.Get(), change, [this](CZuzDatabaseBase* database) { Commit(database); });
  // The dialog owns the scratch objects the values are read from: it goes
  // once they are written.
  for (TZuzSwizzler<ooObj>* held :
       {&mConversionRule, &mDisplayColor, &mDisplayContrast, &mTextColor, &mTextContrast})
    held->Clear();
  mDialog.reset();
}

bool CQuillmarkColorChanger::RunDialog() {
  // A highlight stream has no dialog step: nothing is accepted.
  const auto& maker = ShellServices().makeChangeDisplayColorDialog;
  // Tested before the call because an empty service must not be invoked; the maker may still
  // return null, which is checked separately.
  if (!mSubPicStream || !maker) return false;
  mDialog = maker();
  CChangeDisplayColorDialogFace* dialog = mDialog.get();
  if (!dialog) return false;
  dialog->LoadFromStream(mSubPicStream.Get());
  if (OColorPalette* palette = FindStreamColorPalette(mSubPicStream.Get())) dialog->SetPalette(palette);
  if (!dialog->DoModal()) {
    // On cancel the dialog goes at once, and neither the change flags nor the value holders have
    // been touched.
    mDialog.reset();
    return false;
  }
  mChangeConversion = dialog->GetChangeConversion() ? 1 : 0;
  mChangeDisplay = dialog->GetChangeDisplay() ? 1 : 0;
  mChangeText = dialog->GetChangeText() ? 1 : 0;
  // The holders refer to objects the dialog owns, so mDialog must stay alive after this function
  // returns true, until Run has applied the values and cleared the holders.
  if (mChangeConversion) mConversionRule = dialog->GetConversionRule();
  if (mChangeDisplay) {
    mDisplayColor = dialog->GetDisplayColor();
    mDisplayContrast = dialog->GetDisplayContrast();
  }
  if (mChangeText) {
    mTextColor = dialog->GetTextColor();
    mTextContrast = dialog->GetTextContrast();
  }
  return true;
}

void CQuillmarkColorChanger::Commit(CZuzDatabaseBase* database) {
  // A stream without a database makes this a no-op.
  if (database) ooObj::CommitDatabase(database);
}
