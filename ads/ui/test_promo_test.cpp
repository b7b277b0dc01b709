// The cross-promotion test buttons against a local promotion host: nothing before the
// feed, the next game of the rotation after a request, and no panel at all.
#include "ads/ui/test_promo.h"

#include <gtest/gtest.h>

#include "ads/promo/promo_test_fixture.h"

namespace ads::testing {
namespace {

constexpr const char* kFeed = "/zizadidurizavu/ms_android_interstitial.xml";

class TestPromoButtons : public PromoTest {
protected:
    TestPromo& buttons() { return *world.CreateObject("Buttons").AddComponent<TestPromo>(); }
};

TEST_F(TestPromoButtons, ShowBeforeTheFeedDoesNothingThenRequestShowsTheNextGame) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    host.hold(kFeed);
    CrossPromo& promo = makeCrossPromo();
    TestPromo& b = buttons();
    frames(3);
    b.btnMorvaShowAds();
    EXPECT_FALSE(shown(promo));
    EXPECT_TRUE(log.lines().empty());

    host.release(kFeed);
    ASSERT_TRUE(settle());
    b.btnMorvaRequestAds();
    ASSERT_TRUE(settle());
    b.btnMorvaShowAds();
    EXPECT_TRUE(shown(promo));
    EXPECT_EQ(promo.txtTitle->text, "Game 2") << "the panel's own first fetch picked game 1";
    EXPECT_EQ(host.hits(kFeed), 2);
}

TEST_F(TestPromoButtons, WithoutAPanelTheButtonsDoNothing) {
    TestPromo& b = buttons();
    frames(1);
    b.btnMorvaRequestAds();
    b.btnMorvaShowAds();
    frames(2);
    EXPECT_EQ(host.hits(kFeed), 0);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace ads::testing
