// CThreadSimWindow: the window a player thread shows its picture in. It
// decides nothing itself: painting, the filtering of its window messages
// and two notifications of the decoding path become broadcasts, and the
// thread and the players listening to it do the work:
//   32643 draw request (SSimDrawRequest): when no listener handles it the
//         whole window is filled black;
//   32655 message filter (SSimMessageFilter): a handled message goes no
//         further;
//   82341 highlight arrived (window message 0x40E), 82342 end of stream
//         (window message 0x40F), both without a parameter.
//
// Threads: the object belongs to the player thread, its widget to the
// user-interface thread. The widget is made there by the factory the
// program installs (at once when the window is created on that thread,
// else queued); show, hide, move, repaint and new frames are requests
// queued to it through the task dispatcher and never waited for. Without a
// factory or a dispatcher the window has no widget and the requests do
// nothing. The widget's paint calls Paint on the user-interface thread, so
// 32643 is sent there. Window messages (PostMessage, from any thread) reach
// the player thread through the wake call its owner installs, and are
// filtered and handled there by DispatchMessages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Broadcaster.h"
#include "MRect.h"

class CSimDesignView;
class CThreadSimWindow;
struct SSimWindowLink;

inline constexpr int32_t kMessageSimWindowDraw = 32643;
inline constexpr int32_t kMessageSimWindowFilter = 32655;
inline constexpr int32_t kMessageSimHighlightArrived = 82341;
inline constexpr int32_t kMessageSimStreamEnded = 82342;

// What a draw request draws into: the window's client area on the
// user-interface thread. The user-interface library implements it.
class CSimDrawContext {
 public:
  CSimDrawContext() = default;
  CSimDrawContext(const CSimDrawContext&) = delete;
  CSimDrawContext& operator=(const CSimDrawContext&) = delete;
  virtual ~CSimDrawContext();

  // Fills the whole client area with the interface engine's black.
  virtual void FillBlack() = 0;
};

// The parameter of 32643.
struct SSimDrawRequest {
  CThreadSimWindow* window;
  CSimDrawContext* dc;
  bool handled;
};

// A message posted to the window.
struct SSimWindowMessage {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// The parameter of 32655.
struct SSimMessageFilter {
  const SSimWindowMessage* message;
  bool handled;
};

// A picture to show: 3 bytes a pixel (red, green, blue), rows back to
// back, top row first.
struct SSimFrame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

// The pixel format of the screen the windows show on: bits a pixel and
// the masks of red, green and blue within a pixel value. By default Qt's
// native 32-bit format (red in the third byte, blue in the lowest).
struct SSimSurfaceFormat {
  int32_t bitsPerPixel = 32;
  uint32_t redMask = 0x00FF0000;
  uint32_t greenMask = 0x0000FF00;
  uint32_t blueMask = 0x000000FF;
};

// How a window is created.
struct SSimWindowCreate {
  const char16_t* title;
  MRect rect;
};

// The widget side of a window, used on the user-interface thread only.
class CSimWindowWidget {
 public:
  CSimWindowWidget() = default;
  CSimWindowWidget(const CSimWindowWidget&) = delete;
  CSimWindowWidget& operator=(const CSimWindowWidget&) = delete;
  virtual ~CSimWindowWidget();

  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Lays the window over the rectangle, given in the owner's client
  // coordinates, and repaints it.
  virtual void MoveOver(const MRect& rect) = 0;
  // Repaints the whole window.
  virtual void Invalidate() = 0;
  // The picture painted unscaled at the top-left corner, clipped; null
  // shows none.
  virtual void SetFrame(std::shared_ptr<const SSimFrame> frame) = 0;

 protected:
  // The paint: the window's Paint while the window lives, else false
  // (nothing drawn).
  bool PaintWindow(CSimDrawContext* dc);

 private:
  friend class CThreadSimWindow;
  std::shared_ptr<SSimWindowLink> mLink;
};

class CThreadSimWindow : public LBroadcaster {
 public:
  // Window messages of the decoding path.
  static constexpr uint32_t kMsgHighlightArrived = 0x40E;
  static constexpr uint32_t kMsgStreamEnded = 0x40F;
  static constexpr char16_t kTitle[] = u"Object Design";

  // Makes the widget of a window (user-interface thread); null for none.
  using WidgetFactory = std::function<CSimWindowWidget*(CThreadSimWindow* window, CSimDesignView* owner,
                                                        const SSimWindowCreate& create)>;

  // Installs the factory (null: windows get no widget); answers the
  // previous one.
  static WidgetFactory SetWidgetFactory(WidgetFactory factory);
  // The screen's pixel format the windows report (any thread); Set
  // answers the previous one.
  static SSimSurfaceFormat SetSurfaceFormat(const SSimSurfaceFormat& format);
  static SSimSurfaceFormat GetSurfaceFormat();

  // A new window titled "Object Design", borderless, at 0, 0, 800 x 600,
  // owned by the design view. The thread moves and shows it afterwards.
  static CThreadSimWindow* CreateSimWindow(CSimDesignView* owner);

  CThreadSimWindow(const CThreadSimWindow&) = delete;
  CThreadSimWindow& operator=(const CThreadSimWindow&) = delete;
  // Destroys the widget (queued) and stops the widget from reaching this
  // object (waiting for a paint in progress).
  ~CThreadSimWindow() override;

  // Requests to the widget (any thread, never waited for).
  void Show();
  void Hide();
  void MoveOver(const MRect& rect);
  void Invalidate();
  // The picture to show: at most one waits for the widget, the newest.
  void PostFrame(std::shared_ptr<const SSimFrame> frame);
  void ClearFrame() { PostFrame(nullptr); }

  // User-interface thread: the widget's paint, through OnDraw.
  void Paint(CSimDrawContext* dc) { OnDraw(dc); }

  // Any thread: queues a message for the window's thread and wakes it;
  // false when nobody takes window messages.
  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The owner thread's wake call (run after each PostMessage).
  void SetWakeCall(std::function<bool()> wake);
  // On the window's thread: filters and handles the queued messages.
  void DispatchMessages();

  // Broadcasts 32655; true when a listener handled the message.
  virtual bool PreTranslateMessage(const SSimWindowMessage& message);
  // The window's own handling: 0x40E and 0x40F broadcast 82341 and 82342
  // and answer 1; anything else 0.
  virtual intptr_t WindowProc(const SSimWindowMessage& message);

 protected:
  CThreadSimWindow();

  // Broadcasts 32643; fills black when no listener handled it.
  virtual void OnDraw(CSimDrawContext* dc);

 private:
  void Request(std::function<void(CSimWindowWidget&)> call);
  // User-interface thread: the widget from the installed factory.
  static void MakeWidget(const std::shared_ptr<SSimWindowLink>& link, CSimDesignView* owner);

  std::shared_ptr<SSimWindowLink> mLink;
};
