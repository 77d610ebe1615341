// The panel's scale inside a host (HostScalePolicy) on the headless
// platform, whose desktop scale the tests set: the desktop's until the host
// sets one, the host's (or a forced one) from then on, the window's DPI
// followed, and the host asked to resize exactly when our side changed a
// size it knew. Then the same seen by a VST 2 host through the dispatcher.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "editor/HostScalePolicy.h"
#include "editor/PanelEditor.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/DesktopScale.h"

namespace gyrelle::testing {
namespace {

using Sizes = std::vector<std::pair<int, int>>;

void* const kParent = reinterpret_cast<void*>(kHostWindow);

class StillControls : public PanelControls {
 public:
  float parameterValue(int32_t) const override { return 0.5f; }
  void beginEdit(int32_t) override {}
  void performEdit(int32_t, float) override {}
  void endEdit(int32_t) override {}
  GrooveDisplayState grooveDisplayState() const override { return GrooveDisplayState{2, 0.0f}; }
  void trackingIdle() override {}
};

class HostScale : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv(kPanelScaleVariable);
    usePanelPlatformForTesting(&platform);
  }
  void TearDown() override {
    usePanelPlatformForTesting(nullptr);
    unsetenv(kPanelScaleVariable);
  }
  // A resize callback that writes the sizes asked for into `into`.
  static HostScalePolicy::ResizeRequest recordInto(Sizes& into) {
    return [&into](PanelPixelSize size) { into.emplace_back(size.width, size.height); };
  }

  HeadlessPlatform platform;
  StillControls controls;
  Sizes asked;
};

TEST_F(HostScale, TheDesktopsScaleHoldsUntilTheHostSetsOneWhichThenWinsOverTheDpi) {
  PanelEditor panel(&controls);
  HostScalePolicy policy(HostSizing::kHostAsks, recordInto(asked));
  platform.setDesktopScale(2.0f);
  policy.followDesktop(0);
  EXPECT_EQ(policy.scale(), 2.0f);
  ASSERT_EQ(policy.open(panel, kParent), 1);
  EXPECT_EQ(panel.scaleFactor(), 2.0f);
  EXPECT_EQ(platform.latestWindow()->width(), 1024);
  EXPECT_EQ(asked, Sizes{});  // the host read this size before it opened the panel

  panel.panelDpiChanged(1.5f);   // the window moved to a 144-dpi monitor
  panel.panelDpiChanged(1.55f);  // the same supported scale: nothing to ask
  EXPECT_EQ(panel.scaleFactor(), 1.5f);
  EXPECT_EQ(platform.latestWindow()->width(), 768);
  EXPECT_EQ(asked, (Sizes{{768, 474}}));

  EXPECT_TRUE(policy.setHostScale(1.25));
  EXPECT_TRUE(policy.setHostScale(1.3));  // snaps to the same
  EXPECT_EQ(asked, (Sizes{{768, 474}, {640, 395}}));
  panel.panelDpiChanged(2.0f);
  policy.followDesktop(0);
  panel.closeEditor();
  platform.setDesktopScale(3.0f);
  ASSERT_EQ(policy.open(panel, kParent), 1);
  EXPECT_EQ(panel.scaleFactor(), 1.25f);
  EXPECT_EQ(asked.size(), 2u);
}

// The desktop is asked again for the host's window at open; whether the
// host then hears of the size depends on how it learns sizes.
TEST_F(HostScale, OpeningAsksTheHostForASizeItDoesNotKnowAndOnlyWithAWindow) {
  struct Case {
    const char* what;
    HostSizing sizing;
    float known, atOpen;
    bool windowMade;
    Sizes asked;
  };
  const Case cases[] = {
      {"asks, same desktop", HostSizing::kHostAsks, 2.0f, 2.0f, true, {}},
      {"asks, another monitor", HostSizing::kHostAsks, 1.0f, 2.0f, true, {{1024, 632}}},
      {"asks, no window", HostSizing::kHostAsks, 1.0f, 2.0f, false, {}},
      {"told, same desktop", HostSizing::kHostIsTold, 1.0f, 1.0f, true, {{512, 316}}},
      {"told, no window", HostSizing::kHostIsTold, 1.0f, 2.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPlatform own;
    usePanelPlatformForTesting(&own);
    if (!c.windowMade) own.markParentMissing(kHostWindow);
    Sizes sizes;
    PanelEditor panel(&controls);
    HostScalePolicy policy(c.sizing, recordInto(sizes));
    own.setDesktopScale(c.known);
    policy.followDesktop(0);
    own.setDesktopScale(c.atOpen);
    EXPECT_EQ(policy.open(panel, kParent), 1);
    EXPECT_EQ(panel.panelWindow() != 0, c.windowMade);
    EXPECT_EQ(panel.scaleFactor(), c.atOpen);
    EXPECT_EQ(sizes, c.asked);
  }
  usePanelPlatformForTesting(&platform);
}

TEST_F(HostScale, AForcedScaleWinsOverTheDesktopTheDpiAndTheHostButNotOverAFixedOne) {
  setenv(kPanelScaleVariable, "1.5", 1);
  platform.setDesktopScale(2.0f);
  PanelEditor panel(&controls);
  HostScalePolicy policy(HostSizing::kHostAsks, recordInto(asked));
  policy.followDesktop(0);
  ASSERT_EQ(policy.open(panel, kParent), 1);
  EXPECT_EQ(panel.scaleFactor(), 1.5f);
  panel.panelDpiChanged(1.0f);
  EXPECT_TRUE(policy.setHostScale(3.0));
  EXPECT_EQ(panel.scaleFactor(), 1.5f);
  policy.fixScale(2.0f);
  EXPECT_EQ(panel.scaleFactor(), 2.0f);
  EXPECT_EQ(asked, Sizes{});  // nothing the host did not set itself
}

TEST_F(HostScale, UnusableHostScalesChangeNothingAndAHugeOneIsTheLargest) {
  HostScalePolicy policy(HostSizing::kHostAsks, recordInto(asked));
  for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 0.0, -2.0}) {
    EXPECT_FALSE(policy.setHostScale(bad)) << bad;
  }
  EXPECT_EQ(policy.scale(), 1.0f);
  platform.setDesktopScale(2.0f);
  policy.followDesktop(0);  // no host scale was taken: the desktop's still counts
  EXPECT_EQ(policy.scale(), 2.0f);
  EXPECT_TRUE(policy.setHostScale(1e300));  // beyond a float's range
  EXPECT_EQ(policy.scale(), 3.0f);
  EXPECT_TRUE(policy.setHostScale(DBL_MIN));
  EXPECT_EQ(policy.scale(), 1.0f);
}

TEST_F(HostScale, AUsersResizeTakesTheLargestScaleThatFitsWithoutAskingTheHostBack) {
  PanelEditor panel(&controls);
  HostScalePolicy policy(HostSizing::kHostAsks, recordInto(asked));
  ASSERT_EQ(policy.open(panel, kParent), 1);
  policy.userResized(1100, 700);
  EXPECT_EQ(panel.scaleFactor(), 2.0f);
  EXPECT_EQ(platform.latestWindow()->width(), 1024);
  policy.userResized(-5, 0);
  EXPECT_EQ(panel.scaleFactor(), 1.0f);
  EXPECT_EQ(asked, Sizes{});
}

// A VST 3 controller's one panel is shown by one view at a time, each with
// its policy; the panel or the policy may go first.
TEST_F(HostScale, APanelFollowsOnePolicyAtATimeAndEitherMayGoFirst) {
  Sizes firstAsked;
  HostScalePolicy first(HostSizing::kHostAsks, recordInto(firstAsked));
  HostScalePolicy second(HostSizing::kHostAsks, recordInto(asked));
  auto panel = std::make_unique<PanelEditor>(&controls);
  first.fixScale(2.0f);
  ASSERT_EQ(first.open(*panel, kParent), 1);
  second.attach(*panel);
  EXPECT_EQ(panel->scaleFactor(), 1.0f);
  EXPECT_EQ(first.scale(), 2.0f);  // kept from its panel
  panel->panelDpiChanged(1.5f);
  EXPECT_EQ(firstAsked, Sizes{});
  EXPECT_EQ(asked, (Sizes{{768, 474}}));
  panel.reset();
  EXPECT_EQ(second.scale(), 1.5f);
  second.userResized(2000, 2000);  // nothing attached: only its own scale moves
  EXPECT_EQ(second.scale(), 3.0f);

  PanelEditor other(&controls);
  {
    HostScalePolicy gone(HostSizing::kHostAsks, recordInto(asked));
    gone.open(other, kParent);
  }
  other.panelDpiChanged(2.0f);
  EXPECT_EQ(other.scaleFactor(), 1.0f);
  EXPECT_EQ(asked.size(), 1u);
}

// What a VST 2 host sees: the rectangle it reads, and audioMasterSizeWindow
// for every change it did not ask for.
TEST_F(EditorTest, TheVst2RectangleFollowsTheDesktopUntilAScaleIsFixedAndTheHostHearsOfChanges) {
  unsetenv(kPanelScaleVariable);
  int sizeWindows = 0;
  hostRecord().onCall = [&](int32_t opcode) { sizeWindows += opcode == audioMasterSizeWindow; };
  auto& vst = *static_cast<GuiEditor*>(effect->editor());
  ERect* rect = nullptr;
  auto size = [&] { return std::make_pair(int(rect->right - rect->left), int(rect->bottom - rect->top)); };
  platform.setDesktopScale(2.0f);
  ASSERT_EQ(effect->dispatch(effEditGetRect, 0, 0, &rect, 0.0f), 1);
  EXPECT_EQ(size(), std::make_pair(1024, 632));
  platform.setDesktopScale(1.0f);  // the host's window is on another monitor
  ASSERT_EQ(effect->dispatch(effEditOpen, 0, 0, kParent, 0.0f), 1);
  EXPECT_EQ(size(), std::make_pair(512, 316));
  EXPECT_EQ(sizeWindows, 1);
  editor->panelDpiChanged(2.0f);
  EXPECT_EQ(size(), std::make_pair(1024, 632));
  EXPECT_EQ(sizeWindows, 2);

  vst.setScaleFactor(1.5f);  // a caller's, not the host's: not told
  EXPECT_EQ(size(), std::make_pair(768, 474));
  editor->panelDpiChanged(1.0f);
  effect->dispatch(effEditClose, 0, 0, nullptr, 0.0f);
  platform.setDesktopScale(3.0f);
  ASSERT_EQ(effect->dispatch(effEditGetRect, 0, 0, &rect, 0.0f), 1);
  EXPECT_EQ(size(), std::make_pair(768, 474));
  EXPECT_EQ(sizeWindows, 2);
}

}  // namespace
}  // namespace gyrelle::testing
