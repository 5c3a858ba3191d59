// Test support of the simulation front end: a designer that records the
// calls its canvas and design view make (points and rectangles in logical
// coordinates, the modifier key state of each mouse-down), allows every
// mode and plays when a test says so; and a player-thread factory that
// makes no threads, so that a test can switch modes without a player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Image.h"
#include "NewObjectDesigner.h"
#include "SimulationServices.h"
#include "ViewGeometry.h"

class QWidget;

namespace simtest {

inline std::string Describe(SViewPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
inline std::string Describe(const SViewRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Makes no player threads: SetMode changes the mode and nothing else.
class CNoPlayerFactory : public IPlayerThreadFactory {
 public:
  CSimThread* CreateHardwareThread() override { return nullptr; }
  CSimThread* CreateSoftwareThread() override { return nullptr; }
};

// Installs a CNoPlayerFactory for its lifetime.
class CNoPlayers {
 public:
  CNoPlayers() { SimulationServices().playerThreads = &mFactory; }
  CNoPlayers(const CNoPlayers&) = delete;
  CNoPlayers& operator=(const CNoPlayers&) = delete;

 private:
  StServices mServices;
  CNoPlayerFactory mFactory;
};

class CRecordingDesigner : public CNewObjectDesigner {
 public:
  // Every mode is allowed (no player is made: see CNoPlayers).
  int32_t GetAllowedModes() override { return 0x39; }
  bool IsPlaying() override { return playing; }
  int32_t GetDisplayWidth() override { return width; }
  int32_t GetDisplayHeight() override { return height; }
  void OnCanvasDetached() override { Add("detached"); }
  void OnCanvasAttached() override { Add("attached"); }
  void SetTextEditor(CStyledEdit* editor) override {
    textEditor = editor;
    Add(editor != nullptr ? "text editor" : "no text editor");
  }
  // A picture of the display size in one colour (RGB), when asked for.
  CImage* CreateImage() override {
    if (!picture) return nullptr;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
      pixels[i] = uint8_t(pictureColor >> 16);
      pixels[i + 1] = uint8_t(pictureColor >> 8);
      pixels[i + 2] = uint8_t(pictureColor);
    }
    return new CImage(width, height, pixels.data(), ePixelColorOrderRGB, 3);
  }
  void DrawDesign(IDesignCanvas* canvas) override {
    Add("DrawDesign");
    if (whileDesigning) whileDesigning(canvas);
  }

  int32_t MouseDownDragSelf(SViewPoint p, SViewRect& r, bool start) override {
    return Drag("MouseDownDragSelf", p, r, start);
  }
  void MouseDownSelf(SViewPoint p) override { At("MouseDownSelf", p); }
  int32_t MouseDownWithControlDragSelf(SViewPoint p, SViewRect& r, bool start) override {
    return Drag("MouseDownWithControlDragSelf", p, r, start);
  }
  void MouseDownWithControlSelf(SViewPoint p) override { At("MouseDownWithControlSelf", p); }
  int32_t MouseDownWithShiftDragSelf(SViewPoint p, SViewRect& r, bool start) override {
    return Drag("MouseDownWithShiftDragSelf", p, r, start);
  }
  void MouseDownWithShiftSelf(SViewPoint p) override { At("MouseDownWithShiftSelf", p); }
  void MouseUpDragSelf(SViewPoint p, const SViewRect& r) override { At("MouseUpDragSelf", p, &r); }
  void MouseUpSelf(SViewPoint p) override { At("MouseUpSelf", p); }
  void MouseUpWithControlDragSelf(SViewPoint p, const SViewRect& r) override {
    At("MouseUpWithControlDragSelf", p, &r);
  }
  void MouseUpWithControlSelf(SViewPoint p) override { At("MouseUpWithControlSelf", p); }
  void MouseUpWithShiftDragSelf(SViewPoint p, const SViewRect& r) override {
    At("MouseUpWithShiftDragSelf", p, &r);
  }
  void MouseUpWithShiftSelf(SViewPoint p) override { At("MouseUpWithShiftSelf", p); }
  void MouseMoveSelf(SViewPoint p) override { At("MouseMoveSelf", p); }
  void MouseMoveWithControlSelf(SViewPoint p) override { At("MouseMoveWithControlSelf", p); }
  void MouseMoveWithShiftSelf(SViewPoint p) override { At("MouseMoveWithShiftSelf", p); }
  void MouseDoubleClick(SViewPoint p) override { At("MouseDoubleClick", p); }
  void OnContextMenu(QWidget* window, SViewPoint) override {
    contextWindow = window;
    Add("OnContextMenu");
    if (whileContextMenu) whileContextMenu();
  }
  SViewRect DragRect(SViewPoint p) override {
    Add("DragRect " + Describe(p));
    return dragRect;
  }
  SViewRect GetCurrentRect() const override { return dragRect; }
  void StopDrag() override { Add("StopDrag"); }
  void DragPoint(SViewPoint p) override { At("DragPoint", p); }
  bool IsDragging() const override { return true; }
  bool CanDropFiles() override { return takesFiles; }
  void DropFiles(const std::vector<MString>& paths) override {
    Add("DropFiles " + std::to_string(paths.size()));
    dropped = paths;
  }
  bool GetToolTipText(SViewPoint p, MString& text, SViewRect& r) override {
    Add("GetToolTipText " + Describe(p));
    text = u"tip";
    r = tipRect;
    return true;
  }

  void Add(const std::string& entry) { log.push_back(entry); }

  bool playing = false;
  int32_t width = 720;
  int32_t height = 480;
  bool picture = false;
  uint32_t pictureColor = 0x204060;  // RGB
  bool takesFiles = false;
  SViewRect dragRect{10, 20, 30, 40};
  SViewRect tipRect{2, 4, 6, 8};
  CStyledEdit* textEditor = nullptr;
  QWidget* contextWindow = nullptr;
  std::vector<MString> dropped;
  std::function<void(IDesignCanvas*)> whileDesigning;
  std::function<void()> whileContextMenu;
  // "<call> <point>[ <rect>] key <modifier>" for the mouse calls.
  std::vector<std::string> log;

 private:
  int32_t Drag(const char* name, SViewPoint p, SViewRect& r, bool start) {
    Add(std::string(name) + " " + Describe(p) + (start ? " start" : "") + " key " +
        std::to_string(GetDragModifier()));
    r = dragRect;
    return 7;
  }
  void At(const char* name, SViewPoint p, const SViewRect* r = nullptr) {
    Add(std::string(name) + " " + Describe(p) + (r != nullptr ? " " + Describe(*r) : "") + " key " +
        std::to_string(GetDragModifier()));
  }
};

}  // namespace simtest
