#include "toolkit/Win32Platform.h"

#include <windows.h>

#include <algorithm>
#include <mutex>

#include "toolkit/ModuleInstance.h"

namespace gyrelle {

namespace {

// The signed screen coordinates a wheel message carries (windowsx.h's
// GET_X_LPARAM and GET_Y_LPARAM).
LONG signedLowWord(LPARAM lParam) { return LONG(short(LOWORD(lParam))); }
LONG signedHighWord(LPARAM lParam) { return LONG(short(HIWORD(lParam))); }

// Room for a popup entry's text in UTF-16: entries hold at most 255 bytes.
constexpr int kPopupTextChars = 256;

HINSTANCE moduleHandle() { return reinterpret_cast<HINSTANCE>(moduleInstance()); }

// Live buttons and modifiers as the toolkit's bits. The async state follows
// the physical buttons, so swapped mouse buttons are swapped back. Each
// read is a call of its own (under Wine each one also takes in the input
// that arrived meanwhile), so the modifiers are read first: a button let go
// together with shift never reads as the button held without shift, which
// would make a fine drag jump at its end.
int32_t liveButtons() {
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
  int32_t buttons = 0;
  if (down(VK_SHIFT)) buttons |= ModShift;
  if (down(VK_CONTROL)) buttons |= ModControl;
  if (down(VK_MENU)) buttons |= ModAlt;
  if (down(swapped ? VK_RBUTTON : VK_LBUTTON)) buttons |= MouseLeft;
  if (down(VK_MBUTTON)) buttons |= MouseMiddle;
  if (down(swapped ? VK_LBUTTON : VK_RBUTTON)) buttons |= MouseRight;
  return buttons;
}

LRESULT CALLBACK panelWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The DPI messages, by number: older headers lack them.
constexpr UINT kDpiChanged = 0x02E0;             // WM_DPICHANGED
constexpr UINT kDpiChangedAfterParent = 0x02E3;  // WM_DPICHANGED_AFTERPARENT

// The DPI of the monitor a window is on, where Windows tells it (10, 1607
// on; looked up at run time so older systems still load us), else the
// system's; 96 when neither answers. A host that is not DPI-aware is told 96
// for its windows and has Windows stretch them.
UINT windowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const DpiForWindow dpiForWindow = [] {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    FARPROC found = user32 != nullptr ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
    return reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(found));
  }();
  UINT dpi = 0;
  if (window != nullptr && dpiForWindow != nullptr && IsWindow(window)) dpi = dpiForWindow(window);
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
      dpi = UINT(GetDeviceCaps(screen, LOGPIXELSX));
      ReleaseDC(nullptr, screen);
    }
  }
  return dpi > 0 ? dpi : 96;
}

// The module's window class: registered with the first panel window and
// unregistered with the last (frames are made on the user-interface thread,
// but the count is guarded all the same).
std::mutex classLock;
int32_t classUsers = 0;

void acquireWindowClass(const char* className) {
  std::lock_guard<std::mutex> lock(classLock);
  if (classUsers++ > 0) return;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = panelWindowProcedure;
  windowClass.hInstance = moduleHandle();
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);  // a failure shows as a window that cannot be made
}

void releaseWindowClass(const char* className) {
  std::lock_guard<std::mutex> lock(classLock);
  if (--classUsers == 0) UnregisterClassA(className, moduleHandle());
}

class Win32Window : public PanelWindow, private SurfacePresenter {
 public:
  Win32Window(int32_t width, int32_t height, PanelWindowEvents& events)
      : surface_(width, height), events_(events) {
    surface_.setPresenter(this);
  }

  // The window's thread (the host's user-interface thread): the window
  // goes first, then the class it held. A window already destroyed (with
  // the host's window, or by destroyNow) is not touched: its handle may
  // name another window by now.
  ~Win32Window() override {
    surface_.setPresenter(nullptr);
    if (hwnd_ != nullptr && !destroyed_) {
      SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);  // late messages find no window object
      DestroyWindow(hwnd_);
    }
    if (className_[0] != 0) releaseWindowClass(className_);
  }

  // Window thread: makes the child window; false when Windows refuses it.
  bool create(HWND parent, const char* className) {
    lstrcpynA(className_, className, sizeof className_);
    acquireWindowClass(className_);
    hwnd_ = CreateWindowExA(0, className_, "Window", WS_CHILD | WS_VISIBLE, 0, 0, surface_.width(),
                            surface_.height(), parent, nullptr, moduleHandle(), nullptr);
    if (hwnd_ == nullptr) return false;
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  PanelSurface& surface() override { return surface_; }
  uintptr_t id() const override { return reinterpret_cast<uintptr_t>(hwnd_); }

  // Window thread: the host's loop dispatches the window's messages; a
  // widget that holds the mouse in a loop of its own has them dispatched
  // here (only this window's: the host's own windows wait for its loop).
  void pumpEvents(PanelWindowEvents&) override {
    MSG message;
    for (int32_t i = 0; i < 256 && !destroyed_ && PeekMessageA(&message, hwnd_, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

  int32_t readMouseButtons() override {
    // The first read inside a press's handling answers the state the press
    // carried (a quick click may be over already); later reads are live.
    if (pressState_ >= 0) {
      const int32_t state = pressState_;
      pressState_ = -1;
      return state;
    }
    return destroyed_ ? 0 : liveButtons();
  }

  PanelPoint readMousePosition() override {
    POINT where{0, 0};
    if (destroyed_ || !GetCursorPos(&where) || !ScreenToClient(hwnd_, &where)) return PanelPoint{0, 0};
    return PanelPoint{int32_t(where.x), int32_t(where.y)};
  }

  PanelPoint screenOrigin() override {
    POINT origin{0, 0};
    if (destroyed_ || !ClientToScreen(hwnd_, &origin)) return PanelPoint{0, 0};
    return PanelPoint{int32_t(origin.x), int32_t(origin.y)};
  }

  // Window thread: a native popup menu, modal; its own loop keeps
  // dispatching the window's paint messages, and presses on the panel are
  // swallowed until it is closed.
  int32_t popupMenu(const PanelPopupRequest& request, PanelWindowEvents&) override {
    if (destroyed_ || request.entries == nullptr || request.count <= 0) return kPopupNone;
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return kPopupNone;
    for (int32_t i = 0; i < request.count; ++i) {
      const char* entry = request.entries[i] != nullptr ? request.entries[i] : "";
      if (entry[0] == '-' && entry[1] == 0) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        // The entries are UTF-8 (a cycle length's arrow); a text that is not becomes empty.
        wchar_t text[kPopupTextChars];
        if (MultiByteToWideChar(CP_UTF8, 0, entry, -1, text, kPopupTextChars) == 0) text[0] = 0;
        AppendMenuW(menu, MF_STRING | (i == request.checked ? MF_CHECKED : MF_UNCHECKED), UINT_PTR(i + 1), text);
      }
    }
    inPopup_ = true;
    const BOOL chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON,
                                       request.at.h, request.at.v, 0, hwnd_, nullptr);
    DestroyMenu(menu);
    // The click that closed the menu is the menu's, never the panel's.
    MSG message;
    while (!destroyed_ && PeekMessageA(&message, hwnd_, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    }
    inPopup_ = false;
    return chosen > 0 && chosen <= request.count ? int32_t(chosen) - 1 : kPopupNone;
  }

  // Window thread: WM_DESTROY does the rest.
  void destroyNow() override {
    if (hwnd_ != nullptr && !destroyed_) DestroyWindow(hwnd_);
  }

  // Window thread: the child window takes the new client size; the caller
  // draws the whole surface.
  void resize(int32_t width, int32_t height) override {
    surface_.resize(width, height);
    if (hwnd_ == nullptr || destroyed_) return;
    SetWindowPos(hwnd_, nullptr, 0, 0, surface_.width(), surface_.height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Window thread: the window procedure's share of each message; true when
  // the message is used up and the default processing must not see it.
  bool handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_PAINT: {
        if (destroyed_ || !GetUpdateRect(hwnd_, nullptr, FALSE)) return false;
        PAINTSTRUCT paint;
        paintDc_ = BeginPaint(hwnd_, &paint);
        // Draws the whole panel; the canvas presents it through paintDc_,
        // which clips to the update region.
        events_.windowExposed();
        paintDc_ = nullptr;
        EndPaint(hwnd_, &paint);
        return false;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN: {
        if (destroyed_ || inPopup_) return false;
        // The position word's halves, unsigned, as the press reports them.
        const PanelPoint where{int32_t(LOWORD(lParam)), int32_t(HIWORD(lParam))};
        int32_t state = message == WM_LBUTTONDOWN ? MouseLeft : MouseRight;
        if (wParam & MK_LBUTTON) state |= MouseLeft;
        if (wParam & MK_RBUTTON) state |= MouseRight;
        if (wParam & MK_MBUTTON) state |= MouseMiddle;
        if (wParam & MK_SHIFT) state |= ModShift;
        if (wParam & MK_CONTROL) state |= ModControl;
        if (GetKeyState(VK_MENU) & 0x8000) state |= ModAlt;
        const int32_t saved = pressState_;
        pressState_ = state;
        events_.windowButtonPressed(where, message == WM_LBUTTONDOWN);
        pressState_ = saved;
        return false;
      }
      case WM_MOUSEWHEEL: {
        // Windows sends the wheel to the focus window (or, with "scroll
        // inactive windows", to the one under the pointer), and a host may
        // pass on what its own window got: whichever way it came, it is the
        // panel's only while the pointer is over the panel. Otherwise the
        // default processing hands it on to the parent.
        if (destroyed_ || inPopup_) return false;
        POINT at{signedLowWord(lParam), signedHighWord(lParam)};  // screen coordinates
        RECT client{};
        if (!ScreenToClient(hwnd_, &at) || !GetClientRect(hwnd_, &client) || at.x < client.left ||
            at.y < client.top || at.x >= client.right || at.y >= client.bottom) {
          return false;
        }
        const int keys = GET_KEYSTATE_WPARAM(wParam);
        int32_t modifiers = 0;
        if (keys & MK_SHIFT) modifiers |= ModShift;
        if (keys & MK_CONTROL) modifiers |= ModControl;
        if (GetKeyState(VK_MENU) & 0x8000) modifiers |= ModAlt;
        const float notches = float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA);
        events_.windowWheelTurned(PanelPoint{int32_t(at.x), int32_t(at.y)}, notches, modifiers);
        return true;
      }
      case kDpiChanged:
        // A top-level window's new DPI, in the message itself.
        if (!destroyed_ && HIWORD(wParam) > 0) events_.windowDpiChanged(float(HIWORD(wParam)) / 96.0f);
        return false;
      case kDpiChangedAfterParent:
        // A child window (ours, always) hears of its parent's new DPI this way.
        if (!destroyed_) events_.windowDpiChanged(float(windowDpi(hwnd_)) / 96.0f);
        return false;
      case WM_DESTROY:
        if (!destroyed_) {
          destroyed_ = true;
          // A popup whose owner is gone stays open (under Wine at least)
          // until a click or key ends it: it ends now, without a choice.
          if (inPopup_) EndMenu();
          events_.windowDestroyed();
        }
        return false;
      default:
        return false;
    }
  }

 private:
  // Window thread: the canvas being destroyed sends what it changed; inside
  // a paint message it goes to the paint's surface.
  void present(const PanelSurface& surface, const PanelRect& region) override {
    if (destroyed_ || &surface != &surface_) return;
    if (paintDc_ != nullptr) {
      blit(paintDc_, region);
      return;
    }
    HDC dc = GetDC(hwnd_);
    if (dc == nullptr) return;
    blit(dc, region);
    ReleaseDC(hwnd_, dc);
  }

  // Copies columns left..right-1 and rows top..bottom-1 of the surface: the
  // rows are handed over as a top-down picture of their own, so the copy
  // reads the same whichever way up a driver counts source rows.
  void blit(HDC dc, const PanelRect& region) {
    const int32_t x0 = std::max(region.left, 0), y0 = std::max(region.top, 0);
    const int32_t x1 = std::min(region.right, surface_.width());
    const int32_t y1 = std::min(region.bottom, surface_.height());
    if (x0 >= x1 || y0 >= y1) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = surface_.width();
    info.bmiHeader.biHeight = -(y1 - y0);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const uint32_t* rows = surface_.pixels() + size_t(y0) * size_t(surface_.width());
    StretchDIBits(dc, x0, y0, x1 - x0, y1 - y0, x0, 0, x1 - x0, y1 - y0, rows, &info, DIB_RGB_COLORS, SRCCOPY);
  }

  PanelSurface surface_;
  PanelWindowEvents& events_;
  HWND hwnd_ = nullptr;
  char className_[64] = "";
  HDC paintDc_ = nullptr;               // set while a paint message draws
  bool destroyed_ = false;
  bool inPopup_ = false;
  int32_t pressState_ = -1;  // the state of the press being handled, until first read
};

// Window thread: every message goes to the window object, if one is still
// attached, and then to the default processing.
LRESULT CALLBACK panelWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (window != nullptr && window->handle(message, wParam, lParam)) return 0;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Win32Platform : public PanelPlatform {
 public:
  // The host's user-interface thread.
  std::unique_ptr<PanelWindow> createWindow(uintptr_t parent, int32_t width, int32_t height,
                                            const char* className, PanelWindowEvents& events) override {
    HWND parentWindow = reinterpret_cast<HWND>(parent);
    if (parentWindow == nullptr || !IsWindow(parentWindow) || className == nullptr) return nullptr;
    auto window = std::make_unique<Win32Window>(std::clamp(width, 1, 32767), std::clamp(height, 1, 32767), events);
    if (!window->create(parentWindow, className)) return nullptr;
    return window;
  }

  uint32_t tickCount() override { return GetTickCount(); }

  // The host's user-interface thread.
  float desktopScale(uintptr_t parent) override { return float(windowDpi(reinterpret_cast<HWND>(parent))) / 96.0f; }
  uint32_t doubleClickMs() override { return GetDoubleClickTime(); }
};

}  // namespace

PanelPlatform& win32PanelPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace gyrelle
