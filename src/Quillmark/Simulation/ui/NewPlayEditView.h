// The play views of the track designer's stream tabs: for one kind of
// stream the view holds the designer's current stream, its play and the
// play's data file, and shows one of them in the property list, chosen
// with the radio buttons "Data" (id 4), "Play" (5) and "Stream" (6) above
// it. After each pull the view shows the data file when there is one,
// else the play, else the stream; the buttons change that until the next
// pull. The list shows the object under the base classes 82 (data files),
// 130 (plays) and 150 (streams).
//
//   view                      stream  play  data  message                   updated by
//   CNewAudioPlayEditView      153     131    90  "No Audio Present"        50416, 50417
//   CNewStillPlayEditView      158     135    85  "No Still Present"        50413, 50414
//   CNewVideoPlayEditView      156     132    95  "No Video Present"        50413, 50414
//   CNewSubPicPlayEditView     154     134   100  "No Sub-picture Present"  50419, 50420
//
// Each class's Create is its view factory: a hidden child of the parent
// at 0, 0, 770 x 137.
//
// Threads: the user-interface thread.
#pragma once

#include <array>
#include <cstdint>

#include "NewObjectEditView.h"

class QRadioButton;

class CNewPlayEditView : public CNewPlainObjectEditView {
 public:
  static constexpr int32_t kDataButtonId = 4;
  static constexpr int32_t kPlayButtonId = 5;
  static constexpr int32_t kStreamButtonId = 6;
  // What the list shows.
  static constexpr int32_t kShowData = 0;
  static constexpr int32_t kShowPlay = 1;
  static constexpr int32_t kShowStream = 2;

  explicit CNewPlayEditView(QWidget* parent = nullptr);
  ~CNewPlayEditView() override;
  static CNewPlayEditView* Create(QWidget* parent) { return MakeHidden<CNewPlayEditView>(parent); }

  // The stream, play and data classes and the shown one.
  bool AcceptsClass(int32_t classId) override;
  // A play brings its data file (through SetEditObject as the data
  // class); other classes go to the shown object.
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override;
  // A new designer is pulled from at once, so that the buttons start at
  // what the view holds.
  void SetDesigner(CNewObjectDesigner* designer) override;
  // The stream, then the play (and its data file), then what to show.
  void PullObjects(CNewObjectDesigner* designer) override;
  // The buttons' checks, the shown class and object, the property list.
  void Rebuild() override;
  // The designer's broadcasts of the view's stream and play.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // A held object sent to the trash is let go of.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  int32_t LayoutTop(int32_t) override { return 30; }
  int32_t LayoutHeight(int32_t h) override { return h - 30; }
  int32_t OnCreate() override;
  void RemoveChildWindows() override;

  int32_t GetKind() const { return mKind; }
  // What a click on a button does: shows that object.
  void SetKind(int32_t kind);
  // The button of a kind; null before creation.
  QRadioButton* GetKindButton(int32_t kind) const;
  int32_t GetStreamClass() const { return mStreamClass; }
  int32_t GetPlayClass() const { return mPlayClass; }
  int32_t GetDataClass() const { return mDataClass; }

 protected:
  void SetClasses(int32_t streamClass, int32_t playClass, int32_t dataClass, const char16_t* message,
                  int32_t firstUpdate, int32_t lastUpdate);

 private:
  TZuzSwizzler<ooObj> mStream;
  TZuzSwizzler<ooObj> mPlay;
  TZuzSwizzler<ooObj> mData;
  std::array<QRadioButton*, 3> mButtons{};
  int32_t mKind = kShowData;
  int32_t mStreamClass = 150;
  int32_t mPlayClass = 130;
  int32_t mDataClass = 82;
  int32_t mFirstUpdate = 0;
  int32_t mLastUpdate = -1;
};

#define QM_PLAY_EDIT_VIEW(Name)                                                                   \
  class Name : public CNewPlayEditView {                                                          \
   public:                                                                                        \
    explicit Name(QWidget* parent = nullptr);                                                     \
    static Name* Create(QWidget* parent) { return CNewObjectEditView::MakeHidden<Name>(parent); } \
  };

QM_PLAY_EDIT_VIEW(CNewAudioPlayEditView)
QM_PLAY_EDIT_VIEW(CNewStillPlayEditView)
QM_PLAY_EDIT_VIEW(CNewVideoPlayEditView)
QM_PLAY_EDIT_VIEW(CNewSubPicPlayEditView)

#undef QM_PLAY_EDIT_VIEW
