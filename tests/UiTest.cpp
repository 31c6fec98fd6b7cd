// Interface layer: rect layout, ray casts across canvases, pointer dispatch, buttons, the scroll
// view, fills and the dynamic joystick. Screens are the default 540 x 960; UI points have y up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "platform/Tween.h"

namespace ts {
namespace {

// One frame at 60 Hz. Tests queue up their loops in units of it, so 60 steps stand for one second;
// a different value would shift the expected speeds and distances in the scroll tests.
constexpr float kDt = 1.0f / 60.0f;

// Writes every pointer event it hears as "<label>.<event>" into a shared journal.
class PointerRecorder : public Component,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
    TS_COMPONENT(PointerRecorder)
public:
    std::string label = "r";
    // Not owned: Record() points it at the fixture's journal. While it is null, Note() drops the
    // event, so a recorder that was added by hand hears events but leaves no trace.
    std::vector<std::string>* journal = nullptr;
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }

protected:
    // All recorders of a test append to one vector, so the journal holds the order of events
    // across widgets and not just within one. The label is read when the event arrives, giving
    // entries such as "a.down".
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

// Adds the three drag events to the press and click events. It is a separate type because having a
// drag handler changes the dispatch itself: once a drag begins on such a widget it hears
// beginDrag, drag and endDrag, which a plain PointerRecorder cannot receive.
class DragRecorder : public PointerRecorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    TS_COMPONENT(DragRecorder)
public:
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
};

class UiFixture : public ::testing::Test {
protected:
    // The canvas object gets its own raycaster, because a canvas without one lets pointers pass by
    // its widgets. With equal sorting orders the canvas created later lies on top, so the order of
    // MakeCanvas calls in a test matters.
    GameObject& MakeCanvas(const char* name, int sortingOrder = 0) {
        GameObject& o = scene.CreateObject(name);
        auto* c = o.AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        o.AddComponent<GraphicRaycaster>();
        return o;
    }
    // A fixed-size image centred on `center` (a UI point) of an overlay canvas.
    RectTransform* Widget(GameObject& parent, const char* name, glm::vec2 center, glm::vec2 size) {
        GameObject& o = scene.CreateObject(name, &parent.transform());
        auto* rt = o.AddComponent<RectTransform>();
        // Both anchors sit on the parent's bottom-left corner, so the position counts from there.
        // Directly under a full-screen canvas that equals the UI point; under a smaller parent it
        // is an offset, so {50, 50} in a 100 x 100 parent is its centre. Callers that overwrite
        // the anchors afterwards make the same position count from the new anchor.
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(center);
        o.AddComponent<Image>();
        return rt;
    }
    // The type defaults to the plain recorder; pass DragRecorder explicitly for a widget that
    // should take part in drags. The component goes onto the widget's own object, next to its
    // Image.
    template <class R = PointerRecorder>
    R* Record(RectTransform* w, const char* label) {
        auto* r = w->gameObject().AddComponent<R>();
        r->label = label;
        r->journal = &journal;
        return r;
    }
    EventSystem& events() { return scene.System<EventSystem>(); }
    // Press and release fall into separate frames, as with a real finger, and the second step lets
    // the release be handled before the caller checks its counters.
    void Tap(glm::vec2 p) {
        events().PointerDown(0, p);
        scene.Step(kDt);
        events().PointerUp(0, p);
        scene.Step(kDt);
    }
    // Counting starts at this call, so it must come before the code that is expected to warn.
    // Until then Warnings() returns 0 whatever has been logged.
    void CaptureWarnings() { captured.emplace(LogLevel::Warning, test::LogCapture::Only::ThisLevel); }
    int Warnings() const { return captured ? captured->Total() : 0; }

    Scene scene;
    std::vector<std::string> journal;
    std::optional<test::LogCapture> captured;
};

// ---- layout ----

struct LayoutCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // made of letters and digits; googletest rejects other names.
    const char* name;
    // sizeDelta is added to the span between the anchors: with equal anchors it is the size
    // itself, with stretched anchors a difference. In StretchInset the parent is 200 wide, so -20
    // leaves 180, centred as 180 to 360.
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    float scale;
    UiRect expected;
};

// Serves both the parameterized test and the plain TEST_F tests below. The plain ones must not
// call GetParam(), since they run without a parameter.
class UiLayout : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Parent: 200 x 100 centred on the screen, so its rect is (170, 430) - (370, 530).
TEST_P(UiLayout, RectFollowsAnchorsPivotSizeAndScale) {
    const LayoutCase& c = GetParam();
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = scene.CreateObject("Panel", &canvas.transform());
    panel.AddComponent<RectTransform>()->sizeDelta = {200, 100};
    GameObject& o = scene.CreateObject("Child", &panel.transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.position);
    // The scale goes on the child and not on the panel, so it enlarges the child's size around its
    // pivot and leaves the pivot's own place alone.
    o.transform().SetLocalScale({c.scale, c.scale, 1});
    const UiRect r = rt->rect();
    EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x);
    EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y);
    EXPECT_FLOAT_EQ(r.max.x, c.expected.max.x);
    EXPECT_FLOAT_EQ(r.max.y, c.expected.max.y);
}

// OffsetFromAnchorNotParentCentre: the anchor (1, 0) is the panel's bottom-right corner (370,
// 430); adding (-20, 20) gives (350, 450), and a 10 x 10 rect around it runs from (345, 445) to
// (355, 455). TopRightPivot: the pivot lands on (360, 530) and the 40 x 20 rect extends left and
// down from it. ScaleAboutPivot: the pivot stays at (270, 480), and 10 x 2 = 20 units grow to the
// right and up.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLayout,
    ::testing::Values(
        LayoutCase{"Centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {50, 20}, {0, 0}, 1, {{245, 470}, {295, 490}}},
        LayoutCase{"BottomLeftOffset", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 5}, 1, {{175, 435}, {185, 445}}},
        LayoutCase{"TopRightPivot", {1, 1}, {1, 1}, {1, 1}, {40, 20}, {-10, 0}, 1, {{320, 510}, {360, 530}}},
        LayoutCase{"StretchInset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -10}, {0, 0}, 1, {{180, 435}, {360, 525}}},
        LayoutCase{"StretchWidthOnly", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 30}, {0, 0}, 1, {{170, 465}, {370, 495}}},
        LayoutCase{"OffsetFromAnchorNotParentCentre", {1, 0}, {1, 0}, {.5f, .5f}, {10, 10}, {-20, 20}, 1, {{345, 445}, {355, 455}}},
        LayoutCase{"ScaleAboutPivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10}, {0, 0}, 2, {{270, 480}, {290, 500}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiLayout, ParentScaleAppliesToChildOffsetsAndSizes) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = scene.CreateObject("Panel", &canvas.transform());
    panel.AddComponent<RectTransform>()->sizeDelta = {200, 100};
    // The panel shrinks around its centre (270, 480), so only the child's offset and size show the
    // effect. If the offset were left unscaled, the child's centre would come out at x = 370
    // instead of 320.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    GameObject& child = scene.CreateObject("Child", &panel.transform());
    auto* rt = child.AddComponent<RectTransform>();
    rt->sizeDelta = {40, 40};
    rt->SetAnchoredPosition({100, 0});
    // Centre 270 + 100 * 0.5, half size 20 * 0.5.
    EXPECT_EQ(rt->rect(), (UiRect{{310, 470}, {330, 490}}));
}

TEST_F(UiLayout, ReferenceResolutionScalesTheCanvasToTheScreen) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto* c = canvas.GetComponent<Canvas>();
    // The factor is 540 / 1080 = 0.5, and the same for the height, so this case does not settle
    // what happens when the two ratios differ. The offset 400 becomes 200, putting the centre at x
    // = 470, and the size 200 x 100 becomes 100 x 50.
    c->referenceResolution = {1080, 1920};  // twice the screen: everything at half size
    GameObject& o = scene.CreateObject("W", &canvas.transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    rt->SetAnchoredPosition({400, 0});
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    EXPECT_EQ(rt->rect(), (UiRect{{420, 455}, {520, 505}}));
}

TEST_F(UiLayout, NegativeSizeIsClampedToZeroWithOneWarning) {
    CaptureWarnings();
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& o = scene.CreateObject("W", &canvas.transform());
    auto* rt = o.AddComponent<RectTransform>();
    // The default anchors coincide, so sizeDelta is the size itself and the width would be -30.
    // Just the negative axis is raised to zero; the height of 10 stays.
    rt->sizeDelta = {-30, 10};
    EXPECT_EQ(rt->rect().size(), glm::vec2(0, 10));
    // The result is dropped on purpose: a second read of the same bad size must not log again,
    // otherwise a rect read each frame would flood the log.
    rt->rect();
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(UiLayout, SetUiPositionPutsThePivotOnThePointUnderAScaledParent) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = scene.CreateObject("Panel", &canvas.transform());
    auto* prt = panel.AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0, 0};
    prt->sizeDelta = {100, 100};
    prt->SetAnchoredPosition({60, 70});
    panel.transform().SetLocalScale({2, 2, 1});
    RectTransform* w = Widget(panel, "W", {0, 0}, {10, 10});
    // The call has to undo the panel's scale. The panel covers (-40, -30) to (160, 170) on screen,
    // so the offset from its bottom-left corner is (340, 430), which is (170, 215) in the panel's
    // own units. The pivot is the centre here, which is why the check can use the rect's centre.
    w->SetUiPosition({300, 400});
    EXPECT_EQ(w->rect().center(), glm::vec2(300, 400));
}

// ---- ray casts ----

TEST_F(UiFixture, LaterSiblingIsOnTopAndRaycastAllListsTopmostFirst) {
    GameObject& canvas = MakeCanvas("Canvas");
    RectTransform* below = Widget(canvas, "Below", {100, 100}, {80, 80});
    RectTransform* above = Widget(canvas, "Above", {110, 110}, {80, 80});
    Widget(canvas, "Elsewhere", {400, 400}, {80, 80});
    std::vector<RaycastResult> hits;
    // Below covers 60 to 140 on both axes and Above 70 to 150, so the point lies in both. The
    // canvas object itself has no graphic and adds no hit, which makes exactly two the right
    // count.
    events().RaycastAll({105, 105}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, &above->gameObject());
    EXPECT_EQ(hits[1].gameObject, &below->gameObject());
}

struct StackCase {
    const char* name;
    int sortingFirst, sortingSecond;  // canvases created in this order, one widget each
    bool secondBlocks;                // the second canvas's CanvasGroup blocksRaycasts
    bool secondActive;                // the second widget's object is active
    bool secondGraphicTarget;         // the second widget's image is a raycast target
    const char* expected;             // label that gets the press
};

class UiStacking : public UiFixture, public ::testing::WithParamInterface<StackCase> {};

// Both widgets cover the same square, so what decides is the stacking order and whether the second
// widget may take the pointer at all. A widget that may not must be passed over, leaving the press
// to the one beneath, not swallowing it.
TEST_P(UiStacking, TopmostTakingWidgetGetsThePress) {
    const StackCase& c = GetParam();
    GameObject& first = MakeCanvas("First", c.sortingFirst);
    GameObject& second = MakeCanvas("Second", c.sortingSecond);
    Record(Widget(first, "A", {200, 200}, {100, 100}), "first");
    RectTransform* b = Widget(second, "B", {200, 200}, {100, 100});
    Record(b, "second");
    // The group sits on the canvas object, above the widget in the hierarchy, so the case also
    // shows that its flag reaches down to children.
    second.AddComponent<CanvasGroup>()->blocksRaycasts = c.secondBlocks;
    b->gameObject().SetActive(c.secondActive);
    b->GetComponent<Image>()->raycastTarget = c.secondGraphicTarget;
    events().PointerDown(0, {200, 200});
    scene.Step(kDt);
    // Entry 0 is the enter event and entry 1 the press. The assertion ends the test here when
    // nothing arrived, before journal[1] would read past the end.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[1], std::string(c.expected) + ".down");
}

// Equal sorting orders leave the second canvas on top, so each of the last three rows turns off
// one thing on it and expects the press to fall through to the first. HigherSortingWins keeps
// everything on and shows that sorting order 5 beats later creation.
INSTANTIATE_TEST_SUITE_P(Cases, UiStacking,
                         ::testing::Values(StackCase{"LaterCanvasOnTop", 0, 0, true, true, true, "second"},
                                           StackCase{"HigherSortingWins", 5, 0, true, true, true, "first"},
                                           StackCase{"GroupLetsPointerThrough", 0, 0, false, true, true, "first"},
                                           StackCase{"InactiveIsSkipped", 0, 0, true, false, true, "first"},
                                           StackCase{"NonTargetIsSkipped", 0, 0, true, true, false, "first"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, MaskClipsChildrenOutsideItsRect) {
    GameObject& canvas = MakeCanvas("Canvas");
    RectTransform* view = Widget(canvas, "View", {200, 200}, {100, 100});
    // The view's own image would otherwise be a second hit at (200, 200); with it off, the counts
    // below speak for the item alone.
    view->GetComponent<Image>()->raycastTarget = false;
    view->gameObject().AddComponent<RectMask2D>();
    RectTransform* item = Widget(view->gameObject(), "Item", {0, 0}, {300, 20});
    // Moves the item from the view's bottom-left corner to its centre, since its position stays
    // (0, 0). It then spans x 50 to 350 around (200, 200), while the view spans just 150 to 250,
    // so plenty of it sticks out past the mask.
    item->anchorMin = item->anchorMax = {0.5f, 0.5f};
    std::vector<RaycastResult> hits;
    events().RaycastAll({200, 200}, hits);
    EXPECT_EQ(hits.size(), 1u);
    // The vector still holds the hit from the first cast. RaycastAll is expected to replace the
    // old content and not append to it, or the empty check would fail.
    events().RaycastAll({320, 200}, hits);  // on the item, outside the view
    EXPECT_TRUE(hits.empty());
}

TEST_F(UiFixture, DisabledRaycasterOrCanvasIgnoresTouches) {
    GameObject& canvas = MakeCanvas("Canvas");
    RectTransform* w = Widget(canvas, "Button", {100, 100}, {80, 80});
    auto* button = w->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    canvas.GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Tap({100, 100});
    EXPECT_EQ(clicks, 0);
    // The point query has to agree with the dispatch: a widget that cannot take touches must not
    // make the point count as interface either, because game code treats such a point as world
    // input.
    EXPECT_FALSE(events().IsPointOverUI({100, 100}));
    canvas.GetComponent<GraphicRaycaster>()->SetEnabled(true);
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    Tap({100, 100});
    EXPECT_EQ(clicks, 0);
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    // The same button is used throughout, so this last tap proves that the earlier zeros came from
    // the disabled components and not from a badly placed widget, and that enabling them again
    // restores input.
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

struct NestedCase {
    const char* name;
    // The three flags work differently: the root's raycaster is present in each case and merely
    // enabled or disabled, the nested one is either added or absent, and the last flag switches
    // the nested Canvas component.
    bool rootRaycaster, nestedRaycaster, nestedEnabled;
    const char* expected;  // who takes a press on the overlapping widgets
};

class UiNested : public UiFixture, public ::testing::WithParamInterface<NestedCase> {};

// The nested canvas's widget lies over the root's own widget; the nested canvas's raycaster,
// not the root's, decides whether it takes the pointer.
TEST_P(UiNested, NestedCanvasWidgetsAnswerToTheirOwnRaycaster) {
    const NestedCase& c = GetParam();
    GameObject& root = MakeCanvas("Root");
    root.GetComponent<GraphicRaycaster>()->SetEnabled(c.rootRaycaster);
    Record(Widget(root, "Back", {200, 200}, {100, 100}), "root");
    GameObject& nested = scene.CreateObject("Nested", &root.transform());
    // Anchors from (0, 0) to (1, 1) with no size difference stretch the nested canvas over the
    // whole root. That puts its bottom-left corner on the root's, so both widgets, placed at (200,
    // 200), cover each other exactly.
    nested.AddComponent<RectTransform>()->anchorMax = {1, 1};
    nested.GetComponent<RectTransform>()->anchorMin = {0, 0};
    nested.GetComponent<RectTransform>()->sizeDelta = {0, 0};
    nested.AddComponent<Canvas>()->SetEnabled(c.nestedEnabled);
    if (c.nestedRaycaster) nested.AddComponent<GraphicRaycaster>();
    Record(Widget(nested, "Front", {200, 200}, {100, 100}), "nested");
    events().PointerDown(0, {200, 200});
    scene.Step(kDt);
    // The second entry is the press, after the enter event. With no raycaster at work the journal
    // stays empty and "none" stands in, so the case without a taker is compared the same way, just
    // without the ".down" suffix.
    const std::string got = journal.size() >= 2 ? journal[1] : "none";
    EXPECT_EQ(got, std::string(c.expected) + (std::string(c.expected) == "none" ? "" : ".down"));
}

// NestedWithoutRaycaster is the telling row: the root's raycaster does not pick up the nested
// canvas's widget, so the press goes to the root's own widget behind it. OnlyNestedRaycasts is the
// reverse, showing that the nested canvas does not depend on the root's raycaster being on.
INSTANTIATE_TEST_SUITE_P(Cases, UiNested,
                         ::testing::Values(NestedCase{"BothRaycast", true, true, true, "nested"},
                                           NestedCase{"NestedWithoutRaycaster", true, false, true, "root"},
                                           NestedCase{"OnlyNestedRaycasts", false, true, true, "nested"},
                                           NestedCase{"NestedSwitchedOff", true, true, false, "root"},
                                           NestedCase{"NoRaycasters", false, false, true, "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- world-space canvases ----

class UiWorldCanvas : public UiFixture {
protected:
    // The panel is 4 x 2 units at scale 2, so it spans world x from -4 to 4 and y from -2 to 2 at
    // z = 0. The button ends up centred at world (2, 0) with a side of 2. The scale is not 1 so
    // that code ignoring it misses the button.
    UiWorldCanvas() {
        // Looking down -z from z = 10, so world +x is screen right.
        GameObject& cam = scene.CreateObject("Camera");
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 0, 10});
        cam.transform().SetEulerAngles({0, 180, 0});
        GameObject& panel = scene.CreateObject("Panel");
        panel.AddComponent<RectTransform>()->sizeDelta = {4, 2};
        panel.AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        panel.AddComponent<GraphicRaycaster>();
        panel.transform().SetLocalScale({2, 2, 2});
        GameObject& b = scene.CreateObject("Button", &panel.transform());
        buttonRect = b.AddComponent<RectTransform>();
        buttonRect->sizeDelta = {1, 1};
        buttonRect->SetAnchoredPosition({1, 0});  // world x 1..3 after the panel's scale
        b.AddComponent<Image>();
        button = b.AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
        camera = cam.GetComponent<Camera>();
    }
    // Projects with the scene's own camera instead of fixed pixel numbers, so the tests name world
    // points and keep working if the camera's default field of view changes.
    glm::vec2 UiOf(glm::vec3 world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return ScreenToUi(scene.screen(), {s.x, s.y});
    }
    Camera* camera;
    RectTransform* buttonRect;
    Button* button;
    int clicks = 0;
};

TEST_F(UiWorldCanvas, TapThroughTheCameraHitsThePanelInItsScaledPlace) {
    Tap(UiOf({2.0f, 0.2f, 0}));
    EXPECT_EQ(clicks, 1);
    // Unscaled, the button would span x 0.5 to 1.5 and contain 0.8; scaled it begins at 1, so this
    // tap has to miss and the count stays at 1.
    Tap(UiOf({0.8f, 0.0f, 0}));  // where the button would be if the panel's scale were ignored
    EXPECT_EQ(clicks, 1);
    // Checks the opposite direction: the rect's centre, as reported in UI points, must be a place
    // where a tap really reaches the button.
    Tap(buttonRect->UiCenter());
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiWorldCanvas, NestedCanvasSharesThePanelsSpace) {
    // The button's parent is the panel, so the new object becomes the button's sibling and RootOf,
    // climbing from it, arrives at the panel's canvas.
    GameObject& nested = scene.CreateObject("Nested", &buttonRect->transform().parent()->gameObject().transform());
    nested.AddComponent<RectTransform>();
    auto* inner = nested.AddComponent<Canvas>();  // its own mode says overlay: not used
    auto* panel = Canvas::RootOf(nested.transform());
    const glm::vec2 p(1.0f, 0.5f);
    EXPECT_EQ(inner->CanvasToUi(p), panel->CanvasToUi(p));
    // Needed next to the equality above: if both canvases returned the point unchanged, that check
    // would pass too. This one makes sure a real projection took place.
    EXPECT_NE(panel->CanvasToUi(p), p);
}

TEST_F(UiWorldCanvas, OverlayAboveTheWorldPanelTakesThePress) {
    GameObject& overlay = MakeCanvas("Overlay", -10);  // sorting does not lift a world panel over it
    const glm::vec2 p = UiOf({2.0f, 0, 0});
    // Cover has an image but no handler. It still has to stop the press, because being on top is
    // enough to hide the button behind it, whether or not the widget reacts.
    Widget(overlay, "Cover", p, {50, 50});
    Tap(p);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiWorldCanvas, PanelBehindTheCameraIsNotHit) {
    camera->transform().SetEulerAngles({0, 0, 0});  // now looking away from the panel
    Tap({270, 480});
    std::vector<RaycastResult> hits;
    events().RaycastAll({270, 480}, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(clicks, 0);
}

// ---- pointer dispatch ----

struct DispatchCase {
    const char* name;
    glm::vec2 press;               // "a" is centred at (100, 100), the dragging "d" at (300, 100)
    // The number of entries matters as well as the places: the test steps once per move, and a
    // running drag reports once for each of those frames.
    std::vector<glm::vec2> moves;  // one frame each
    glm::vec2 release;
    std::vector<std::string> expected;
};

class UiDispatch : public UiFixture, public ::testing::WithParamInterface<DispatchCase> {};

// Runs one finger through press, moves and release, and compares the entire journal. An event that
// is extra, missing or out of order therefore fails the case, not just a wrong count.
TEST_P(UiDispatch, EventsArriveInOrder) {
    const DispatchCase& c = GetParam();
    GameObject& canvas = MakeCanvas("Canvas");
    Record(Widget(canvas, "A", {100, 100}, {60, 60}), "a");
    Record<DragRecorder>(Widget(canvas, "D", {300, 100}, {60, 60}), "d");
    events().PointerDown(0, c.press);
    scene.Step(kDt);
    for (glm::vec2 m : c.moves) {
        events().PointerMove(0, m);
        scene.Step(kDt);
    }
    events().PointerUp(0, c.release);
    scene.Step(kDt);
    EXPECT_EQ(journal, c.expected);
}

// A release 7.2 px away (6, 4) still clicks, while 15 px does not. In DragReplacesClick the 5 px
// move yields nothing, the 15 px move yields both beginDrag and the first drag, and the 25 px move
// the second. LeavingSendsExitThenNoClick comes back to its starting point before the release, yet
// the click stays lost. Each case ends with an exit, since a lifted finger is no longer over
// anything.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiDispatch,
    ::testing::Values(
        DispatchCase{"Tap", {100, 100}, {}, {100, 100}, {"a.enter", "a.down", "a.up", "a.click", "a.exit"}},
        DispatchCase{"SmallSlideStillClicks", {100, 100}, {{104, 103}}, {106, 104}, {"a.enter", "a.down", "a.up", "a.click", "a.exit"}},
        DispatchCase{"SlidePastThresholdDoesNotClick", {100, 100}, {{115, 100}}, {115, 100}, {"a.enter", "a.down", "a.up", "a.exit"}},
        DispatchCase{"LeavingSendsExitThenNoClick", {100, 100}, {{100, 300}}, {100, 100}, {"a.enter", "a.down", "a.exit", "a.enter", "a.up", "a.exit"}},
        DispatchCase{"DragReplacesClick",
                     {300, 100},
                     {{305, 100}, {315, 100}, {325, 100}},
                     {325, 100},
                     {"d.enter", "d.down", "d.beginDrag", "d.drag", "d.drag", "d.up", "d.endDrag", "d.exit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, HandlerOnAParentTakesPressesOnItsChildren) {
    GameObject& canvas = MakeCanvas("Canvas");
    RectTransform* parent = Widget(canvas, "Parent", {200, 200}, {100, 100});
    Record(parent, "p");
    // The icon has no recorder, so its press must climb to the nearest ancestor that handles it.
    // The journal shows one set of events, although both the icon and its parent lie under the
    // finger.
    RectTransform* icon = Widget(parent->gameObject(), "Icon", {50, 50}, {20, 20});  // parent's centre
    Tap(icon->UiCenter());
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enter", "p.down", "p.up", "p.click", "p.exit"}));
}

TEST_F(UiFixture, ButtonInsideScrollViewLetsGoWhenTheDragStarts) {
    GameObject& canvas = MakeCanvas("Canvas");
    RectTransform* view = Widget(canvas, "View", {270, 480}, {300, 100});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    GameObject& contentObj = scene.CreateObject("Content", &view->transform());
    auto* content = contentObj.AddComponent<RectTransform>();
    content->sizeDelta = {900, 100};
    scroll->content = content;
    scroll->vertical = false;
    scroll->inertia = false;  // the content stays where the finger left it
    // Counted from the bottom-left corner of the 900 x 100 content, (450, 50) is its middle, which
    // lies at (270, 480) on screen. The first press therefore lands on the button and not on bare
    // content.
    RectTransform* bw = Widget(contentObj, "Button", {450, 50}, {100, 100});  // content centre
    auto* button = bw->gameObject().AddComponent<Button>();
    int clicks = 0, ups = 0;
    button->onClick += [&] { ++clicks; };
    button->pointerUp += [&](const PointerEventData&) { ++ups; };

    events().PointerDown(0, {270, 480});
    scene.Step(kDt);
    EXPECT_TRUE(button->isPressed());
    // 30 px is past the drag threshold. The drag goes to the scroll view above the button, and the
    // button gets its release early so that it does not stay drawn as pressed while the list
    // moves.
    events().PointerMove(0, {240, 480});
    scene.Step(kDt);
    EXPECT_EQ(ups, 1);  // the drag took over
    EXPECT_FALSE(button->isPressed());
    events().PointerMove(0, {200, 480});
    scene.Step(kDt);
    events().PointerUp(0, {200, 480});
    scene.Step(kDt);
    EXPECT_EQ(clicks, 0);
    // The button already had its release when the drag began, so lifting the finger must not send
    // another; listeners that pair downs with ups rely on this.
    EXPECT_EQ(ups, 1);
    // The content follows the pointer from where the drag began (40 px after the threshold).
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -40.0f);
}

TEST_F(UiFixture, PressOnNothingIsWorldInputAndOnAWidgetIsNot) {
    GameObject& canvas = MakeCanvas("Canvas");
    Widget(canvas, "W", {100, 100}, {50, 50});
    // Two fingers in one frame, each judged on its own. The widget has an image but no handler,
    // and that alone makes pointer 0 count as being over the interface.
    events().PointerDown(0, {100, 100});
    events().PointerDown(1, {400, 700});
    scene.Step(kDt);
    EXPECT_TRUE(events().IsPointerOverUI(0));
    EXPECT_FALSE(events().IsPointerOverUI(1));
    EXPECT_TRUE(events().IsPointerDown(1));
    // Pointer 7 was not pressed; asking about an unknown id gives false and is no error.
    EXPECT_FALSE(events().IsPointerOverUI(7));
}

// ---- buttons ----

struct InteractCase {
    const char* name;
    bool interactable, groupInteractable, groupEnabled;
    int clicks;
};

class UiButtonInteract : public UiFixture, public ::testing::WithParamInterface<InteractCase> {};

// The click obeys the button's own flag and that of the group above it, while pointerDown is
// raised in each case. Listeners of pointerDown must check the flags themselves if they care.
TEST_P(UiButtonInteract, OnlyAnInteractableButtonClicksButPressesAreAlwaysReported) {
    const InteractCase& c = GetParam();
    GameObject& canvas = MakeCanvas("Canvas");
    // This object has no RectTransform, yet the button below it is expected at (100, 100) of the
    // screen, so a plain object between canvas and widget must not shift the layout.
    GameObject& panel = scene.CreateObject("Panel", &canvas.transform());
    auto* group = panel.AddComponent<CanvasGroup>();
    group->interactable = c.groupInteractable;
    group->SetEnabled(c.groupEnabled);
    auto* button = Widget(panel, "B", {100, 100}, {50, 50})->gameObject().AddComponent<Button>();
    button->interactable = c.interactable;
    int clicks = 0, downs = 0;
    button->onClick += [&] { ++clicks; };
    button->pointerDown += [&](const PointerEventData&) { ++downs; };
    Tap({100, 100});
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(downs, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiButtonInteract,
                         ::testing::Values(InteractCase{"Interactable", true, true, true, 1},
                                           InteractCase{"NotInteractable", false, true, true, 0},
                                           InteractCase{"GroupNotInteractable", true, false, true, 0},
                                           InteractCase{"DisabledGroupDoesNotCount", true, false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, ButtonRemoveAllDropsEveryClickListener) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto* button = Widget(canvas, "B", {100, 100}, {50, 50})->gameObject().AddComponent<Button>();
    int a = 0, b = 0;
    button->onClick += [&] { ++a; };
    button->onClick += [&] { ++b; };
    button->onClick.RemoveAll();
    Tap({100, 100});
    EXPECT_EQ(a + b, 0);
    // Adding after RemoveAll must work as before. The final counts, a at 1 and b at 0, show that
    // the new listener runs and the two old ones stay gone.
    button->onClick += [&] { ++a; };
    Tap({100, 100});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

// ---- fills ----

struct FillCase {
    // The amount passed to SetFillAmount and the one stored afterwards.
    float in, out;
};

class UiImageFill : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UiImageFill, FillAmountIsClampedIntoRange) {
    auto* img = scene.CreateObject("I").AddComponent<Image>();
    img->SetFillAmount(GetParam().in);
    EXPECT_FLOAT_EQ(img->fillAmount, GetParam().out);
}

// NaN needs handling of its own, because its comparisons are all false and it would slip through
// an ordinary clamp; it becomes 0. The names go through NumberName, since a minus sign or a
// decimal point is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, UiImageFill,
                         ::testing::Values(FillCase{-0.5f, 0}, FillCase{0.3f, 0.3f}, FillCase{1.7f, 1}, FillCase{NAN, 0}),
                         [](const auto& info) { return "Fill" + test::NumberName(info.param.in); });

TEST_F(UiFixture, NanFillWarnsOnceAndDirectWritesReadClamped) {
    CaptureWarnings();
    auto* img = scene.CreateObject("I").AddComponent<Image>();
    img->SetFillAmount(NAN);
    img->SetFillAmount(NAN);
    EXPECT_EQ(Warnings(), 1);
    // fillAmount is a public field, so a direct write skips the clamp in SetFillAmount. Code that
    // uses the amount should read fill(), which limits it on the way out: 3 reads as 1.
    img->fillAmount = 3.0f;
    EXPECT_FLOAT_EQ(img->fill(), 1.0f);
}

TEST_F(UiFixture, SliderClampsItsValueAndDrivesTheFill) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& o = scene.CreateObject("Slider", &canvas.transform());
    o.AddComponent<RectTransform>()->sizeDelta = {200, 20};
    GameObject& f = scene.CreateObject("Fill", &o.transform());
    auto* fillRect = f.AddComponent<RectTransform>();
    // Stretched over the slider with no size difference, the fill is as wide as the 200 unit
    // slider at full value. At 2.5 of 10 it must be 200 x 0.25 = 50.
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {1, 1};
    fillRect->sizeDelta = {0, 0};
    auto* fillImage = f.AddComponent<Image>();
    fillImage->fillMethod = FillMethod::Horizontal;
    auto* slider = o.AddComponent<Slider>();
    slider->maxValue = 10;
    slider->fillRect = fillRect;
    slider->fillImage = fillImage;
    std::vector<float> changes;
    slider->onValueChanged += [&](float v) { changes.push_back(v); };

    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(fillRect->rect().width(), 50.0f);
    EXPECT_FLOAT_EQ(fillImage->fillAmount, 0.25f);
    slider->SetValue(15);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(fillImage->fillAmount, 1.0f);
    // The listener is expected to hear real changes, after clamping. 15 is reported as 10; 12
    // clamps to the 10 already held and is silent; NaN is ignored without touching the value; -3
    // is reported as 0. That leaves three entries for five calls.
    slider->SetValue(12);  // clamps to the same value: no change
    slider->SetValue(NAN);
    slider->SetValue(-3);
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10.0f, 0.0f}));
    EXPECT_FLOAT_EQ(fillRect->rect().width(), 0.0f);
}

// ---- tweens of interface values ----

struct UiTweenCase {
    const char* name;
    float start, target;
    // Builds the tween on a fresh widget and returns a reader of the tweened value.
    std::function<float()> (*make)(Scene& scene, GameObject& o, float start, float target);
};

std::function<float()> FadeImage(Scene& s, GameObject& o, float a, float b) {
    auto* img = o.AddComponent<Image>();
    // The start value is written before the tween is made, because the tween call takes a target
    // and a duration but no start. The other builders follow the same order.
    img->color.a = a;
    // Linear easing makes half the time mean half the way; with a curved ease the shared midpoint
    // check would not hold.
    DoFade(s.tweens(), *img, b, 1.0f).SetEase(Ease::Linear);
    return [img] { return img->color.a; };
}
std::function<float()> FadeGroup(Scene& s, GameObject& o, float a, float b) {
    auto* g = o.AddComponent<CanvasGroup>();
    g->alpha = a;
    DoFade(s.tweens(), *g, b, 1.0f).SetEase(Ease::Linear);
    return [g] { return g->alpha; };
}
std::function<float()> FillImage(Scene& s, GameObject& o, float a, float b) {
    auto* img = o.AddComponent<Image>();
    img->fillAmount = a;
    DoFillAmount(s.tweens(), *img, b, 1.0f).SetEase(Ease::Linear);
    return [img] { return img->fillAmount; };
}
std::function<float()> SlideValue(Scene& s, GameObject& o, float a, float b) {
    auto* sl = o.AddComponent<Slider>();
    // The range has to be widened first, because SetValue clamps: the case runs from 2 to 8, and
    // both ends must fit.
    sl->maxValue = 10;
    sl->SetValue(a);
    DoValue(s.tweens(), *sl, b, 1.0f).SetEase(Ease::Linear);
    return [sl] { return sl->value(); };
}
std::function<float()> TintRed(Scene& s, GameObject& o, float a, float b) {
    auto* img = o.AddComponent<Image>();
    img->color = Color(a, 1, 1, 1);
    // Green and blue run from 1 to 0 while red runs from 0 to 1. Reading red alone is enough to
    // tell a per-channel blend from one that moves all channels alike.
    DoColor(s.tweens(), *img, Color(b, 0, 0, 1), 1.0f).SetEase(Ease::Linear);
    return [img] { return img->color.r; };
}

class UiTween : public UiFixture, public ::testing::WithParamInterface<UiTweenCase> {};

TEST_P(UiTween, RunsFromTheCurrentValueAndStopsWithItsTarget) {
    const UiTweenCase& c = GetParam();
    GameObject& o = scene.CreateObject("W");
    const std::function<float()> read = c.make(scene, o, c.start, c.target);
    // Two steps of 0.25 s are half of the one-second tween, so a fill from 0.2 to 1 must read 0.6.
    for (int i = 0; i < 2; ++i) scene.Step(0.25f);
    EXPECT_NEAR(read(), (c.start + c.target) / 2, 1e-4f);
    // Kill gets the object although the tween was started on one of its components, so it has to
    // find tweens through the owner. Were the tween still running, the next step would carry the
    // fill on to 0.8, and the last check would fail.
    scene.tweens().Kill(o);  // the object's components are the targets
    scene.Step(0.25f);
    EXPECT_NEAR(read(), (c.start + c.target) / 2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiTween,
                         ::testing::Values(UiTweenCase{"FadeImage", 1.0f, 0.5f, &FadeImage},
                                           UiTweenCase{"FadeGroup", 0.0f, 1.0f, &FadeGroup},
                                           UiTweenCase{"FillAmount", 0.2f, 1.0f, &FillImage},
                                           UiTweenCase{"SliderValue", 2.0f, 8.0f, &SlideValue},
                                           UiTweenCase{"Colour", 0.0f, 1.0f, &TintRed}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- scroll view ----

class UiScroll : public UiFixture {
protected:
    UiScroll() {
        GameObject& canvas = MakeCanvas("Canvas");
        RectTransform* view = Widget(canvas, "View", {270, 480}, {300, 100});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        GameObject& c = scene.CreateObject("Content", &view->transform());
        content = c.AddComponent<RectTransform>();
        // With anchors and pivot on the left edge, x = 0 means the content's left edge lies on the
        // view's. The content is 900 wide in a 300 wide view, so the valid positions run from -600
        // to 0.
        content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
        content->sizeDelta = {900, 100};
        scroll->content = content;
        scroll->vertical = false;
    }
    // Moves the finger by dx in equal parts over the given frames, after a first 10 px in the same
    // direction that start the drag. The content is meant to follow dx and not the extra 10 px.
    // Fewer frames mean a faster finger: -120 over 4 frames is 30 px a frame, or 1800 px a second.
    // frames must be at least 1 for the finger to travel at all before the release.
    void Drag(float dx, int frames) {
        events().PointerDown(0, {270, 480});
        scene.Step(kDt);
        events().PointerMove(0, {270 + (dx > 0 ? 10.f : -10.f), 480});  // past the threshold
        scene.Step(kDt);
        for (int i = 1; i <= frames; ++i) {
            // dx is a float and is multiplied first, so dx * i / frames keeps its fraction;
            // writing i / frames first would be an integer division and give 0 until the last
            // frame.
            events().PointerMove(0, {270 + (dx > 0 ? 10.f : -10.f) + dx * i / frames, 480});
            scene.Step(kDt);
        }
        events().PointerUp(0, {270 + (dx > 0 ? 10.f : -10.f) + dx, 480});
        scene.Step(kDt);
    }
    ScrollRect* scroll;
    RectTransform* content;
};

TEST_F(UiScroll, FlingGlidesOnSlowsDownAndStopsInsideTheBounds) {
    Drag(-120, 4);
    const float released = content->anchoredPosition().x;
    const float v0 = scroll->velocity.x;
    EXPECT_LT(released, -120.0f);  // already glided past where the finger let go
    EXPECT_LT(v0, -100.0f);
    for (int i = 0; i < 60; ++i) scene.Step(kDt);
    // About decelerationRate of the speed is left after a second.
    EXPECT_LT(scroll->velocity.x, 0.0f);
    EXPECT_NEAR(scroll->velocity.x / v0, 0.135f, 0.03f);
    EXPECT_LT(content->anchoredPosition().x, released);
    // Ten more seconds. Decay by a factor only creeps towards zero, so the exact comparison below
    // also requires that the remaining speed is finally set to 0 and the view comes to rest.
    for (int i = 0; i < 600; ++i) scene.Step(kDt);
    EXPECT_EQ(scroll->velocity.x, 0.0f);
    EXPECT_GE(content->anchoredPosition().x, -600.5f);  // 900 - 300: the far edge
    EXPECT_LE(content->anchoredPosition().x, 0.0f);
}

TEST_F(UiScroll, ElasticSpringsBackOverTheEdge) {
    Drag(+90, 3);  // the content's left edge pulled into the view
    EXPECT_GT(content->anchoredPosition().x, 0.0f);
    EXPECT_LT(content->anchoredPosition().x, 90.0f);  // rubber-banded, not followed one to one
    // Two seconds without a finger. The content must return to the edge on its own, and the half
    // pixel of tolerance allows for a spring that closes in gradually.
    for (int i = 0; i < 120; ++i) scene.Step(kDt);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.5f);
}

TEST_F(UiScroll, NormalizedPositionMapsTheHiddenPart) {
    // 600 units are hidden, so 0.5 puts the content at -300 and 1.0 at -600, its far end.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -300.0f);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0.5f);
    std::vector<float> seen;
    scroll->onValueChanged += [&](glm::vec2 n) { seen.push_back(n.x); };
    // The 0.5 was set before the listener was added, and this step must not report it late. The
    // single entry at the end also shows that 1.0 is reported once, not by the setter and the step
    // both.
    scene.Step(kDt);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    scene.Step(kDt);
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
}

// ---- joystick ----

class UiJoystick : public UiFixture {
protected:
    UiJoystick() {
        input = &MakeCanvas("InputCanvas");
        GameObject& j = scene.CreateObject("Joystick", &input->transform());
        j.SetActive(false);  // wakes below with its references set, as a loaded scene does
        j.AddComponent<RectTransform>();
        // The 160 unit width gives the stick a radius of 80, the number that the expected
        // directions and handle distances below are worked out from.
        RectTransform* bg = Widget(j, "Background", {0, 0}, {160, 160});
        // Background and handle are both re-anchored to their parent's centre, so their (0, 0)
        // position is the middle and the handle rests in the centre of the background.
        bg->anchorMin = bg->anchorMax = {0.5f, 0.5f};
        RectTransform* handle = Widget(bg->gameObject(), "Handle", {0, 0}, {60, 60});
        handle->anchorMin = handle->anchorMax = {0.5f, 0.5f};
        joystick = j.AddComponent<Joystick>();
        joystick->_background = bg;
        joystick->_handle = handle;
        j.SetActive(true);
        background = bg;
        // The local variable hides the member of the same name, so this-> is needed to store it.
        this->handle = handle;
    }
    GameObject* input;
    Joystick* joystick;
    RectTransform* background;
    RectTransform* handle;
};

struct StickCase {
    const char* name;
    float deadZone;
    glm::vec2 to;  // pointer after pressing at (200, 300)
    glm::vec2 direction;
};

// Keeps the parameter apart from UiJoystick, so the plain tests below can share the setup without
// having one.
class UiJoystickDrag : public UiJoystick, public ::testing::WithParamInterface<StickCase> {};

TEST_P(UiJoystickDrag, DirectionIsTheOffsetOverTheRadiusClampedToOne) {
    const StickCase& c = GetParam();
    joystick->_deadZone = c.deadZone;
    events().PointerDown(0, {200, 300});
    scene.Step(kDt);
    events().PointerMove(0, c.to);
    scene.Step(kDt);
    EXPECT_NEAR(joystick->Direction().x, c.direction.x, 1e-5f);
    EXPECT_NEAR(joystick->Direction().y, c.direction.y, 1e-5f);
    // The handle must show what Direction() reports: its distance from the press point is the
    // direction's length times the radius. In the dead zone it therefore rests in the centre even
    // though the finger has moved.
    EXPECT_NEAR(glm::length(handle->rect().center() - glm::vec2(200, 300)), glm::length(c.direction) * 80.0f, 1e-3f);
}

// HalfRight is 40 / 80 = 0.5. ClampedDiagonal is offset by (100, 100), which is longer than 80, so
// it is cut to length 1 and not per axis, which would give (1, 1). InsideDeadZone is 10 / 80 =
// 0.125, below 0.2, so zero. PastDeadZone is 30 / 80 = 0.375 as it stands: the dead zone cuts
// small offsets off but does not rescale the larger ones.
INSTANTIATE_TEST_SUITE_P(Cases, UiJoystickDrag,
                         ::testing::Values(StickCase{"HalfRight", 0, {240, 300}, {0.5f, 0}},
                                           StickCase{"UpIsPositive", 0, {200, 320}, {0, 0.25f}},
                                           StickCase{"ClampedFarAway", 0, {200 + 400, 300}, {1, 0}},
                                           StickCase{"ClampedDiagonal", 0, {300, 400}, {0.70710678f, 0.70710678f}},
                                           StickCase{"InsideDeadZone", 0.2f, {210, 300}, {0, 0}},
                                           StickCase{"PastDeadZone", 0.2f, {230, 300}, {0.375f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiJoystick, ShowsAtThePressAndResetsOnRelease) {
    EXPECT_FALSE(background->gameObject().activeSelf());
    events().PointerDown(0, {150, 250});
    scene.Step(kDt);
    EXPECT_TRUE(background->gameObject().activeSelf());
    // The stick has no fixed place: its background moves under the finger, and that point becomes
    // the zero for the direction. The later move to y = 200 is 50 below it, hence a negative
    // Vertical().
    EXPECT_EQ(background->rect().center(), glm::vec2(150, 250));
    events().PointerMove(0, {150, 200});
    scene.Step(kDt);
    EXPECT_LT(joystick->Vertical(), 0.0f);
    events().PointerUp(0, {150, 200});
    scene.Step(kDt);
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
    EXPECT_FALSE(background->gameObject().activeSelf());
    EXPECT_FALSE(joystick->isHeld());
}

TEST_F(UiJoystick, IgnoresPressesOnButtonsAndWhileItsRaycasterIsOff) {
    // Created after the input canvas with the same sorting order, so it lies on top and its button
    // is first in line for the press.
    GameObject& hud = MakeCanvas("Hud");
    Widget(hud, "Button", {100, 100}, {80, 80})->gameObject().AddComponent<Button>();
    events().PointerDown(0, {100, 100});
    scene.Step(kDt);
    // The finger slides off the button, which ends at x = 140. The stick must not catch it then:
    // whose press it is gets decided at the moment of touching down.
    events().PointerMove(0, {160, 100});
    scene.Step(kDt);
    EXPECT_FALSE(joystick->isHeld());
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
    events().PointerUp(0, {160, 100});

    input->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    events().PointerDown(0, {300, 300});
    scene.Step(kDt);
    events().PointerMove(0, {360, 300});
    scene.Step(kDt);
    EXPECT_FALSE(joystick->isHeld());
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
    events().PointerUp(0, {360, 300});
    scene.Step(kDt);

    // The same kind of press as before now works, 40 / 80 = 0.5, so the ignored presses left
    // nothing behind that would block the stick.
    input->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    events().PointerDown(0, {300, 300});
    scene.Step(kDt);
    events().PointerMove(0, {340, 300});
    scene.Step(kDt);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0.5f);
}

TEST_F(UiJoystick, HeldStickKeepsSteeringWhenTheRaycasterTurnsOff) {
    events().PointerDown(0, {300, 300});
    scene.Step(kDt);
    // The raycaster matters when a press begins and not while the stick is held. Without that rule
    // the stick would drop out here instead of reaching 80 / 80 = 1 upwards.
    input->GetComponent<GraphicRaycaster>()->SetEnabled(false);  // a popup opened mid-drag
    events().PointerMove(0, {300, 380});
    scene.Step(kDt);
    EXPECT_FLOAT_EQ(joystick->Vertical(), 1.0f);
}

TEST_F(UiJoystick, SecondFingerDoesNotTakeOverTheStick) {
    events().PointerDown(0, {300, 300});
    events().PointerDown(1, {100, 100});
    scene.Step(kDt);
    // Finger 1 moves 80 up, which would read as (0, 1) if it steered the stick. Just finger 0,
    // which pressed first, may count: 40 / 80 to the right.
    events().PointerMove(1, {100, 180});
    events().PointerMove(0, {340, 300});
    scene.Step(kDt);
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.5f, 0.0f));
    // Lifting the second finger must not release the stick, so the joystick has to remember which
    // pointer holds it and compare ids on release.
    events().PointerUp(1, {100, 180});
    scene.Step(kDt);
    EXPECT_TRUE(joystick->isHeld());
}

// ---- scene files ----

TEST_F(UiFixture, WidgetsLoadFromASceneFile) {
    // The button gives no anchors, so its position counts from the canvas centre. _fillAmount is
    // deliberately out of range to test the clamp on load. The label stretches over the whole
    // button and is drawn above it, so the tap at the end also shows that a label does not keep
    // its button from being clicked.
    LoadSceneJson(scene, Json::parse(R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [
            {"type": "Canvas", "_sortingOrder": 2}, {"type": "GraphicRaycaster"}],
         "children": [
            {"id": "b", "name": "Buy", "position": [-170, -380, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [100, 100]},
                {"type": "Image", "_sprite": "buy", "_color": "#ff8000", "_fillMethod": "Radial360", "_fillAmount": 4},
                {"type": "Button"}],
             "children": [
                {"id": "t", "name": "Label", "components": [
                    {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]},
                    {"type": "Text", "_text": "BUY", "_fontSize": 30}]}]}]}]})"),
                  "ui.json");
    auto* button = scene.FindObjectByStableId("b")->GetComponent<Button>();
    auto* image = scene.FindObjectByStableId("b")->GetComponent<Image>();
    auto* text = scene.FindObjectByStableId("t")->GetComponent<Text>();
    ASSERT_TRUE(button && image && text);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);  // clamped on load
    // The JSON does not link the two components; the button has to find the Image on its own
    // object.
    EXPECT_EQ(button->image(), image);
    EXPECT_EQ(text->text, "BUY");
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Tap({100, 100});  // centre of the screen (270, 480) moved by (-170, -380)
    EXPECT_EQ(clicks, 1);
}

}  // namespace

}  // namespace ts
