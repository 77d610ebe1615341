/*
 * Wraps one xcb connection for tests. Queries send a request, block on its reply and release it
 * with std::free, and give empty or zero results when the reply is null. Requests that change the
 * server, and each faked event, end with sync(), so the server has handled them before the caller
 * reads anything back. XTestPointer shifts positions by its origin and sends them through a
 * server's fake(). clickInPopup opens a connection of its own.
 */
#include "tests/support/XTestServer.h"

#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace gyrelle::testing {

XTestServer::XTestServer() {
  c = xcb_connect(nullptr, nullptr);
  // screen stays null when the connection fails, so ok() is false; the other methods use screen
  // without checking, so callers test ok() first.
  if (xcb_connection_has_error(c) == 0) screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

XTestServer::~XTestServer() { xcb_disconnect(c); }

// GetInputFocus needs a reply, and that reply comes only after the server has processed every
// earlier request on this connection; the reply itself is discarded.
void XTestServer::sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

xcb_window_t XTestServer::makeWindow(int16_t x, int16_t y, uint16_t width, uint16_t height, uint32_t background) {
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {background};
  // The window is a child of the root with no border, and only its background pixel is set;
  // mapping and syncing make it shown before it is returned.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_map_window(c, window);
  sync();
  return window;
}

std::vector<xcb_window_t> XTestServer::children(xcb_window_t window) {
  std::vector<xcb_window_t> out;
  auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  if (tree == nullptr) return out;
  const xcb_window_t* kids = xcb_query_tree_children(tree);
  // Copied out before the reply is freed, because kids points into the reply.
  out.assign(kids, kids + xcb_query_tree_children_length(tree));
  std::free(tree);
  return out;
}

void XTestServer::resize(xcb_window_t window, int width, int height) {
  const uint32_t values[] = {uint32_t(width), uint32_t(height)};
  xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  sync();
}

std::pair<int, int> XTestServer::size(xcb_window_t window) {
  auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (geometry == nullptr) return {0, 0};
  const std::pair<int, int> wh{geometry->width, geometry->height};
  std::free(geometry);
  return wh;
}

std::vector<int> XTestServer::sizeHints(xcb_window_t window) {
  std::vector<int> hints(6, 0);
  // Asks for 18 32-bit words of WM_SIZE_HINTS; words 5 to 8 are the minimum and maximum width and
  // height, and words 15 and 16 the base size. The flags word is not consulted.
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
  if (reply == nullptr) return hints;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 18 * 4) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    hints = {int(v[5]), int(v[6]), int(v[7]), int(v[8]), int(v[15]), int(v[16])};
  }
  std::free(reply);
  return hints;
}

void XTestServer::setResources(const char* text) {
  // Replaces the root's property with the text as 8-bit data of strlen bytes, without the
  // terminator.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                      uint32_t(std::strlen(text)), text);
  sync();
}

bool XTestServer::popupShown() {
  bool shown = false;
  for (xcb_window_t window : children(screen->root)) {
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    // Any viewable override-redirect window among the root's direct children counts.
    if (a != nullptr && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE) shown = true;
    std::free(a);
  }
  return shown;
}

std::vector<uint32_t> XTestServer::read(xcb_window_t window, int width, int height, int16_t x, int16_t y) {
  std::vector<uint32_t> pixels;
  auto* reply = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, uint16_t(width), uint16_t(height), ~0u),
      nullptr);
  if (reply == nullptr) return pixels;
  const uint32_t* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
  const int n = xcb_get_image_data_length(reply) / 4;
  // Reads 4 bytes a pixel and keeps the low 24 bits, dropping the top byte.
  for (int i = 0; i < n; ++i) pixels.push_back(data[i] & 0xFFFFFFu);
  std::free(reply);
  return pixels;
}

uint8_t XTestServer::keycode(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const uint8_t first = setup->min_keycode;
  // With keycodes 8 to 255, count is 248.
  const int count = setup->max_keycode - first + 1;
  auto* map = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr);
  if (map == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  uint8_t found = 0;
  for (int k = 0; k < count && found == 0; ++k) {
    // Only each keycode's first keysym, the unmodified one, is compared, and the lowest matching
    // keycode wins; no match leaves 0.
    if (syms[k * map->keysyms_per_keycode] == keysym) found = uint8_t(first + k);
  }
  std::free(map);
  return found;
}

void XTestServer::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
  // Sent to the root at the current server time with no delay; the sync keeps events in order
  // before the call returns.
  xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, screen->root, x, y, 0);
  sync();
}

}  // namespace gyrelle::testing

namespace gyrelle::testing {

bool clickInPopup(int16_t h, int16_t v) {
  XTestServer user;
  if (!user.ok()) return false;
  // Up to 500 polls of 10 ms, the 5 s limit.
  for (int i = 0; i < 500 && !user.popupShown(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!user.popupShown()) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the popup grabs the pointer
  user.fake(XCB_MOTION_NOTIFY, 0, h, v);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  user.fake(XCB_BUTTON_PRESS, 1, h, v);
  user.fake(XCB_BUTTON_RELEASE, 1, h, v);
  return true;
}

void XTestPointer::moveTo(int h, int v) {
  // An origin of (100, 50) and a position of (10, 5) move the pointer to (110, 55) on the root.
  x.fake(XCB_MOTION_NOTIFY, 0, int16_t(originH + h), int16_t(originV + v));
}

void XTestPointer::press(uint8_t button) { x.fake(XCB_BUTTON_PRESS, button); }

void XTestPointer::release(uint8_t button) { x.fake(XCB_BUTTON_RELEASE, button); }

void XTestPointer::click(int h, int v, uint8_t button) {
  moveTo(h, v);
  press(button);
  release(button);
}

void XTestPointer::doubleClick(int h, int v) {
  click(h, v);
  click(h, v);
}

void XTestPointer::scroll(int notches) {
  // A positive count turns up with button 4, a negative one down with button 5, and zero sends
  // nothing.
  const uint8_t button = notches > 0 ? 4 : 5;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    press(button);
    release(button);
  }
}

void XTestPointer::shift(bool down) {
  const uint8_t code = x.keycode(0xffe1);  // Shift_L
  // When the keyboard has no Shift_L key, nothing is sent.
  if (code != 0) x.fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
}

bool XTestPointer::type(uint32_t keysym) {
  const uint8_t code = x.keycode(keysym);
  if (code == 0) return false;
  x.fake(XCB_KEY_PRESS, code);
  x.fake(XCB_KEY_RELEASE, code);
  return true;
}

std::vector<uint32_t> settledPixels(const std::function<std::vector<uint32_t>()>& read,
                                    const std::function<void()>& wait, int attempts) {
  // The first read happens before any wait. When attempts is 0, or no two reads in a row agree,
  // the last read is returned.
  std::vector<uint32_t> last = read();
  for (int i = 0; i < attempts; ++i) {
    wait();
    std::vector<uint32_t> now = read();
    if (now == last) break;
    last = std::move(now);
  }
  return last;
}

}  // namespace gyrelle::testing
