// Recolouring every sub-picture of a sub-picture stream at once (the
// command "Change Color..."), without its dialog: the values the dialog
// starts from (the stream's first sub-picture or the project's defaults),
// the palette it draws with (the stream's track's first scene), the
// applying of the chosen values over the stream's plays, and the changer
// that runs the command: it finds the stream, runs the dialog that the
// window part installs and applies what was accepted.
//
// The dialog works on scratch colour objects of its own; the changer
// copies their values into each sub-picture's own objects, so a cancelled
// dialog changes nothing in the project.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ZuzSwizzler.h"
#include "ooObj.h"

class CZuzDatabaseBase;
class OColor;
class OColorPalette;
class OContrast;
class OConversionRule;

// The colour objects a recolouring reads or writes: the conversion rule of
// image sub-pictures, the display colour and contrast of image
// sub-pictures, the colour and contrast of text sub-pictures.
struct SSubPicColorObjects {
  OConversionRule* rule = nullptr;
  OColor* displayColor = nullptr;
  OContrast* displayContrast = nullptr;
  OColor* textColor = nullptr;
  OContrast* textContrast = nullptr;
};

// What a recolouring changes, and with which values (the objects of the
// parts not changed may be null).
struct SSubPicColorChange {
  SSubPicColorObjects values;
  bool changeConversion = false;
  bool changeDisplay = false;
  bool changeText = false;
};

// Seeds the objects from a sub-picture stream, from the data-editor
// defaults of its database (false, nothing changed, without them):
// without a play, or when the first play shows no sub-picture, the display
// colour, contrast and rule come from the sub-picture defaults and the
// text colour and contrast from the subtitle text style. Otherwise the
// rule is the first sub-picture's, and its first display-control command
// gives the display colour and contrast of an image sub-picture or the
// text colour and contrast of a text sub-picture, the other pair coming
// from the defaults as above. A first command without a colour and a
// contrast (neither a display start nor a wipe) gives the defaults' values
// for both pairs.
bool LoadSubPicColors(ooObj* stream, const SSubPicColorObjects& into);

// The colour palette of the first scene of the stream's track; null
// without a track, a scene or a palette.
OColorPalette* FindStreamColorPalette(ooObj* stream);

// Writes the change into every sub-picture the stream plays, in play
// order; plays without a sub-picture are skipped. A text sub-picture
// (image type other than 0) takes the text colour and contrast on every
// command that has a colour and a contrast, only when the text is
// changed; an image sub-picture takes the chosen rule's four conversions
// (operators and colour) when the conversion is changed, then the display
// colour and contrast on those commands when the display is changed. The
// validated setters decide what is kept. `commit` is called with the
// stream's database after every 16 recoloured sub-pictures.
void ApplySubPicColors(ooObj* stream, const SSubPicColorChange& change,
                       const std::function<void(CZuzDatabaseBase*)>& commit);

// The "Change Color" dialog as the changer sees it; the window part makes
// it.
class CChangeDisplayColorDialogFace {
 public:
  virtual ~CChangeDisplayColorDialogFace();
  virtual void LoadFromStream(ooObj* stream) = 0;
  virtual void SetPalette(OColorPalette* palette) = 0;
  // True when closed with OK.
  virtual bool DoModal() = 0;
  virtual OConversionRule* GetConversionRule() const = 0;
  virtual OColor* GetDisplayColor() const = 0;
  virtual OContrast* GetDisplayContrast() const = 0;
  virtual OColor* GetTextColor() const = 0;
  virtual OContrast* GetTextContrast() const = 0;
  virtual bool GetChangeConversion() const = 0;
  virtual bool GetChangeDisplay() const = 0;
  virtual bool GetChangeText() const = 0;
};

// The dialog comes from the shell's services record
// (makeChangeDisplayColorDialog; none: the command shows nothing and
// changes nothing).

class CQuillmarkColorChanger {
 public:
  CQuillmarkColorChanger();
  virtual ~CQuillmarkColorChanger();
  CQuillmarkColorChanger(const CQuillmarkColorChanger&) = delete;
  CQuillmarkColorChanger& operator=(const CQuillmarkColorChanger&) = delete;

  // A sub-picture stream replaces the held one and drops the highlight
  // stream; a highlight stream does the reverse; any other object (or
  // none) changes nothing.
  void SetTarget(ooObj* stream);
  // With a sub-picture stream: the dialog, and on OK the change applied.
  // With a highlight stream nothing happens.
  void Run();

  ooObj* GetSubPicStream() const { return mSubPicStream.Get(); }
  ooObj* GetHighlightStream() const { return mHighlightStream.Get(); }

 protected:
  // The dialog step: true when accepted, with the choice taken over (the
  // dialog, which owns the scratch objects holding the values, is kept
  // until they are written).
  virtual bool RunDialog();
  // Commits the stream's database (after every 16 sub-pictures).
  virtual void Commit(CZuzDatabaseBase* database);

 private:
  std::unique_ptr<CChangeDisplayColorDialogFace> mDialog;
  TZuzSwizzler<ooObj> mSubPicStream;
  TZuzSwizzler<ooObj> mHighlightStream;
  TZuzSwizzler<ooObj> mConversionRule;
  TZuzSwizzler<ooObj> mDisplayColor;
  TZuzSwizzler<ooObj> mDisplayContrast;
  TZuzSwizzler<ooObj> mTextColor;
  TZuzSwizzler<ooObj> mTextContrast;
  uint8_t mChangeDisplay = 0;
  uint8_t mChangeText = 0;
  uint8_t mChangeConversion = 0;
};
