/*
 * Turns a set of options into one JSON value of scene objects and prefabs for the scene loader.
 * SceneJson builds the tree from the leaves up: PartButton makes a button with its children, Strip
 * lines the buttons up, and the terminal takes in the strips. Objects refer to one another by
 * string id, so an id given to an object must match the one written in a field elsewhere. PartId
 * and ButtonId form the ids that depend on a part, and the fixture looks parts and buttons up
 * through the same two functions. Equal options give equal scenes.
 */
#pragma once
// A small constructor screen written as a scene file: a preview with three part holders, the
// terminal popup with its start and exit buttons, three scrolling strips of part buttons, the
// constructor's controller, its tutorial, the offer picker, a player and N conveyors. Written
// as JSON so that every designer field is loaded under its scene-file name. Shared by the
// constructor tests and benchmarks.
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Fields.h"
#include "TestSupport.h"
#include "world/GameTypes.h"

namespace ts::test {

// One toy character on offer: its three parts and three buttons share these values.
struct Character {
    PartOriginal original;
    PortableType colour;
    int cost;          // of each of its parts
    int priceForSale;  // of a toy with its head
    // Written inverted into the button's _isPaid field: there, true means the part still has to be
    // bought.
    bool owned;
};

// The order of characters matters. It sets the place of the buttons in the strips, the order of
// the template's lists and the order in which the offer picker receives the buttons, so "the first
// part too dear" in a test depends on it.
struct RigOptions {
    std::vector<Character> characters = {
        {PartOriginal::HuggyWuggy, PortableType::BlueToy, 0, 10, true},
        {PartOriginal::Pikachu, PortableType::BlueToy, 50, 15, false},
        {PartOriginal::Sonic, PortableType::BlueToy, 200, 25, false},
        {PartOriginal::Bonnie, PortableType::RedToy, 0, 12, true},
        {PartOriginal::KissiMissi, PortableType::RedToy, 80, 20, false},
        {PartOriginal::Tweety, PortableType::YellowToy, 30, 8, false},
    };
    // With the default of 0, a part for sale at any cost above 0 starts out too dear.
    int startMoney = 0;
    int conveyors = 2;
    // False leaves out both the tutorial object and the popup's reference to it.
    bool withTutorial = true;
    // False leaves out the offer picker, and the fixture's handler pointer is then null.
    bool withButtonsHandler = true;
    // Part buttons switched off in the scene file, woken by the first opening.
    bool buttonsStartInactive = false;
};

// Length of one simulated frame. Waits in the fixture are made of such steps: Seconds(0.6f) runs
// 36 of them and Seconds(0.5f) runs 30.
inline constexpr float kDt = 1.0f / 60.0f;
// The colours differ from one another and from the white of a selection, so a colour check also
// tells which field the colour came from.
inline const Color kPositive{0.0f, 1.0f, 0.0f, 1.0f};
inline const Color kNegative{1.0f, 0.0f, 0.0f, 1.0f};
inline const Color kRisen{1.0f, 0.5f, 0.0f, 1.0f};
inline const Color kAffordable{0.2f, 0.9f, 0.2f, 1.0f};
// The cost label's colour in the scene file, which it must return to when the affordable glow
// ends.
inline const Color kCostColour{0.3f, 0.3f, 0.3f, 1.0f};

// The part type comes before the character, as in part-Head-Pikachu. Fixture lookups rebuild the
// id from the enums, so the format may change here but must not be typed out by hand elsewhere.
inline std::string PartId(PartOriginal o, PartType t) { return "part-" + EnumName(t) + "-" + EnumName(o); }
inline std::string ButtonId(PartOriginal o, PartType t) { return "btn-" + EnumName(t) + "-" + EnumName(o); }

struct ConstructorScene {
    RigOptions opts;

    // An interface element: `position` is its anchored position, from its parent's bottom-left.
    static Json Ui(const std::string& id, glm::vec2 position, glm::vec2 size, glm::vec2 pivot, Json components,
                   Json children = Json::array(), bool active = true) {
        // The array was taken by value, so putting the RectTransform in front of the other
        // components leaves the caller's array as it was.
        components.insert(components.begin(), RectTransformJson(size, pivot));
        return SceneObject(id, std::move(components), std::move(children), {position.x, position.y, 0.0f}, active);
    }

    // The index only spreads the parts of a holder along x, 0.1 apart; references to a part go by
    // its id.
    Json Part(PartOriginal o, PartType t, PortableType colour, int index) const {
        Json mesh = SceneObject(PartId(o, t) + "-mesh", {{{"type", "MeshRenderer"}, {"material", {{"color", {0.5, 0.5, 0.5, 1}}}}}});
        return SceneObject(PartId(o, t),
                      {{{"type", "ToyPart"}, {"_partType", EnumName(t)}, {"_portableType", EnumName(colour)},
                        {"_partOriginal", EnumName(o)}}},
                      Json::array({mesh}), {0.1f * static_cast<float>(index), 0.5f, 0.0f});
    }

    // Builds one button with five children: the buy button, the cost label, the advertisement
    // panel, the money group and the object that pulses. The button's fields name these children
    // by ids derived from its own, so they stay unique across characters and part types.
    Json PartButton(const Character& c, PartType t, int index) const {
        const std::string id = ButtonId(c.original, t);
        // The buy button covers x 10 to 90 and y 0 to 25 of the 100 by 100 part button. The middle
        // of the part button, at (50, 50), lies above it, so a tap there reaches the part and a
        // tap at (50, 12.5) reaches the buy button.
        Json buy = Ui(id + "-buy", {10, 0}, {80, 25}, {0, 0}, {{{"type", "Image"}}, {{"type", "ToyBuyButton"}}});
        Json cost = Ui(id + "-cost", {50, 12}, {80, 25}, {0.5f, 0.5f},
                       {{{"type", "Text"}, {"_color", ColorJson(kCostColour)}}});
        // Starts inactive and without autoplay, so a test that finds the panel shown and its
        // animation playing knows that the offer did it.
        Json ads = SceneObject(id + "-ads", {{{"type", "TweenAnimation"}, {"_animationType", "Scale"}, {"_endValue", {1.2, 1.2, 1.2}},
                                         {"_autoPlay", false}}},
                          Json::array(), {}, false);
        // An empty object is enough, because the tests look only at whether it is active: it goes
        // off when the advertisement panel comes on.
        Json money = SceneObject(id + "-money", Json::array());
        // The pulse has an object of its own, so its scale can be checked apart from the scale of
        // the button.
        Json pulse = SceneObject(id + "-pulse", {{{"type", "TweenAnimation"}, {"_animationType", "Scale"},
                                             {"_endValue", {1.1, 1.1, 1.1}}, {"_autoPlay", false}}});
        // Centres are 120 apart and buttons 100 wide, which leaves gaps of 20: index 0 covers x 10
        // to 110 and index 1 covers 130 to 230. The _outline field names the button's own id
        // because the Outline component sits on the same object, while _pointerImage names a
        // single pointer shared by the buttons of the three strips.
        return Ui(id, {60.0f + 120.0f * static_cast<float>(index), 75.0f}, {100, 100}, {0.5f, 0.5f},
                      {{{"type", "Image"}},
                       {{"type", "ToyPartButton"},
                        {"_partType", EnumName(t)},
                        {"_portableType", EnumName(c.colour)},
                        {"_partOriginal", EnumName(c.original)},
                        {"_isPaid", !c.owned},
                        {"_cost", c.cost},
                        {"_priceForSale", c.priceForSale},
                        {"BuyButton", id + "-buy"},
                        {"_costText", id + "-cost"},
                        {"_adsPanel", id + "-ads"},
                        {"_grpCostImage", id + "-money"},
                        {"_pointerImage", "pointer"},
                        {"_ableToBuyAnim", id + "-pulse"},
                        {"_ableToBuyColor", ColorJson(kAffordable)},
                        {"_outline", id}},
                       {{"type", "Outline"}}},
                      {buy, cost, ads, money, pulse}, !opts.buttonsStartInactive);
    }

    // One horizontal strip for a part type: a window 500 wide onto content 2000 wide. Sixteen
    // buttons fit in the content, as index 15 is centred at 1860 and ends at 1910; a longer
    // character list would need wider content.
    Json Strip(PartType t) const {
        const std::string name = EnumName(t);
        Json buttons = Json::array();
        int i = 0;
        for (const Character& c : opts.characters) buttons.push_back(PartButton(c, t, i++));
        // The template refers to these ids as the literals strip-Head, strip-Body and strip-Legs,
        // so this prefix and the enum names have to agree with them.
        Json content = Ui("strip-" + name, {0, 0}, {2000, 150}, {0, 0}, {{{"type", "SnapScrolling"}}}, buttons);
        // Each step of one in the enum's numeric value moves the window down by 200. As a window
        // is 150 high, 50 stays free between two neighbours and a tap in one strip cannot land in
        // the next.
        const float y = 600.0f - 200.0f * static_cast<float>(static_cast<int>(t));
        // Inertia is off, so scrolling adds no glide of its own after a release, and movement is
        // unrestricted, so a short drag shifts the content even at its edge. The Image gives the
        // window a graphic that pointer events can hit between the buttons.
        return Ui("view-" + name, {20, y}, {500, 150}, {0, 0},
                  {{{"type", "Image"}},
                       {{"type", "ScrollRect"},
                        {"_content", "strip-" + name},
                        {"_vertical", false},
                        {"_inertia", false},
                        {"_movementType", "Unrestricted"}}},
                      {content});
    }

    Json SceneJson() const {
        Json objects = Json::array();
        objects.push_back(SceneObject("zones", {{{"type", "ZonesHandler"}}}));
        // The player's inventory field names the player itself, since the Container it needs is on
        // the same object.
        objects.push_back(SceneObject("player", {{{"type", "Container"}, {"_isPlayerContainer", true}, {"_maxItems", 5}},
                                            {{"type", "Player"}, {"_startMoney", opts.startMoney}, {"PlayerInventory", "player"}}}));
        for (int i = 0; i < opts.conveyors; ++i)
            objects.push_back(SceneObject("conveyor-" + std::to_string(i), {{{"type", "ConveyorZone"}, {"_toysType", "BlueToy"}}}));

        // The preview: every part in its holder, placeholder parts included.
        const std::pair<const char*, PartType> holders[] = {
            {"heads", PartType::Head}, {"bodies", PartType::Body}, {"legs", PartType::Legs}};
        // Filled under the holder names, which therefore serve as object ids and as keys for the
        // template's part lists further down.
        Json partLists = Json::object();
        for (const auto& [name, type] : holders) {
            Json parts = Json::array();
            Json ids = Json::array();
            int i = 0;
            for (const Character& c : opts.characters) {
                parts.push_back(Part(c.original, type, c.colour, i++));
                ids.push_back(PartId(c.original, type));
            }
            // The placeholder comes after the characters and has no button. With the six default
            // characters i is 6 here, so each part list has seven entries while each button list
            // has six.
            parts.push_back(Part(PartOriginal::TestToy, type, PortableType::Money, i));
            ids.push_back(PartId(PartOriginal::TestToy, type));
            objects.push_back(SceneObject(name, Json::array(), parts, {0, static_cast<float>(static_cast<int>(type)), 0}));
            partLists[name] = ids;
        }

        // Follows the same character order as the part lists, so entry n of a button list and
        // entry n of the matching part list belong to the same character.
        auto buttonIds = [&](PartType t) {
            Json ids = Json::array();
            for (const Character& c : opts.characters) ids.push_back(ButtonId(c.original, t));
            return ids;
        };

        Json terminalChildren = Json::array();
        // Starts with the sprite that the states object knows as the available one.
        terminalChildren.push_back(Ui("start", {270, 80}, {200, 80}, {0.5f, 0.5f},
                                      {{{"type", "Image"}, {"_sprite", "start-on"}},
                                                    {{"type", "Button"}},
                                                    {{"type", "TweenAnimation"},
                                                     {"_animationType", "Scale"},
                                                     {"_endValue", {1.1, 1.1, 1.1}},
                                                     {"_autoPlay", false}}}));
        terminalChildren.push_back(
            Ui("exit", {500, 900}, {60, 60}, {0.5f, 0.5f}, {{{"type", "Image"}}, {{"type", "Button"}}}));
        // Shares its centre with the start button and is larger by 10 on each side. It is not a
        // raycast target, so taps meant for the start button pass through it.
        terminalChildren.push_back(
            Ui("glow", {270, 80}, {220, 100}, {0.5f, 0.5f}, {{{"type", "Image"}, {"_raycastTarget", false}}}));
        // Can lie over a part button once it has been moved there, so it must not catch taps
        // either.
        terminalChildren.push_back(
            Ui("pointer", {0, 0}, {20, 20}, {0.5f, 0.5f}, {{{"type", "Image"}, {"_raycastTarget", false}}}));
        // The price text is also the parent under which the fixture looks for the floating
        // difference labels.
        terminalChildren.push_back(
            SceneObject("costHolder", Json::array(), {Ui("price", {270, 800}, {100, 40}, {0.5f, 0.5f}, {{{"type", "Text"}}})}));
        for (PartType t : {PartType::Head, PartType::Body, PartType::Legs}) terminalChildren.push_back(Strip(t));
        // Hints start inactive, so one that is found active was switched on by the running code.
        for (const char* hint : {"hint-buy", "hint-drop", "hint-start"})
            terminalChildren.push_back(SceneObject(hint, Json::array(), Json::array(), {}, false));

        // The hide position equals the position the terminal is given below, x 1000, so the screen
        // begins in its hidden place.
        Json terminal = {{"type", "TerminalPopup"},
                         {"_hidePositon", {1000, 0, 0}},
                         {"_startProduction", "start"},
                         {"_exitButton", "exit"},
                         {"_toyTemplate", "template"},
                         {"_constructorStates", "states"}};
        // Without a tutorial the key is left out, as its id would name no object.
        if (opts.withTutorial) terminal["_constructorTutorial"] = "tutorial";
        Json canvas = SceneObject("canvas", {{{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}},
                             {Ui("terminal", {1000, 0}, {540, 960}, {0, 0}, Json::array({terminal}), terminalChildren)});
        objects.push_back(canvas);

        // Refers to the same start button as the popup, so both components act on one widget.
        objects.push_back(SceneObject("states", {{{"type", "ConstructorStates"},
                                             {"_startProduction", "start"},
                                             {"_startButtonAvailible", "start-on"},
                                             {"_startButtonUnavailible", "start-off"},
                                             {"_terminalPopup", "terminal"},
                                             {"_whiteBG", "glow"},
                                             {"ToyTemplate", "template"}}}));
        // Ties the three strips, the holders, the parts and the buttons together by id. The
        // difference label and the empty toy are named here too, but those ids belong to the
        // prefabs list and not to objects in the scene.
        objects.push_back(SceneObject("template", {{{"type", "ToyTemplate"},
                                               {"_priceText", "price"},
                                               {"_priceDifferencePrefab", "diffLabel"},
                                               {"_positiveDiff", ColorJson(kPositive)},
                                               {"_negativeDiff", ColorJson(kNegative)},
                                               {"_costHolder", "costHolder"},
                                               {"_changedCostColor", ColorJson(kRisen)},
                                               {"_headScrolling", "strip-Head"},
                                               {"_bodiesScrolling", "strip-Body"},
                                               {"_legsScrolling", "strip-Legs"},
                                               {"_emptyToyPrefab", "emptyToy"},
                                               {"_headsHolder", "heads"},
                                               {"_bodiesHolder", "bodies"},
                                               {"_legsHolder", "legs"},
                                               {"_heads", partLists["heads"]},
                                               {"_bodies", partLists["bodies"]},
                                               {"_legs", partLists["legs"]},
                                               {"HeadButtons", buttonIds(PartType::Head)},
                                               {"BodyButtons", buttonIds(PartType::Body)},
                                               {"LegButtons", buttonIds(PartType::Legs)}}}));
        if (opts.withTutorial) {
            // The id resolves only if Pikachu is among the characters, so a custom list used with
            // the tutorial should keep that character.
            const std::string pikachu = ButtonId(PartOriginal::Pikachu, PartType::Head);
            objects.push_back(SceneObject("tutorial", {{{"type", "ConstructorTutorial"},
                                                   {"_buyTutorial", "hint-buy"},
                                                   {"_dropTutorial", "hint-drop"},
                                                   {"_startTutorial", "hint-start"},
                                                   {"_constructorStates", "states"},
                                                   {"_terminalPopup", "terminal"},
                                                   {"_pickachuHead", pikachu}}}));
        }
        if (opts.withButtonsHandler) {
            Json all = Json::array();
            // Heads go first, then bodies, then legs. All three parts of a character cost the
            // same, so within a colour the first part too dear in this order is a head, which is
            // where the tests look for the offer.
            for (PartType t : {PartType::Head, PartType::Body, PartType::Legs})
                for (const Json& id : buttonIds(t)) all.push_back(id);
            objects.push_back(SceneObject("offers", {{{"type", "ToyButtonsHandler"}, {"_toyPartButtons", all}}}));
        }

        // Kept apart from the objects: these are templates to copy, so no difference label exists
        // until one is made.
        Json prefabs = Json::array();
        prefabs.push_back(SceneObject("diffLabel", {{{"type", "Text"}}}));
        prefabs.push_back(SceneObject("emptyToy", Json::array()));
        return {{"objects", objects}, {"prefabs", prefabs}};
    }

};

}  // namespace ts::test
