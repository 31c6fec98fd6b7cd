// The toy template: what the preview shows for a colour, the price and its floating
// difference, the choices it keeps per colour, and the toy it builds for production.
#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include "ConstructorRig.h"
#include "platform/ui/ScrollRect.h"

namespace ts::test {
namespace {

// Drives the toy template through the constructor screen: opening a colour, tapping buttons,
// reading the price, and building a toy from what is on display. Most cases describe a small set
// of characters in RigOptions, call Build, then open a colour or snap a button, after which
// strips, preview parts and price have to agree. Time is advanced explicitly where popups, pulses
// or delays matter. Building comes last in that path, since it copies the current display and
// price and must leave the preview intact.
class ToyTemplateTest : public ConstructorRig {};

TEST_F(ToyTemplateTest, ColourWithoutAnOwnedHeadShowsNoPartAndPriceZeroWithoutPopup) {
    Build();
    // The price drops from 10 to 0 here, yet neither a "-10" label nor a change colour may appear,
    // because opening a colour is not a choice made by the player.
    Open(PortableType::BlueToy);  // a price on show first, so that 0 is a change
    ASSERT_EQ(PriceText(), "10");
    Open(PortableType::YellowToy);
    EXPECT_TRUE(ShownCharacters().empty());
    EXPECT_EQ(PriceText(), "0");
    EXPECT_EQ(toyTemplate->_shownPrice, 0);
    EXPECT_TRUE(DifferenceLabels().empty());
    EXPECT_EQ(toyTemplate->_priceText->color, Color::White());
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(ToyTemplateTest, OpeningShowsOnlyTheColoursButtonsAndItsLastOwnedHead) {
    RigOptions o;
    // Sonic comes later in the list than Pikachu but is not owned, and Bonnie is owned but red.
    // Picking simply the last entry, or the last blue one, would therefore fail.
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 50, 15, true},
                    {PartOriginal::Sonic, PortableType::BlueToy, 200, 25, false},
                    {PartOriginal::Bonnie, PortableType::RedToy, 0, 12, true}};
    Build(o);
    Open(PortableType::BlueToy);
    // The last owned head of the colour, as a whole toy: head, body and legs of Pikachu.
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Pikachu});
    for (PartType t : {PartType::Head, PartType::Body, PartType::Legs}) {
        EXPECT_TRUE(Btn(PartOriginal::Pikachu, t)->gameObject().activeSelf());
        EXPECT_FALSE(Btn(PartOriginal::Bonnie, t)->gameObject().activeSelf());
    }
    EXPECT_EQ(PriceText(), "15");
    EXPECT_TRUE(DifferenceLabels().empty());  // restoring shows no popup
    // The head strip centred the restored head.
    const auto* strip = toyTemplate->_headScrolling.Get();
    EXPECT_EQ(strip->_current.Get(), &Btn(PartOriginal::Pikachu)->transform());
    // The content moves by minus the button's own x, which brings that button to the middle of the
    // strip.
    EXPECT_FLOAT_EQ(strip->_content->anchoredPosition().x, -Btn(PartOriginal::Pikachu)->transform().localPosition().x);
}

// ---- price ----

struct PriceCase {
    // The name serves both as the test's suffix and as its printed value, so it has to stay unique
    // and free of spaces and punctuation.
    const char* name;
    PartOriginal tapped;
    PartType type;
    const char* label;  // nullptr: no popup
    Color labelColour;
    // The colour expected on the price text right after the tap. Where the price does not change,
    // this is the colour the test put there beforehand.
    Color priceColour;
    const char* price;
    bool pulses;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the struct's raw bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }


class ToyTemplatePrice : public ToyTemplateTest, public ::testing::WithParamInterface<PriceCase> {};

// From a shown price of 10: Pikachu's head costs 5 more, Sonic's 5 less.
TEST_P(ToyTemplatePrice, ChangeShowsTheDifferenceInItsColourAndPulsesOnlyOnARise) {
    const PriceCase& c = GetParam();
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true},
                    {PartOriginal::Sonic, PortableType::BlueToy, 0, 5, true}};
    Build(o);
    toyTemplate->_priceText->SetColor(kCostColour);
    // Start from HuggyWuggy at 10.
    ToyPartButton* start = Btn(PartOriginal::HuggyWuggy);
    // The colour is set by hand instead of through Open, which would restore the last owned head,
    // Sonic at 5, and spoil the starting price of 10.
    toyTemplate->_currentType = PortableType::BlueToy;
    toyTemplate->OnPartSnapped(start->transform(), true, true);
    // Lets whatever the first snap started run out before the tap is measured.
    Seconds(1.0f);
    ASSERT_EQ(PriceText(), "10");
    // Set again because reaching 10 may have recoloured the text. Body and leg taps must then
    // leave exactly this colour, which shows that they do not touch the price at all.
    toyTemplate->_priceText->SetColor(kCostColour);

    Tap(CentreOf(*Btn(c.tapped, c.type)));
    EXPECT_EQ(PriceText(), c.price);
    const std::vector<Text*> labels = DifferenceLabels();
    if (c.label) {
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->text, c.label);
        EXPECT_EQ(labels[0]->color, c.labelColour);
    } else {
        EXPECT_TRUE(labels.empty());
    }
    EXPECT_EQ(toyTemplate->_priceText->color, c.priceColour);
    // Sampled partway through the pulse, while the holder is visibly enlarged; at the end its
    // scale is 1 again and would prove nothing.
    Seconds(0.15f);
    const float grown = toyTemplate->_costHolder->localScale().x;
    if (c.pulses) {
        EXPECT_GT(grown, 1.02f);
    } else {
        EXPECT_FLOAT_EQ(grown, 1.0f);
    }
    Seconds(0.8f);
    // The pulse went there and back; the label drifted off and is gone.
    EXPECT_FLOAT_EQ(toyTemplate->_costHolder->localScale().x, 1.0f);
    // Destroyed objects can linger until the flush, so counting labels before it could still find
    // the old one.
    scene.FlushDestroyed();
    EXPECT_TRUE(DifferenceLabels().empty());
}

// From 10, Pikachu's head gives 15 - 10 = "+5" and a pulse, and Sonic's gives 5 - 10 = "-5"
// without one. The body and leg cases use characters with different prices on purpose, to show
// that only heads set the price; their empty label colour is never compared.
INSTANTIATE_TEST_SUITE_P(
    Heads, ToyTemplatePrice,
    ::testing::Values(PriceCase{"DearerHead", PartOriginal::Pikachu, PartType::Head, "+5", kPositive, kRisen, "15", true},
                      PriceCase{"CheaperHead", PartOriginal::Sonic, PartType::Head, "-5", kNegative, Color::White(), "5", false},
                      PriceCase{"BodyKeepsPrice", PartOriginal::Pikachu, PartType::Body, nullptr, {}, kCostColour, "10", false},
                      PriceCase{"LegsKeepPrice", PartOriginal::Sonic, PartType::Legs, nullptr, {}, kCostColour, "10", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToyTemplateTest, DifferenceLabelDriftsFromWhereThePrefabSits) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true}};
    Build(o);
    Open(PortableType::BlueToy);
    // Opening restored Pikachu at 15, so this tap is needed to make the next one a change. It
    // drops a label of its own, which the wait and flush remove so that just one is left to
    // follow.
    Tap(CentreOf(*Btn(PartOriginal::HuggyWuggy)));
    Seconds(1.0f);
    scene.FlushDestroyed();
    Tap(CentreOf(*Btn(PartOriginal::Pikachu)));
    const std::vector<Text*> labels = DifferenceLabels();
    ASSERT_EQ(labels.size(), 1u);
    const Ref<Text> label(labels[0]);
    const glm::vec3 from = toyTemplate->_priceDifferencePrefab->transform().localPosition();
    // Late in the drift but before its end: the label must still exist here and be gone a tenth of
    // a second later. The tolerances allow for its not having fully arrived.
    Seconds(0.75f);
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->transform().localPosition().x, from.x - 40.0f, 1.0f);
    EXPECT_NEAR(label->transform().localPosition().y, from.y - 85.0f, 2.0f);
    Seconds(0.1f);
    scene.FlushDestroyed();
    EXPECT_FALSE(label);
}

// ---- strips ----

// With its view known, a strip never shows empty slots beside its row: a row narrower than the
// view (three buttons: 340 of 500) is shown whole whichever button is chosen; a longer one (six:
// 700) centres the chosen button but stops with its first or last button at the view's edge.
struct StripCase {
    const char* name;
    int buttons;
    int chosen;
    // Expected x of the content; the view's centre then lies over the point at minus this value in
    // the row.
    float contentX;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripView : public ToyTemplateTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripView, ShowsTheRowWithoutEmptySlots) {
    const StripCase& c = GetParam();
    const PartOriginal characters[] = {PartOriginal::HuggyWuggy, PartOriginal::Pikachu, PartOriginal::Sonic,
                                       PartOriginal::Sticth, PartOriginal::Tweety, PartOriginal::Pig};
    RigOptions o;
    o.characters.clear();
    // Prices run 10, 11, 12 and so on, giving each character its own.
    for (int i = 0; i < c.buttons; ++i) o.characters.push_back({characters[i], PortableType::BlueToy, 0, 10 + i, true});
    Build(o);
    SnapScrolling* strip = toyTemplate->_headScrolling.Get();
    // Giving the strip a ScrollRect is what makes its view known. Tests that skip this see the
    // chosen button centred exactly, even at the ends of the row.
    strip->_scrollRect = scene.FindObjectOfType<ScrollRect>();
    ASSERT_TRUE(strip->_scrollRect);
    strip->SnapTo(Btn(characters[c.chosen])->transform(), true);
    EXPECT_FLOAT_EQ(strip->_content->anchoredPosition().x, c.contentX);
}

// Buttons are 100 wide and 120 apart, with centres at 60, 180, 300 up to 660. The short row is
// always centred on its middle button, at -180. In the long row the third button centres at -300,
// while the first would need -60 but stops at -260, where the view's left edge, 260 - 250 = 10,
// meets the button's edge, 60 - 50. The last stops at -460, since 460 + 250 = 660 + 50.
INSTANTIATE_TEST_SUITE_P(Rows, StripView,
                         ::testing::Values(StripCase{"ShortRowFirstChosen", 3, 0, -180.0f},
                                           StripCase{"ShortRowLastChosen", 3, 2, -180.0f},
                                           StripCase{"LongRowFirstStopsAtItsStart", 6, 0, -260.0f},
                                           StripCase{"LongRowMiddleIsCentred", 6, 2, -300.0f},
                                           StripCase{"LongRowLastStopsAtItsEnd", 6, 5, -460.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToyTemplateTest, StripSnapsOnceToAnItemUnlessForcedAndMarksOnlyItsButton) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true}};
    Build(o);
    SnapScrolling* strip = toyTemplate->_headScrolling.Get();
    ASSERT_EQ(strip->_buttons.size(), 2u);
    std::vector<std::pair<Transform*, bool>> snaps;
    // The two flags are folded into one value, so a recorded true means that the snap was both
    // instant and without a popup.
    strip->Snapped.Add([&](Transform& item, bool instant, bool noPopup) { snaps.emplace_back(&item, instant && noPopup); });
    Transform& huggy = Btn(PartOriginal::HuggyWuggy)->transform();
    strip->SnapTo(huggy, false);
    // The item is already current, so an unforced repeat must raise no event; the forced call
    // below must raise one again.
    strip->SnapTo(huggy, false);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_TRUE(snaps[0].second);
    strip->SnapTo(huggy, true);
    EXPECT_EQ(snaps.size(), 2u);
    EXPECT_FLOAT_EQ(strip->_content->anchoredPosition().x, -huggy.localPosition().x);
    EXPECT_TRUE(Btn(PartOriginal::HuggyWuggy)->_outline->enabled());
    EXPECT_FALSE(Btn(PartOriginal::Pikachu)->_outline->enabled());
    // The template followed the strip.
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
}

// ---- stored choices ----

TEST_F(ToyTemplateTest, EachColourComesBackWithItsOwnChoice) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true},
                    {PartOriginal::Bonnie, PortableType::RedToy, 0, 12, true},
                    {PartOriginal::KissiMissi, PortableType::RedToy, 0, 20, true}};
    Build(o);
    Open(PortableType::BlueToy);
    ASSERT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Pikachu});  // last owned
    // Each colour is switched away from its last owned head. If the defaults were tapped instead,
    // coming back would look right even with nothing stored.
    Tap(CentreOf(*Btn(PartOriginal::HuggyWuggy)));
    popup->Close();
    // Time for the popup to finish closing before the next colour is opened.
    Seconds(0.6f);

    Open(PortableType::RedToy);
    ASSERT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::KissiMissi});
    Tap(CentreOf(*Btn(PartOriginal::Bonnie)));
    popup->Close();
    Seconds(0.6f);

    Open(PortableType::BlueToy);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
    EXPECT_EQ(PriceText(), "10");
    popup->Close();
    Seconds(0.6f);
    Open(PortableType::RedToy);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::Bonnie});
    EXPECT_EQ(PriceText(), "12");
    EXPECT_EQ(toyTemplate->StoredChoice(PortableType::BlueToy, PartType::Head), &Btn(PartOriginal::HuggyWuggy)->transform());
    // Only heads were tapped. The body on display followed the head, and that must not count as a
    // stored body choice.
    EXPECT_EQ(toyTemplate->StoredChoice(PortableType::RedToy, PartType::Body), nullptr);
}

// ---- building ----

TEST_F(ToyTemplateTest, BuiltToyIsInactiveSmallerAndCarriesTheShownPriceAndDesign) {
    Build();
    Open(PortableType::BlueToy);
    Toy* toy = toyTemplate->BuildToy();
    ASSERT_NE(toy, nullptr);
    GameObject& root = toy->gameObject();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(root.transform().localScale(), glm::vec3(0.7f));
    EXPECT_EQ(toy->GetPortableType(), PortableType::BlueToy);
    // The shown price, not the parts' costs.
    EXPECT_EQ(toy->GetPrice(), 10);
    std::vector<ToyPart*> parts;
    // Inactive objects have to be included, because the built root is itself switched off.
    root.GetComponentsInChildren<ToyPart>(parts, true);
    ASSERT_FALSE(parts.empty());
    std::set<PartOriginal> on;
    for (ToyPart* p : parts)
        if (p->gameObject().activeSelf()) on.insert(p->_partOriginal);
    EXPECT_EQ(on, std::set<PartOriginal>{PartOriginal::HuggyWuggy});
    // Holder copies are the toy's head, body and legs, all on layer 1 with the root.
    ASSERT_TRUE(toy->_head && toy->_body && toy->_legs);
    EXPECT_EQ(toy->_head->transform().parent(), &root.transform());
    // The head must be a copy; handing over the preview's own holder would empty the screen when
    // the toy leaves.
    EXPECT_NE(toy->_head.Get(), toyTemplate->_headsHolder.Get());
    // An explicit stack walks the whole hierarchy, inactive children included, and a failure names
    // the path of the object on the wrong layer.
    std::vector<Transform*> pending{&root.transform()};
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        EXPECT_EQ(t->gameObject().layer, 1) << t->gameObject().Path();
        for (Transform* c : t->children()) pending.push_back(c);
    }
}

TEST_F(ToyTemplateTest, BuiltToyAndEveryCopyOfItCarryOnlyTheShownParts) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true},
                    {PartOriginal::Bonnie, PortableType::RedToy, 0, 12, true}};
    Build(o);
    Open(PortableType::BlueToy);
    // A multiset, because head, body and legs share one character: Pikachu has to count three
    // times, where a set would keep a single entry.
    std::multiset<PartOriginal> shown;
    int inPreview = 0;
    for (const auto* list : {&toyTemplate->_heads, &toyTemplate->_bodies, &toyTemplate->_legs})
        for (const Ref<ToyPart>& p : *list) {
            ++inPreview;
            if (p->gameObject().activeSelf()) shown.insert(p->_partOriginal);
        }
    ASSERT_EQ(shown.size(), 3u) << "a head, a body and legs on display";
    // The preview must also hold hidden parts, otherwise there would be nothing for the built toy
    // to leave out.
    ASSERT_GT(inPreview, 3);

    auto partsOf = [](GameObject& root) {
        std::vector<ToyPart*> parts;
        // Hidden parts are collected too, so one that was merely switched off in the toy still
        // shows up as a mismatch.
        root.GetComponentsInChildren<ToyPart>(parts, true);
        std::multiset<PartOriginal> out;
        for (ToyPart* p : parts) out.insert(p->_partOriginal);
        return out;
    };
    Toy* toy = toyTemplate->BuildToy();
    ASSERT_NE(toy, nullptr);
    // A conveyor may copy the design in the very frame it is built.
    GameObject& sameFrame = scene.Instantiate(toy->gameObject());
    EXPECT_EQ(partsOf(toy->gameObject()), shown);
    EXPECT_EQ(partsOf(sameFrame), shown);
    Seconds(0.1f);
    EXPECT_EQ(partsOf(toy->gameObject()), shown);
    EXPECT_EQ(partsOf(scene.Instantiate(toy->gameObject())), shown);
    // The preview itself keeps every part.
    int stillInPreview = 0;
    for (const auto* list : {&toyTemplate->_heads, &toyTemplate->_bodies, &toyTemplate->_legs})
        for (const Ref<ToyPart>& p : *list) stillInPreview += p ? 1 : 0;
    // A reference to a destroyed part tests false, so an equal count means that building took
    // nothing from the preview.
    EXPECT_EQ(stillInPreview, inPreview);
}

TEST_F(ToyTemplateTest, ToyBuiltWhilePartsGrowInCarriesFullSizeParts) {
    RigOptions o;
    o.characters = {{PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
                    {PartOriginal::Pikachu, PortableType::BlueToy, 0, 15, true}};
    Build(o);
    Open(PortableType::BlueToy);
    Tap(CentreOf(*Btn(PartOriginal::HuggyWuggy)));  // shown animated, growing from nothing
    // Guards the premise: if the head were already full size, the test would pass without checking
    // anything.
    ASSERT_LT(PartOf(PartOriginal::HuggyWuggy, PartType::Head)->transform().localScale().x, 0.99f);
    Toy* toy = toyTemplate->BuildToy();
    ASSERT_NE(toy, nullptr);
    std::vector<ToyPart*> parts;
    toy->gameObject().GetComponentsInChildren<ToyPart>(parts, true);
    for (ToyPart* p : parts)
        if (p->gameObject().activeSelf()) {
            // No time has passed since the tap, so the full scale has to be set on the copies and
            // cannot come from the growth finishing.
            EXPECT_EQ(p->transform().localScale(), glm::vec3(1.0f)) << p->gameObject().Path();
        }
}

TEST_F(ToyTemplateTest, MissingToyTemplateBuildsNothingAndSaysSoOnce) {
    Build();
    toyTemplate->_emptyToyPrefab = nullptr;
    EXPECT_EQ(toyTemplate->BuildToy(), nullptr);
    EXPECT_EQ(toyTemplate->BuildToy(), nullptr);
    // Two failed builds but one warning: repeated attempts must not flood the log. Matching on a
    // fragment keeps unrelated warnings out of the count.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("no toy built") != std::string::npos; }),
              1);
}

TEST_F(ToyTemplateTest, DefaultToyShowsOnlyThePlaceholderAfterItsDelay) {
    Build();
    Open(PortableType::BlueToy);
    ASSERT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
    // The routine runs on the popup and advances with the scene. Sampling at 0.15 and 0.25 seconds
    // brackets its delay: the old toy is still shown at the first, the placeholder alone at the
    // second.
    popup->StartRoutine(toyTemplate->ShowDefaultToy());
    Seconds(0.15f);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::HuggyWuggy});
    Seconds(0.1f);
    EXPECT_EQ(ShownCharacters(), std::set<PartOriginal>{PartOriginal::TestToy});
    for (PartType t : {PartType::Head, PartType::Body, PartType::Legs})
        EXPECT_TRUE(PartOf(PartOriginal::TestToy, t)->gameObject().activeSelf());
}

TEST_F(ToyTemplateTest, PartThatMayNotShowStaysHidden) {
    Build();
    // Set before opening, so the restore itself meets the refusal. It applies to this one part,
    // and the head of the same character still appears.
    PartOf(PartOriginal::HuggyWuggy, PartType::Body)->_canShow = false;
    Open(PortableType::BlueToy);
    EXPECT_TRUE(PartOf(PartOriginal::HuggyWuggy, PartType::Head)->gameObject().activeSelf());
    EXPECT_FALSE(PartOf(PartOriginal::HuggyWuggy, PartType::Body)->gameObject().activeSelf());
}

}  // namespace
}  // namespace ts::test
