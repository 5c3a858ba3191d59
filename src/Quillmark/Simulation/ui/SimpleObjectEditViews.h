// The edit views that are nothing more than the property list of one
// object: each differs only in the class it edits, the message it shows
// without an object and the designer broadcast that makes it pull its
// object again.
//
//   view                      class  message                 updated by
//   CNewSceneEditView          170   "No Scene Present"      50411 scene changed
//   CNewActionEditView         230   "No VTS Present"        50430 navigation object changed
//   CNewAudioDesignEditView     90   "No Audio Present"      50402 audio asset changed
//   CNewVideoDesignEditView     95   "No Video Present"      50400 image asset changed
//   CNewStillDesignEditView     85   "No Still Present"      50400 image asset changed
//   CNewHighlightEditView      136   "No Highlight Present"  50422 highlight play changed
//
// Each class's Create is its view factory: a hidden child of the parent
// at 0, 0, 770 x 137.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class CNewSimpleObjectEditView : public CNewPlainObjectEditView {
 public:
  CNewSimpleObjectEditView(QWidget* parent, int32_t classId, const char16_t* message, int32_t updateMessage);

  int32_t GetUpdateMessage() const { return mUpdateMessage; }
  // The update broadcast runs Update and is taken; the rest goes on.
  bool ListenToMessage(int32_t message, void* parameter) override;

 private:
  int32_t mUpdateMessage;
};

#define QM_SIMPLE_EDIT_VIEW(Name)                                                                 \
  class Name : public CNewSimpleObjectEditView {                                                  \
   public:                                                                                        \
    explicit Name(QWidget* parent = nullptr);                                                     \
    static Name* Create(QWidget* parent) { return CNewObjectEditView::MakeHidden<Name>(parent); } \
  };

QM_SIMPLE_EDIT_VIEW(CNewSceneEditView)
QM_SIMPLE_EDIT_VIEW(CNewActionEditView)
QM_SIMPLE_EDIT_VIEW(CNewAudioDesignEditView)
QM_SIMPLE_EDIT_VIEW(CNewVideoDesignEditView)
QM_SIMPLE_EDIT_VIEW(CNewStillDesignEditView)
QM_SIMPLE_EDIT_VIEW(CNewHighlightEditView)

#undef QM_SIMPLE_EDIT_VIEW
