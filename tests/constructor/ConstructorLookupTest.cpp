// The lookup part buttons share when they wake: it must answer as a fresh search of the scene
// would, even when the scene changes in the same frame as the burst of wakes.
#include <set>

#include "ConstructorRig.h"
#include "constructor/ConstructorLookup.h"

namespace ts::test {
namespace {

class ConstructorLookupTest : public ConstructorRig {
protected:
    std::set<ToyPart*> Listed(PartOriginal o) {
        std::set<ToyPart*> out;
        for (const Ref<ToyPart>& p : scene.System<ConstructorLookup>().PreviewParts(o)) out.insert(p.Get());
        return out;
    }
    std::set<ToyPart*> PreviewOf(PartOriginal o) const {
        return {PartOf(o, PartType::Head), PartOf(o, PartType::Body), PartOf(o, PartType::Legs)};
    }
};

TEST_F(ConstructorLookupTest, ListsThePreviewPartsOfACharacterAndTheConstructor) {
    Build();
    EXPECT_EQ(Listed(PartOriginal::Pikachu), PreviewOf(PartOriginal::Pikachu));
    EXPECT_EQ(Listed(PartOriginal::HuggyWuggy), PreviewOf(PartOriginal::HuggyWuggy));
    EXPECT_TRUE(Listed(PartOriginal::Yoda).empty());
    EXPECT_EQ(scene.System<ConstructorLookup>().States(), states);
}

TEST_F(ConstructorLookupTest, ChangesInTheSameFrameAreSeenByTheNextQuestion) {
    Build();
    const PartOriginal pikachu = PartOriginal::Pikachu;
    ASSERT_EQ(Listed(pikachu), PreviewOf(pikachu));

    // A toy built from the preview copies its parts under the toy: they are not the preview's.
    toyTemplate->_currentType = PortableType::BlueToy;
    ASSERT_NE(toyTemplate->BuildToy(), nullptr);
    EXPECT_EQ(Listed(pikachu), PreviewOf(pikachu));

    // A part added to the preview is listed at once.
    ToyPart* head = PartOf(pikachu, PartType::Head);
    ToyPart* extra = scene.Instantiate(*head, head->transform().parent());
    std::set<ToyPart*> expected = PreviewOf(pikachu);
    expected.insert(extra);
    EXPECT_EQ(Listed(pikachu), expected);

    // And gone once destroyed.
    scene.Destroy(extra->gameObject());
    scene.Step(kDt);
    EXPECT_EQ(Listed(pikachu), PreviewOf(pikachu));
}

TEST_F(ConstructorLookupTest, ButtonsWokenByTheFirstOpeningEachHoldTheirCharactersPreviewParts) {
    RigOptions o;
    o.buttonsStartInactive = true;
    Build(o);
    Open(PortableType::BlueToy);
    for (PartOriginal c : {PartOriginal::HuggyWuggy, PartOriginal::Pikachu}) {
        ToyPartButton* button = Btn(c);
        ASSERT_NE(button, nullptr);
        std::set<ToyPart*> held;
        for (const Ref<ToyPart>& p : button->_parts) {
            held.insert(p.Get());
            EXPECT_EQ(p->_price, button->_cost);
        }
        EXPECT_EQ(held, PreviewOf(c)) << EnumName(c);
        EXPECT_EQ(button->_constructorStates.Get(), states);
    }
}

}  // namespace
}  // namespace ts::test
