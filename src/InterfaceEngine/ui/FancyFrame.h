// CFancyFrame: the application's main frame (a main window) that keeps its
// position and, from the second run on, its docking layout under its
// profile section; saves 100 ms after the last move or size change and at
// close; coalesces repaints over 250 ms and paints the area the bars leave
// free middle grey. CZephalDockBar paints the sunken grooves of the
// frame's dock areas (Qt docks by area, so the grooves are drawn by the
// frame under each area's row of bars). CQuillmarkStatusBar: a status bar
// with a thin raised border.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QStatusBar>
#include <QString>

#include <cstdint>

#include "ViewGeometry.h"

class CDockFrame;
class CQuillmarkToolBar;
class CDrawButton;
class QTimer;

class CFancyFrame : public QMainWindow {
 public:
  static constexpr int32_t kSaveTimerId = 343;
  static constexpr int32_t kSaveDelay = 100;
  static constexpr int32_t kRepaintTimerId = 987;
  static constexpr int32_t kRepaintDelay = 250;

  explicit CFancyFrame(QWidget* parent = nullptr);
  ~CFancyFrame() override;

  // Places the frame at the stored position (the rectangle's values as
  // defaults), clamped to the desktop; the frame then counts as created.
  virtual bool Create(const QString& title, const QRect& rect);
  bool IsBeingCreated() const { return mBeingCreated; }

  void SetProfileSection(const QString& section) { mProfileSection = section; }
  const QString& GetProfileSection() const { return mProfileSection; }
  // The section the dock state is kept under (key "DockState").
  virtual QString GetDockStateFileName() const { return mProfileSection; }

  // "run" = 1, "x", "y", "width", "height", and once created the dock
  // state; nothing while minimised or maximised.
  virtual void SaveWindowPosition();
  // The stored position (264 x 300 at 0, 0 by default) clamped; the dock
  // state only when "run" is set.
  virtual void LoadWindowPosition();
  // Saves 100 ms after the last call.
  void DelayedSaveWindowPosition();
  bool IsSavePending() const;

  // The bitmap button at a row (fractions allowed) and column of 32-pixel
  // cells; false when its pictures do not load.
  bool CreateButton(CDrawButton* button, QWidget* parent, float row, int32_t column, int32_t id,
                    uint32_t normalId, uint32_t pressedId);
  // Makes the tool bar a bar of this frame titled `title`, loads its
  // buttons from the tool-bar resource and docks it in the top area, free
  // to dock on every side; false for a null bar or a resource that does
  // not load (the bar is then not added). The style has no counterpart.
  bool CreateToolBar(CQuillmarkToolBar* bar, const QString& resource, const QString& title,
                     uint32_t style = 0);
  // The bar's place and size in screen coordinates (floating or docked);
  // an empty rectangle for a null bar.
  void CalcToolBarPosition(const CQuillmarkToolBar* bar, QRect& rect) const;
  // Docks the first bar in the top area right of the second.
  void DockFirstBehindSecond(CDockFrame* first, CDockFrame* second);
  void FloatControlBar(CDockFrame* bar, QPoint point);
  void SetTitleBarText(const QString& text);

  virtual void RePaint();
  virtual void RePaintSelf();
  virtual void RePaintAll() { RePaint(); }
  // Fills the area the bars leave free middle grey and draws the grooves.
  virtual void OnDraw(QPainter* dc);
  virtual void RemoveChildWindows() {}
  void SetDelayedRepaint(bool allowed) { mDelayedRepaint = allowed; }
  bool IsRepaintPending() const { return mRepaintPending; }
  // The timers' work (343 save, 987 repaint); others are ignored.
  void OnTimer(int32_t id);

  // The primary screen's available area.
  static SViewRect GetDesktopRect();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString mProfileSection{QStringLiteral("Window")};
  bool mBeingCreated = true;
  bool mDelayedRepaint = true;
  bool mRepaintPending = false;
  QTimer* mSaveTimer = nullptr;
  QTimer* mRepaintTimer = nullptr;
};

class CZephalDockBar {
 public:
  // For each dock area with bars, from the last to the first: a sunken
  // groove 2 to 4 pixels inside the row's top (horizontal rows) or left
  // (vertical rows), along the row.
  static void DoPaint(QPainter* dc, const QMainWindow* frame);
};

class CQuillmarkStatusBar : public QStatusBar {
 public:
  explicit CQuillmarkStatusBar(QWidget* parent = nullptr) : QStatusBar(parent) {}
  // Status bars do not dock here; kept for callers.
  void EnableDocking(uint32_t) {}

 protected:
  // Qt's painting, then a border: top and left colour 20, right and bottom
  // colour 22.
  void paintEvent(QPaintEvent* event) override;
};
