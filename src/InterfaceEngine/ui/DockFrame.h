// CDockFrame: a dockable panel of a frame (a dock widget) that remembers
// under its profile section whether it floats and where. Its child windows
// live in an inside area that the panel keeps filled by its first child;
// a size change along the docking side refreshes that child once the
// change has been handled.
#pragma once

#include <QDockWidget>
#include <QRect>
#include <QString>

#include <cstdint>

class CQuillmarkToolBar;
class QMainWindow;

class CDockFrame : public QDockWidget {
 public:
  static constexpr int32_t kMsgShowSelf = 1367;
  static constexpr int32_t kMsgRefresh = 1368;
  static constexpr int32_t kMinimumSize = 48;

  explicit CDockFrame(QWidget* parent = nullptr);
  ~CDockFrame() override;

  // Places the panel in the parent with the title at the rectangle, able to
  // dock on every side.
  virtual bool Create(QWidget* parent, const QString& title, uint32_t style, uint32_t exStyle,
                      const QRect& rect);
  // Subclasses delete their child windows here.
  virtual void RemoveChildWindows() {}
  // Makes the tool bar a child of the inside area titled `title` at
  // (0, 0, 400, 20), loads its buttons from the tool-bar resource and shows
  // it; false for a null bar or a resource that does not load. The style
  // has no counterpart here.
  bool CreateToolBar(CQuillmarkToolBar* bar, const QString& resource, const QString& title,
                     uint32_t style = 0);

  void SetProfileSection(const QString& section) { mProfileSection = section; }
  const QString& GetProfileSection() const { return mProfileSection; }
  void SetBarId(int32_t id) { mBarId = id; }
  int32_t GetBarId() const { return mBarId; }
  void SetSizeChildToFit(bool on) { mSizeChildToFit = on; }

  // The area child windows are made in.
  QWidget* GetInside() const { return mInside; }
  QWidget* GetFirstChild() const;
  // Floating: the child fills the inside less 4 pixels on every side;
  // docked: the whole inside. Nothing for a null child.
  void SizeWindow(QWidget* child);

  // "floating", "x", "y", "width", "height" under the profile section;
  // nothing while the panel's window is minimised or maximised.
  void SaveWindowPosition();
  // Floats at the stored place, or docks in the frame at the area nearest
  // to the stored rectangle (defaults: docked, 264 x 300 at 0, 0).
  void LoadWindowPosition();
  // The frame area a docked rectangle maps to: the side of the frame's
  // central area closest to the rectangle's centre (left, top, right,
  // bottom on ties).
  static Qt::DockWidgetArea AreaForRect(const QRect& rect, const QRect& frame);
  // The docking-side style value (hexadecimal 1000, 2000, 4000, 8000), 0
  // while floating or not in a frame.
  uint32_t GetDockStyle() const;

  // Posted: the child hidden and shown again (1368); the panel shown or
  // hidden (1367).
  void DelayedRefresh();
  void DelayedShowSelf(bool show);
  int32_t GetRefreshCount() const { return mRefreshCount; }

 protected:
  void OnInsideSized(QSize oldSize, QSize newSize);
  void OnRefresh();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow* GetFrame() const;

  QString mProfileSection;
  int32_t mBarId = 255;
  bool mSizeChildToFit = true;
  QWidget* mInside = nullptr;
  int32_t mRefreshCount = 0;
};
