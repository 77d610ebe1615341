// A test's own connection to the X server it runs under: windows of its own,
// the pixels of any window read back, and real pointer events sent with XTest.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gyrelle::testing {

class XTestServer {
 public:
  XTestServer();
  ~XTestServer();
  XTestServer(const XTestServer&) = delete;
  XTestServer& operator=(const XTestServer&) = delete;

  bool ok() const { return screen != nullptr; }
  // Waits until the server has handled everything sent so far.
  void sync();

  // A mapped top-level window of the given size and background.
  xcb_window_t makeWindow(int16_t x, int16_t y, uint16_t width, uint16_t height, uint32_t background);
  std::vector<xcb_window_t> children(xcb_window_t window);
  // Gives the window a new size, as a host does to the window it embeds in.
  void resize(xcb_window_t window, int width, int height);
  // The window's width and height; (0, 0) when it does not exist.
  std::pair<int, int> size(xcb_window_t window);
  // The window's WM_NORMAL_HINTS as (min width, min height, max width, max
  // height, base width, base height); zeros where it has none.
  std::vector<int> sizeHints(xcb_window_t window);
  // Replaces the X resource database (RESOURCE_MANAGER on the root), as
  // `xrdb` does: e.g. "Xft.dpi:\t192\n".
  void setResources(const char* text);
  // True while an override-redirect window (a popup) is shown on the root.
  bool popupShown();
  // The pixels of the window's area at (x, y) as 0x00RRGGBB, row by row;
  // empty when it cannot be read.
  std::vector<uint32_t> read(xcb_window_t window, int width, int height, int16_t x = 0, int16_t y = 0);
  // The key code that types `keysym` without modifiers (0 when none does).
  uint8_t keycode(uint32_t keysym);
  // One XTest event (motion, button or key) at root coordinates, then a sync.
  void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);

  xcb_connection_t* c = nullptr;
  xcb_screen_t* screen = nullptr;
};

// Real pointer and key input through a server's XTest, at positions relative
// to a window's top-left corner on the screen.
class XTestPointer {
 public:
  explicit XTestPointer(XTestServer& server, int originH = 0, int originV = 0)
      : x(server), originH(originH), originV(originV) {}

  void setOrigin(int h, int v) {
    originH = h;
    originV = v;
  }
  void moveTo(int h, int v);
  void press(uint8_t button = 1);
  void release(uint8_t button = 1);
  // Moves there, then presses and releases.
  void click(int h, int v, uint8_t button = 1);
  // Two clicks of the left button there, as quickly as the server takes them.
  void doubleClick(int h, int v);
  // Turns the wheel where the pointer is: `notches` up (button 4) or, when
  // negative, down (button 5), one press and release a notch.
  void scroll(int notches);
  // Holds the shift key down, or lets it go.
  void shift(bool down);
  // Presses and releases the key that types `keysym`; false when no key does.
  bool type(uint32_t keysym);

 private:
  XTestServer& x;
  int originH, originV;
};

// A user's click on a popup's entry at root coordinates (h, v), over a
// connection of its own, so that a thread of its own can make it while the
// popup's loop holds the thread that runs the panel: waits (5 s at most)
// for a popup to show, lets it grab the pointer, then moves there and
// clicks. False when no popup showed.
bool clickInPopup(int16_t h, int16_t v);

// What a window shows once drawing sent on another connection has all
// reached the server: `read` again after each `wait` until two reads agree,
// at most `attempts` times.
std::vector<uint32_t> settledPixels(const std::function<std::vector<uint32_t>()>& read,
                                    const std::function<void()>& wait, int attempts);

}  // namespace gyrelle::testing
