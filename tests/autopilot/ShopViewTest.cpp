// What the autopilot reads off the customers' bubbles. The view looks at the crowd once a frame;
// its counts must be what a fresh look at every customer gives, frame after frame, while the
// bubbles change under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include <string_view>

#include "ShopRun.h"
#include "customers/Customer.h"
#include "customers/CustomerIndicators.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"
#include "shopfloor/ContainerZone.h"

namespace ts::test {
namespace {

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Shows(const Ref<Image>& image) { return image && image->isActiveAndEnabled(); }

glm::vec3 PickupOf(const ContainerZone& zone) {
    return zone._pickupPoint ? zone._pickupPoint->position() : zone.transform().position();
}

// A person's look at every customer, for one question at a time.
struct DirectLook {
    const CustomersHandler& handler;

    template <class Pred>
    int Count(Pred pred) const {
        int n = 0;
        for (const Ref<Customer>& ref : handler.Customers())
            if (const Customer* c = ref.Get(); c && c->_customerIndicators && pred(*c, *c->_customerIndicators)) ++n;
        return n;
    }
    int Paying() const {
        return Count([](const Customer&, const CustomerIndicators& b) { return Shows(b._cashOut); });
    }
    int AtDesk(const ContainerZone& desk) const {
        return Count([&](const Customer& c, const CustomerIndicators& b) {
            return Shows(b._cashOut) && Flat(c.transform().position(), PickupOf(desk)) < 0.8f;
        });
    }
    int AtShelf(const ContainerZone& shelf) const {
        const std::string_view kind = EnumInfo<PortableType>::names[static_cast<int>(shelf._portableType)];
        return Count([&](const Customer& c, const CustomerIndicators& b) {
            return Shows(b._currentItemInShopList) && b._currentItemInShopList->sprite == kind &&
                   Flat(c.transform().position(), PickupOf(shelf)) < 0.8f;
        });
    }
    int AtCounter(const GiftBoxesZone& counter, float radius) const {
        const glm::vec3 point = counter.PickUpPoint() ? counter.PickUpPoint()->position() : counter.transform().position();
        return Count([&](const Customer& c, const CustomerIndicators& b) {
            return Shows(b._giftZone) && Flat(c.transform().position(), point) < radius;
        });
    }
};

TEST(ShopView, CountsCustomersByTheirBubblesAsAFreshLookDoesEveryFrame) {
    ShopRun run;
    const ShopView& view = run.bot->view();
    const CustomersHandler* handler = run.scene.FindObjectOfType<CustomersHandler>();
    ASSERT_NE(handler, nullptr);
    const DirectLook look{*handler};
    // Each kind of sighting must have come up, or the comparison proved nothing.
    int framesPaying = 0, framesAtDesk = 0, framesAtShelf = 0, framesAtCounter = 0;
    for (int frame = 0; frame < 150 * 60 && !::testing::Test::HasFailure(); ++frame) {
        run.Frame();
        // Asked twice in a frame, once before and once after the other questions: the answers
        // stay the same within the frame.
        const int paying = view.CustomersWantingToPay();
        ASSERT_EQ(paying, look.Paying()) << "frame " << frame;
        framesPaying += paying > 0;
        bool atDesk = false, atShelf = false, atCounter = false;
        for (const Ref<ContainerZone>& ref : view.desks())
            if (const ContainerZone* desk = ref.Get()) {
                const int n = view.CustomersAtDesk(*desk);
                ASSERT_EQ(n, look.AtDesk(*desk)) << "frame " << frame << ", desk " << desk->gameObject().Path();
                atDesk |= n > 0;
            }
        for (const Ref<ContainerZone>& ref : view.shelves())
            if (const ContainerZone* shelf = ref.Get()) {
                const int n = view.CustomersWaitingAtShelf(*shelf);
                ASSERT_EQ(n, look.AtShelf(*shelf)) << "frame " << frame << ", shelf " << shelf->gameObject().Path();
                atShelf |= n > 0;
            }
        for (const Ref<GiftBoxesZone>& ref : view.giftCounters())
            if (const GiftBoxesZone* counter = ref.Get())
                for (float radius : {0.5f, 1.2f, 3.0f}) {
                    const int n = view.CustomersAtGiftCounter(*counter, radius);
                    ASSERT_EQ(n, look.AtCounter(*counter, radius)) << "frame " << frame << ", radius " << radius;
                    atCounter |= n > 0;
                }
        ASSERT_EQ(view.CustomersWantingToPay(), paying) << "frame " << frame;
        framesAtDesk += atDesk;
        framesAtShelf += atShelf;
        framesAtCounter += atCounter;
    }
    EXPECT_GT(framesPaying, 0);
    EXPECT_GT(framesAtDesk, 0);
    EXPECT_GT(framesAtShelf, 0);
    EXPECT_GT(framesAtCounter, 0);
}

TEST(ShopView, KeepsEachKindsShelvesInTheOrderOfAllShelvesAsZonesAreBought) {
    ShopRun run;
    const ShopView& view = run.bot->view();
    size_t most = 0;
    // Through the first purchases: the lists are sorted again whenever the registry changes.
    for (int second = 0; second < 900 && !::testing::Test::HasFailure(); second += 30) {
        run.Seconds(30);
        size_t listed = 0;
        for (int k = 0; k < static_cast<int>(std::size(EnumInfo<PortableType>::names)); ++k) {
            const auto kind = static_cast<PortableType>(k);
            std::vector<const ContainerZone*> expected, got;
            for (const Ref<ContainerZone>& ref : view.shelves())
                if (ref.Get() && ref->_portableType == kind) expected.push_back(ref.Get());
            for (const Ref<ContainerZone>& ref : view.shelvesOf(kind)) got.push_back(ref.Get());
            EXPECT_EQ(got, expected) << EnumInfo<PortableType>::names[k] << " at " << second + 30 << " s";
            listed += got.size();
        }
        EXPECT_EQ(listed, view.shelves().size());
        most = std::max(most, listed);
    }
    // The shop grew shelves of more than one kind on the way.
    EXPECT_GT(most, 2u);
}

}  // namespace
}  // namespace ts::test
