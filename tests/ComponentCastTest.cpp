// Lookups by type remember, per concrete class, whether it converts to the type asked for. The
// answers must stay those of the cast itself: for a class and its subclass (also one that does
// not name itself to the engine), for an interface beside Component, and whichever is asked
// first.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace ts::test {
namespace {

struct IPriceTag {
    virtual ~IPriceTag() = default;
    virtual int Price() const = 0;
};

class Crate : public Component, public IPriceTag {
    TS_COMPONENT(Crate)
public:
    int Price() const override { return 3; }
};

// Names no type of its own: the engine sees it as a Crate, the cast does not.
class GiftCrate : public Crate {
public:
    int Price() const override { return 7; }
};

class Lamp : public Component {
    TS_COMPONENT(Lamp)
};

TEST(ComponentCast, AnswersAsTheCastDoesWhicheverClassIsAskedFirst) {
    Scene scene;
    GameObject& lampOnly = scene.CreateObject("LampOnly");
    lampOnly.AddComponent<Lamp>();
    GameObject& crateOnly = scene.CreateObject("CrateOnly");
    Crate* crate = crateOnly.AddComponent<Crate>();
    GameObject& both = scene.CreateObject("Both");
    Lamp* lamp = both.AddComponent<Lamp>();
    GiftCrate* gift = both.AddComponent<GiftCrate>();

    // A plain crate is asked about first: it is no gift crate, and that must not make the gift
    // crate, which the engine also calls a Crate, answer no.
    EXPECT_EQ(crateOnly.GetComponent<GiftCrate>(), nullptr);
    EXPECT_EQ(both.GetComponent<GiftCrate>(), gift);
    EXPECT_EQ(both.GetComponent<Crate>(), gift);
    EXPECT_EQ(crateOnly.GetComponent<Crate>(), crate);
    EXPECT_EQ(lampOnly.GetComponent<Crate>(), nullptr);
    EXPECT_EQ(both.GetComponent<Lamp>(), lamp);

    // An interface beside Component: the pointer is the interface's, not the component's.
    IPriceTag* tag = both.GetComponent<IPriceTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Price(), 7);
    EXPECT_EQ(tag, static_cast<IPriceTag*>(gift));
    EXPECT_EQ(lampOnly.GetComponent<IPriceTag>(), nullptr);

    std::vector<IPriceTag*> tags;
    scene.ForEachComponent<IPriceTag>([&](IPriceTag& t) { tags.push_back(&t); });
    EXPECT_EQ(tags, (std::vector<IPriceTag*>{static_cast<IPriceTag*>(crate), static_cast<IPriceTag*>(gift)}));
    EXPECT_EQ(scene.FindObjectsOfType<GiftCrate>(), std::vector<GiftCrate*>{gift});
    EXPECT_EQ(scene.FindObjectsOfType<Lamp>().size(), 2u);
}

}  // namespace
}  // namespace ts::test
