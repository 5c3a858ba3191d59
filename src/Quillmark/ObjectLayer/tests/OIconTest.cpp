// Icons and icon elements: the two pixel encodings, the icon made on first
// use and drawn when empty, CreateChild, DeleteContents and the Icon row.
#include "ooTestClasses.h"

#include "OIcon.h"
#include "ooClassRegistration.h"
#include "ooEngineThread.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ZuzBlobValue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using Pixels = std::vector<unsigned char>;

Pixels Read(OIcon* icon, unsigned short& width, unsigned short& height) {
  Pixels out(size_t(uint16_t(icon->GetWidth())) * uint16_t(icon->GetHeight()) * 3, 0xAA);
  icon->GetPixels(out.data(), width, height);
  return out;
}

// Stores raw bytes as the icon's blob (as a file of another program might).
void StoreRaw(OIcon* icon, const Pixels& bytes) {
  uint8_t* block = CZuzBlobValue::AllocateBytes(uint32_t(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), block);
  icon->SetData(block, uint32_t(bytes.size()));
}

// An icon element that counts its drawings and draws a 1 x 1 picture.
class DrawingElement : public OIconElement {
 public:
  bool DrawIcon(SIconPicture& picture) override {
    ++draws;
    if (!draw) return false;
    picture = {1, 1, {200, 100, 10}};
    return true;
  }
  std::atomic<int32_t> draws{0};
  bool draw = false;
};

// Collects the rows an object adds.
class IconRowGroup : public CPropertyEntry {
 public:
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({object, id, kind});
    return nullptr;
  }
  struct Row {
    CPropertyObject* object;
    uint32_t id;
    uint32_t kind;
  };
  std::vector<Row> rows;
};

class Icons : public ooDatabaseTest {};

TEST_F(Icons, PixelsArePackedToTwoBitsAChannel) {
  OIcon* icon = OIcon::Create();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsInstanceOf(kooBlobClassId));
  const unsigned char rgb[] = {255, 0, 0, 0, 255, 255};
  icon->SetPixels(rgb, 2, 1);
  ASSERT_EQ(icon->GetLength(), 2u);
  EXPECT_EQ(icon->GetData()[0], 48);
  EXPECT_EQ(icon->GetData()[1], 15);
  unsigned short width = 0, height = 0;
  EXPECT_EQ(Read(icon, width, height), (Pixels{255, 63, 63, 63, 255, 255}));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);

  // Null pixels empty the icon.
  icon->SetPixels(nullptr, 2, 1);
  EXPECT_EQ(icon->GetWidth(), 0);
  EXPECT_EQ(icon->GetLength(), 0u);
}

TEST_F(Icons, StoredBlobsReadByTheirLength) {
  const Pixels full = {1, 2, 3, 4, 5, 6};
  const struct {
    Pixels stored;
    Pixels read;
  } rows[] = {
      {full, full},                                 // three bytes a pixel: as stored
      {{0x3F, 0x00}, {255, 255, 255, 63, 63, 63}},  // one byte a pixel
      {{1, 2, 3}, {0, 0, 0, 0, 0, 0}},              // neither: black
      {{}, {0, 0, 0, 0, 0, 0}},                     // empty: black
  };
  for (const auto& row : rows) {
    OIcon* icon = OIcon::Create();
    const unsigned char any[6] = {};
    icon->SetPixels(any, 2, 1);
    StoreRaw(icon, row.stored);
    unsigned short width = 0, height = 0;
    EXPECT_EQ(Read(icon, width, height), row.read) << row.stored.size();
  }
}

TEST_F(Icons, AnEmptyIconIsDrawnOnFirstUse) {
  TZuzSwizzler<DrawingElement> held(new DrawingElement());
  DrawingElement& element = *held.Get();
  element.InitNew();
  EXPECT_FALSE(element.HasIcon());
  OIcon* icon = element.GetIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(element.draws, 1);
  EXPECT_EQ(element.GetIcon(), icon);  // still empty: drawn again
  EXPECT_EQ(element.draws, 2);
  element.draw = true;
  element.GetIcon();
  EXPECT_TRUE(element.HasIcon());
  const int32_t drawn = element.draws;
  element.GetIcon();  // not empty any more
  EXPECT_EQ(element.draws, drawn);
  EXPECT_TRUE(icon->IsDescendantOf(&element));

  // CreateChild answers the icon; other classes as the base does.
  EXPECT_EQ(element.CreateChild(kOIconClassId), icon);
  EXPECT_EQ(element.CreateChild(kOElementClassId), nullptr);
  element.ClearIcon();
  EXPECT_FALSE(element.HasIcon());
  icon->SetParent(nullptr);  // ends the owner-parent cycle of an unstored element
}

std::atomic<int> gOffEngineChanges{0};
void CountOffEngineChange(const char*) { ++gOffEngineChanges; }

// Hears the element's "Icon" notifications and the threads they came on.
class IconHeard : public LResponder {
 public:
  bool Respond(int32_t message, LNotifier*, int32_t, intptr_t) override {
    if (uint32_t(message) == kOIconElementIconId) threads.push_back(std::this_thread::get_id());
    return true;
  }
  std::vector<std::thread::id> threads;
};

TEST_F(Icons, AWorkerDrawsTheIconAndTheEngineThreadStoresIt) {
  // As a stored project's element may be: without its icon, or with an
  // empty one.
  for (const bool iconMade : {false, true}) {
    SCOPED_TRACE(iconMade ? "empty icon" : "no icon");
    TZuzSwizzler<DrawingElement> held(new DrawingElement());
    DrawingElement& element = *held.Get();
    element.InitNew();
    element.draw = true;
    if (iconMade) {
      ASSERT_NE(element.CreateChild(kOIconClassId), nullptr);
    }
    IconHeard heard;
    element.AddListener(&heard);
    ooQueuedEngine engine;
    ZuzSetEngineDispatch(&engine);
    gOffEngineChanges = 0;
    const ooEngineThreadFault previous = ooSetEngineThreadFault(CountOffEngineChange);

    SIconPicture seen;
    OIcon* stored = nullptr;
    std::thread worker([&] {
      seen = element.GetIconPicture();
      stored = element.GetIcon();
    });
    worker.join();
    EXPECT_EQ(gOffEngineChanges.load(), 0);
    // The picture drawn, as the icon reads it back (two bits a channel);
    // nothing stored yet, nothing heard.
    EXPECT_EQ(seen, (SIconPicture{1, 1, {255, 127, 63}}));
    EXPECT_EQ(stored != nullptr, iconMade);
    EXPECT_FALSE(element.HasIcon());
    EXPECT_TRUE(heard.threads.empty());
    EXPECT_EQ(element.draws.load(), 2);

    // The engine thread stores it (once: the second store changes
    // nothing) and tells the element's listeners.
    EXPECT_EQ(engine.queue.Pump(), 2);
    EXPECT_TRUE(element.HasIcon());
    EXPECT_EQ(element.GetIcon()->GetPicture(), seen);
    EXPECT_EQ(heard.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(element.draws.load(), 2);

    ooSetEngineThreadFault(previous);
    ZuzSetEngineDispatch(nullptr);
    element.RemoveListener(&heard);
    element.GetIcon()->SetParent(nullptr);  // ends the owner-parent cycle of an unstored element
  }
}

TEST_F(Icons, CreateChildAttachesAMissingIcon) {
  TZuzSwizzler<OIconElement> held(new OIconElement());
  OIconElement& element = *held.Get();
  element.InitNew();
  ooObj* icon = element.CreateChild(kOIconClassId);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsInstanceOf(kOIconClassId));
  EXPECT_EQ(icon->GetParent(), &element);
  EXPECT_EQ(element.CreateChild(kOIconClassId), icon);
  icon->SetParent(nullptr);
}

TEST_F(Icons, AStoredIconLoadsAgainAfterDeleteContents) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  ooObj* object = ooObj::CreateHeld(kOIconElementClassId);
  auto* element = dynamic_cast<OIconElement*>(object);
  ASSERT_NE(element, nullptr);
  TZuzSwizzler<OIconElement> kept(element);
  const unsigned char rgb[] = {255, 0, 0, 0, 255, 255};
  element->SetIcon(rgb, 2, 1);
  ooObj::InsertIntoDatabase(database.Get(), element);
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const int32_t iconId = element->GetIcon()->GetObjectID();
  ASSERT_NE(iconId, 0);

  element->DeleteContents();
  OIcon* again = element->GetIcon();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetObjectID(), iconId);
  unsigned short width = 0, height = 0;
  EXPECT_EQ(Read(again, width, height), (Pixels{255, 63, 63, 63, 255, 255}));
  kept = TZuzSwizzler<OIconElement>();
  ooObjectHolder::Clear();
  CloseFile(database);
}

TEST_F(Icons, TheIconRowShowsButIsNeitherCopiedNorEdited) {
  TZuzSwizzler<OIconElement> held(new OIconElement());
  OIconElement& element = *held.Get();
  element.InitNew();
  const struct {
    bool copying, exporting, pasting, importing;
    bool row;
  } cases[] = {{false, false, false, false, true},
               {true, false, false, false, false},
               {false, true, false, false, false},
               {false, false, true, false, false},
               {false, false, false, true, false}};
  for (const auto& c : cases) {
    IconRowGroup group;
    group.SetCopying(c.copying);
    group.SetExporting(c.exporting);
    group.SetPasting(c.pasting);
    group.SetImporting(c.importing);
    element.AddPropertyEntry(&group);
    ASSERT_FALSE(group.rows.empty());
    EXPECT_EQ(group.rows.back().id == kOIconElementIconId, c.row);
    if (c.row) {
      EXPECT_EQ(group.rows.back().kind, PropertyKind("icon"));
      EXPECT_EQ(group.rows.back().object, element.GetIcon());
    }
  }
  EXPECT_FALSE(element.CanModify(nullptr, kOIconElementIconId));
  EXPECT_TRUE(element.CanModify(nullptr, kOElementNameId));
  EXPECT_TRUE(element.GetPropertyValue(nullptr, kOIconElementIconId, nullptr));
  EXPECT_EQ(GetClassIdByName("Icon Element"), kOIconElementClassId);
  EXPECT_EQ(GetClassIdByName("Icon"), kOIconClassId);
  element.GetIcon()->SetParent(nullptr);
}

}  // namespace
