// The play views. See NewPlayEditView.h.
#include "NewPlayEditView.h"

#include <QRadioButton>

#include "NewObjectDesigner.h"
#include "OPlayReference.h"
#include "ObjectQt.h"
#include "StreamSelectorRules.h"
#include "ViewUtils.h"
#include "ooObj.h"

namespace {

// The class under which the list shows each kind: data files, plays,
// streams.
constexpr int32_t kPlayViewShownClass[] = {82, 130, 150};

// The top, width and height are the same for the three buttons and stand in constants below; only
// what differs is kept here.
struct KindButton {
  int32_t id;
  const char16_t* text;
  int32_t left;
};
// The order must follow kShowData, kShowPlay, kShowStream (0, 1, 2): OnCreate uses an entry's
// position as the kind its button selects. With buttons 100 wide, the left edges 8, 116 and 224
// leave gaps of 8.
constexpr KindButton kPlayViewKindButtons[] = {{CNewPlayEditView::kDataButtonId, u"Data", 8},
                                               {CNewPlayEditView::kPlayButtonId, u"Play", 116},
                                               {CNewPlayEditView::kStreamButtonId, u"Stream", 224}};
constexpr int32_t kPlayViewButtonTop = 8;
constexpr int32_t kPlayViewButtonWidth = 100;
constexpr int32_t kPlayViewButtonHeight = 20;

constexpr int32_t kPlayViewImageStreamChanged = 50413;
constexpr int32_t kPlayViewVideoPlayChanged = 50414;
constexpr int32_t kPlayViewAudioStreamChanged = 50416;
constexpr int32_t kPlayViewAudioPlayChanged = 50417;
constexpr int32_t kPlayViewSubPicStreamChanged = 50419;
constexpr int32_t kPlayViewSubPicPlayChanged = 50420;

}  // namespace

// The list starts under class 82 because mKind starts at kShowData. Until SetClasses runs, the
// update range is 0 to -1, which no message falls into.
CNewPlayEditView::CNewPlayEditView(QWidget* parent)
    : CNewPlainObjectEditView(parent, kPlayViewShownClass[kShowData]) {
  SetMessage(MString(u"No Data Present"));
}

CNewPlayEditView::~CNewPlayEditView() { CNewPlayEditView::RemoveChildWindows(); }

// The subclass constructors call this, so the classes are known before the first pull. The two
// message numbers are the inclusive ends of a range; given the wrong way round they would match
// nothing.
void CNewPlayEditView::SetClasses(int32_t streamClass, int32_t playClass, int32_t dataClass,
                                  const char16_t* message, int32_t firstUpdate, int32_t lastUpdate) {
  mStreamClass = streamClass;
  mPlayClass = playClass;
  mDataClass = dataClass;
  SetMessage(MString(message));
  mFirstUpdate = firstUpdate;
  mLastUpdate = lastUpdate;
}

// The last test depends on what is shown, since Rebuild changes the class id: an audio view
// showing its stream accepts 153, 131, 90 and also 150.
bool CNewPlayEditView::AcceptsClass(int32_t classId) {
  return classId == mStreamClass || classId == mPlayClass || classId == mDataClass || classId == GetClassId();
}

// The three held classes are only stored here; the list keeps its old object until Rebuild runs.
void CNewPlayEditView::SetObject(ooObj* object, int32_t classId) {
  if (classId == mStreamClass) {
    mStream = object;
  } else if (classId == mPlayClass) {
    mPlay = object;
    auto* play = dynamic_cast<OPlayReference*>(object);
    // A null play, or an object that is no OPlayReference, passes null for the data file, so that
    // the new play is not paired with the data of the one before.
    SetEditObject(play ? play->GetData() : nullptr, mDataClass, 0, true);
  } else if (classId == mDataClass) {
    mData = object;
  } else {
    CNewPlainObjectEditView::SetObject(object, classId);
  }
}

ooObj* CNewPlayEditView::GetObject(int32_t classId) {
  if (classId == mStreamClass) return mStream.Get();
  if (classId == mPlayClass) return mPlay.Get();
  if (classId == mDataClass) return mData.Get();
  return CNewPlainObjectEditView::GetObject(classId);
}

// The comparison has to come before the base call, after which the old designer can no longer be
// told from the new one.
void CNewPlayEditView::SetDesigner(CNewObjectDesigner* designer) {
  const bool changed = designer != GetDesigner();
  CNewPlainObjectEditView::SetDesigner(designer);
  if (changed && designer) Update(nullptr);
}

// The play is asked for before the kind is chosen because its arrival also sets mData, which
// PlayViewKind tests. A null designer leaves the objects and the kind as they were.
void CNewPlayEditView::PullObjects(CNewObjectDesigner* designer) {
  if (!designer) return;
  SetEditObject(designer->GetContentObject(mStreamClass, 0), mStreamClass, 0, false);
  SetEditObject(designer->GetContentObject(mPlayClass, 0), mPlayClass, 0, false);
  mKind = PlayViewKind(mData.Get() != nullptr, mPlay.Get() != nullptr, mStream.Get() != nullptr);
  Rebuild();
}

// The range check protects Rebuild, which uses mKind as an index into kPlayViewShownClass.
void CNewPlayEditView::SetKind(int32_t kind) {
  if (kind < kShowData || kind > kShowStream) return;
  mKind = kind;
  Rebuild();
}

QRadioButton* CNewPlayEditView::GetKindButton(int32_t kind) const {
  return kind >= kShowData && kind <= kShowStream ? mButtons[size_t(kind)] : nullptr;
}

// setChecked does not emit clicked, so bringing the buttons into line here cannot call SetKind
// again.
void CNewPlayEditView::Rebuild() {
  for (size_t i = 0; i < mButtons.size(); ++i)
    if (mButtons[i]) mButtons[i]->setChecked(int32_t(i) == mKind);
  ooObj* shown = mKind == kShowData ? mData.Get() : mKind == kShowPlay ? mPlay.Get() : mStream.Get();
  SetClassId(kPlayViewShownClass[mKind]);
  // The class id must be set by now, as it is passed along. The qualified call goes past this
  // class's own SetObject: in a plain CNewPlayEditView class 82 is also mDataClass, and the object
  // would be stored as held data instead of being shown.
  CNewDirectObjectEditView::SetObject(shown, GetClassId());
  CNewPlainObjectEditView::Rebuild();
}

bool CNewPlayEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message >= mFirstUpdate && message <= mLastUpdate) {
    Update(parameter);
    return true;
  }
  return CNewPlainObjectEditView::ListenToMessage(message, parameter);
}

bool CNewPlayEditView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  ooObj* shown = CNewPlainObjectEditView::GetObject(GetClassId());
  if (message == kooMessageTrashed && shown && notifier == static_cast<LNotifier*>(shown)) {
    // The pointers reach the members themselves, so the assignment empties the view's own holder.
    // The base still gets the message afterwards.
    for (TZuzSwizzler<ooObj>* held : {&mStream, &mPlay, &mData})
      if (held->Get() == shown) *held = nullptr;
  }
  return CNewPlainObjectEditView::Respond(message, notifier, value1, value2);
}

int32_t CNewPlayEditView::OnCreate() {
  const QFont* font = UViewUtils::GetFont(false);
  for (size_t i = 0; i < mButtons.size(); ++i) {
    const KindButton& kind = kPlayViewKindButtons[i];
    // Plain radio buttons: the view checks exactly one.
    auto* button = new QRadioButton(ToQString(MString(kind.text)), this);
    // Qt will not uncheck the checked button of an exclusive group, which Rebuild has to do. The
    // price is that a click on the checked button unchecks it; the SetKind call that follows
    // checks it again.
    button->setAutoExclusive(false);
    button->setProperty("controlId", kind.id);
    button->setGeometry(kind.left, kPlayViewButtonTop, kPlayViewButtonWidth, kPlayViewButtonHeight);
    if (font) button->setFont(*font);
    button->setChecked(int32_t(i) == mKind);
    QObject::connect(button, &QRadioButton::clicked, this, [this, i] { SetKind(int32_t(i)); });
    button->show();
    mButtons[i] = button;
  }
  return CNewPlainObjectEditView::OnCreate();
}

// Clearing each pointer lets this run a second time from the destructor, and lets Rebuild skip the
// missing buttons.
void CNewPlayEditView::RemoveChildWindows() {
  for (QRadioButton*& button : mButtons) {
    delete button;
    button = nullptr;
  }
  CNewPlainObjectEditView::RemoveChildWindows();
}

CNewAudioPlayEditView::CNewAudioPlayEditView(QWidget* parent) : CNewPlayEditView(parent) {
  SetClasses(153, 131, 90, u"No Audio Present", kPlayViewAudioStreamChanged, kPlayViewAudioPlayChanged);
}

CNewStillPlayEditView::CNewStillPlayEditView(QWidget* parent) : CNewPlayEditView(parent) {
  SetClasses(158, 135, 85, u"No Still Present", kPlayViewImageStreamChanged, kPlayViewVideoPlayChanged);
}

// The message range is the still view's too, so one broadcast of 50413 or 50414 concerns both
// kinds of view; each then asks for its own classes.
CNewVideoPlayEditView::CNewVideoPlayEditView(QWidget* parent) : CNewPlayEditView(parent) {
  SetClasses(156, 132, 95, u"No Video Present", kPlayViewImageStreamChanged, kPlayViewVideoPlayChanged);
}

CNewSubPicPlayEditView::CNewSubPicPlayEditView(QWidget* parent) : CNewPlayEditView(parent) {
  SetClasses(154, 134, 100, u"No Sub-picture Present", kPlayViewSubPicStreamChanged,
             kPlayViewSubPicPlayChanged);
}
