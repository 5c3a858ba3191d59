// The pages of the Default Settings dialog, each on the defaults object it
// shows and listening to it: CDefaultSettingAssetTypeView (the resolution
// and drop type of new assets), CDefaultSettingStillEncoderView (how
// stills are encoded) and CDefaultSettingSubtitleView (the style of
// subtitle text with its colours). A choice goes to the object through
// its setter; a value the object refuses is shown again as it stores it.
// Without an object every control is hidden.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "Broadcaster.h"
#include "DragWindow.h"
#include "ZuzSwizzler.h"

class CSubPicColorView;
class CDrawButton;
class CEntryField;
class CFontDisplayComboBox;
class ODefaultInfoDE;
class ODefaultInfoStill;
class ODefaultSubtitleText;
class OColorPalette;
class QComboBox;
class ooObj;

// Where a page's drop-down lists stand: left, top, right and bottom with
// the opened list; closed, a list is kDefaultListHeight high.
inline constexpr int32_t kDefaultListHeight = 21;
// Every page is made hidden at this rectangle, then placed by the dialog.
inline const QRect kDefaultPageStartRect(0, 0, 100, 200);

// The base of the pages: the object held and listened to, and the labels
// drawn left of the controls that are shown.
class CDefaultSettingPage : public CPlainWindow, public LResponder {
 public:
  explicit CDefaultSettingPage(QWidget* parent);
  ~CDefaultSettingPage() override;

  // Left, top, right and bottom of the control, the opened list included.
  static QRect EdgesOf(const QWidget* control);

 protected:
  // False when the object is the one shown; otherwise the old one is let
  // go and the new one held and listened to.
  bool Hold(ooObj* object);
  ooObj* Held() const;
  QComboBox* MakeList(int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void AddLabel(const QString& text, QWidget* control);
  void paintEvent(QPaintEvent* event) override;

 private:
  TZuzSwizzler<ooObj> mObject;
  struct SLabel {
    QString text;
    QWidget* control;
  };
  std::vector<SLabel> mLabels;
};

class CDefaultSettingAssetTypeView : public CDefaultSettingPage {
 public:
  static constexpr int32_t kResolutionListId = 120;
  static constexpr int32_t kDropTypeListId = 121;

  explicit CDefaultSettingAssetTypeView(QWidget* parent);
  // A hidden page, child of the parent, at the start rectangle.
  static CDefaultSettingAssetTypeView* Create(QWidget* parent);

  void SetDefaults(ODefaultInfoDE* defaults);
  ODefaultInfoDE* GetDefaults() const;
  QComboBox* GetResolutionList() const { return mResolution; }
  QComboBox* GetDropTypeList() const { return mDropType; }

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 private:
  void RefreshResolution();
  void RefreshDropType();
  void ChooseResolution(int position);
  void ChooseDropType(int position);

  QComboBox* mResolution;
  QComboBox* mDropType;
};

class CDefaultSettingStillEncoderView : public CDefaultSettingPage {
 public:
  static constexpr int32_t kEncodeTypeListId = 120;
  static constexpr int32_t kSizeListId = 121;
  static constexpr int32_t kAspectListId = 122;
  static constexpr int32_t kBitRateFieldId = 1;

  explicit CDefaultSettingStillEncoderView(QWidget* parent);
  static CDefaultSettingStillEncoderView* Create(QWidget* parent);

  void SetStillDefaults(ODefaultInfoStill* defaults);
  ODefaultInfoStill* GetStillDefaults() const;
  QComboBox* GetEncodeTypeList() const { return mEncodeType; }
  QComboBox* GetSizeList() const { return mSize; }
  QComboBox* GetAspectList() const { return mAspect; }
  CEntryField* GetBitRateField() const { return mBitRate; }

  bool ListenToMessage(int32_t message, void* parameter) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 private:
  void RefreshAll();
  void RefreshList(QComboBox* list);
  void RefreshBitRate();
  void ChooseFrom(QComboBox* list, int position);
  void CommitBitRate();

  QComboBox* mEncodeType;
  QComboBox* mSize;
  QComboBox* mAspect;
  CEntryField* mBitRate;
};

class CDefaultSettingSubtitleView : public CDefaultSettingPage {
 public:
  static constexpr int32_t kFontListId = 120;
  static constexpr int32_t kSizeListId = 121;
  static constexpr int32_t kAlignmentListId = 122;
  static constexpr int32_t kLocationListId = 123;
  static constexpr int32_t kRenderListId = 124;
  static constexpr int32_t kBoldId = 140;
  static constexpr int32_t kItalicId = 141;
  static constexpr int32_t kUnderlineId = 142;

  explicit CDefaultSettingSubtitleView(QWidget* parent);
  static CDefaultSettingSubtitleView* Create(QWidget* parent);

  void SetTextStyle(ODefaultSubtitleText* style);
  ODefaultSubtitleText* GetTextStyle() const;
  void SetPalette(OColorPalette* palette);

  CFontDisplayComboBox* GetFontList() const { return mFont; }
  QComboBox* GetSizeList() const { return mSize; }
  CDrawButton* GetStyleButton(int32_t id) const;
  QComboBox* GetAlignmentList() const { return mAlignment; }
  QComboBox* GetLocationList() const { return mLocation; }
  QComboBox* GetRenderList() const { return mRender; }
  CSubPicColorView* GetColorView() const { return mColors; }

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 private:
  void RefreshAll();
  void RefreshFont();
  void RefreshSize();
  void RefreshButton(int32_t id);
  void RefreshChoice(QComboBox* list);
  void ChooseFont(int position);
  void ChooseSize(int position);
  void ClickButton(int32_t id);
  void ChooseFrom(QComboBox* list, int position);

  CFontDisplayComboBox* mFont;
  QComboBox* mSize;
  CDrawButton* mStyle[3];
  QComboBox* mAlignment;
  QComboBox* mLocation;
  QComboBox* mRender;
  CSubPicColorView* mColors;
};
