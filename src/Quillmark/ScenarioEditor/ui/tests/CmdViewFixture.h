// The command editor's tests: a single command view on the offscreen
// platform over the data model's command-target project, the list lines it
// asks for recorded, and the user's choices in its menus.
#pragma once

#include "OptionMenu.h"
#include "SingleCmdView.h"

#include "dmCommandTargets.h"

#include "MStringList.h"
#include "NVCommand.h"
#include "OCommandTargets.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"

namespace cmdviewtest {

// The lines the view hands its list view.
class LineRecorder : public CCmdLineHost {
 public:
  void RefreshLineText(const MString& text) override { lines.push_back(text.ToUtf8()); }
  std::string Last() const { return lines.empty() ? std::string() : lines.back(); }
  std::vector<std::string> lines;
};

// The command as its 8 bytes give it back, with the names it was given.
inline C_NVCommand ReadBack(const C_NVCommand& made) {
  C_NVCommand copy(made);
  C_NVCommand read;
  read.ConvertFromDVD(copy.ConvertToDVD());
  read.SetObjName(made.GetObjName());
  read.SetObj2Name(made.GetObj2Name());
  return read;
}

class SingleViewTest : public dmCommandTargetTest {
 public:
  // The destination name of a kind at a line of the view's context; empty
  // when there is none.
  MString Name(int32_t kind, int32_t index, const MString& text = MString()) {
    MStringList names;
    context.FillNames(kind, text, names);
    return index < names.GetSize() ? *names.GetAt(index) : MString();
  }

  CommandTargetList context;

 protected:
  // The view in the title domain at `place`, over the chain that plays a
  // scene.
  explicit SingleViewTest(int32_t place = kCmdPlaceCell) : mFirstPlace(place) {}

  void SetUp() override {
    dmCommandTargetTest::SetUp();
    host = std::make_unique<QWidget>();
    host->resize(500, 400);
    context.SetSource(playing);
    view = new CSingleCmdView;
    ASSERT_TRUE(view->Create(host.get(), kCmdDomainTitle, mFirstPlace, &context, &recorder));
  }
  void TearDown() override {
    host.reset();
    dmCommandTargetTest::TearDown();
  }

  void Use(OPGCAbstract* source, int32_t domain, int32_t place) {
    context.SetSource(source);
    view->SetDomain(domain);
    view->SetPlace(place);
  }
  // The domain and place, with a program chain of that domain as the
  // source (a title's: the given one, else the chain that plays a scene).
  void Use(int32_t domain, int32_t place, OPGCAbstract* titleSource = nullptr) {
    OPGCAbstract* source = titleSource ? titleSource : playing;
    if (domain == kCmdDomainManagerMenu) source = managerTitleMenu;
    if (domain == kCmdDomainTitleSetMenu) source = setRoot;
    if (domain == kCmdDomainFirstPlay) source = firstPlay;
    Use(source, domain, place);
  }
  // The kind menu's entry, whatever the domain allows.
  void Choose(int32_t kind) {
    view->GetKindMenu()->SetSelection(kind);
    view->ChooseKind();
  }
  // The user's choice of an entry of a menu.
  static void Pick(MOptionMenu* menu, int32_t entry) {
    menu->setCurrentIndex(entry);
    emit menu->activated(entry);
  }
  // Pictures of the view, each after its arrangement in its domain and
  // place (QM_GRAB_DIR names their folder).
  struct SGrabShot {
    int32_t domain;
    int32_t place;
    std::function<void()> arrange;
    const char* name;
  };
  void GrabShots(const std::vector<SGrabShot>& shots) {
    host->show();
    for (const SGrabShot& shot : shots) {
      Use(shot.domain, shot.place);
      shot.arrange();
      EXPECT_EQ(view->grab().toImage().size(), QSize(500, 400));
      facettetest::Grab(view, shot.name);
    }
  }
  C_NVCommand Stored() {
    C_NVCommand command;
    view->StoreCommand(command);
    return command;
  }

  std::unique_ptr<QWidget> host;
  LineRecorder recorder;
  CSingleCmdView* view = nullptr;

 private:
  int32_t mFirstPlace;
};

}  // namespace cmdviewtest
