// The simple single-object edit views. See SimpleObjectEditViews.h.
#include "SimpleObjectEditViews.h"

namespace {
// Broadcast by the scenario designer when its navigation object changed.
constexpr int32_t kScenarioObjectChangedMessage = 50430;
constexpr int32_t kSceneChangedMessage = 50411;
constexpr int32_t kHighlightPlayChangedMessage = 50422;
// The video and the still view both listen for this value, so one image broadcast updates either
// kind; changing it affects both.
constexpr int32_t kImageAssetChangedMessage = 50400;
constexpr int32_t kAudioAssetChangedMessage = 50402;
}  // namespace

// The message is kept per instance, so the one ListenToMessage override serves all the derived
// views, whose constructors only supply constants.
CNewSimpleObjectEditView::CNewSimpleObjectEditView(QWidget* parent, int32_t classId, const char16_t* message,
                                                   int32_t updateMessage)
    : CNewPlainObjectEditView(parent, classId), mUpdateMessage(updateMessage) {
  SetMessage(MString(message));
}

bool CNewSimpleObjectEditView::ListenToMessage(int32_t message, void* parameter) {
  // A scene view holds 50411: that message runs Update and returns true without reaching the base
  // class, while 50400 falls through to it.
  if (message == mUpdateMessage) {
    // The parameter is passed on unread; what it means is left to Update.
    Update(parameter);
    return true;
  }
  return CNewPlainObjectEditView::ListenToMessage(message, parameter);
}

CNewSceneEditView::CNewSceneEditView(QWidget* parent)
    : CNewSimpleObjectEditView(parent, 170, u"No Scene Present", kSceneChangedMessage) {}

CNewActionEditView::CNewActionEditView(QWidget* parent)
    : CNewSimpleObjectEditView(parent, 230, u"No VTS Present", kScenarioObjectChangedMessage) {}

CNewAudioDesignEditView::CNewAudioDesignEditView(QWidget* parent)
    : CNewSimpleObjectEditView(parent, 90, u"No Audio Present", kAudioAssetChangedMessage) {}

CNewVideoDesignEditView::CNewVideoDesignEditView(QWidget* parent)
    : CNewSimpleObjectEditView(parent, 95, u"No Video Present", kImageAssetChangedMessage) {}

CNewStillDesignEditView::CNewStillDesignEditView(QWidget* parent)
    : CNewSimpleObjectEditView(parent, 85, u"No Still Present", kImageAssetChangedMessage) {}

// Waits for 50422, not the image broadcast 50400, which here goes to the base class.
CNewHighlightEditView::CNewHighlightEditView(QWidget* parent)
    : CNewSimpleObjectEditView(parent, 136, u"No Highlight Present", kHighlightPlayChangedMessage) {}
