// The link allow-list as a table: web and store links pass; other schemes, shell
// metacharacters, spaces, control characters and empty links are refused with a reason.
#include "engine/device/url_policy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Two tables drive isOpenableUrl: links that must pass, and links that must fail with a given
// piece of the reason. Some refused links break more than one rule, so they also pin the order of
// the checks. The intent link, for example, must be refused for its semicolon although its scheme
// is not allowed either. Changing that order in the policy therefore fails cases here even if the
// same links stay refused.
TEST(UrlPolicy, WebAndStoreLinksAreAllowed) {
    for (const char* url : {
             "http://promo.example.com/zizadidurizavu/ms_android_icon2.xml",
             "https://play.example.com/store/apps/details?id=com.example.shipyard",
             "https://amazon.example.com/gp/mas/dl/android?p=com.example.shipyard&showAll=1",
             "HTTPS://Example.com",
             "http://127.0.0.1:8080/privacy-policy.html#top",
             "https://example.com/a%20b?q=%E2%9C%93",
             "market://details?id=com.example.game",
             "itms-apps://itunes.example.com/app/id123456789",
         }) {
        // Fresh for each link, so a failure message cannot show the reason left by an earlier one.
        std::string reason;
        EXPECT_TRUE(isOpenableUrl(url, reason)) << url << ": " << reason;
    }
}

TEST(UrlPolicy, EverythingElseIsRefusedWithAReason) {
    struct Case {
        // A std::string because one case holds a NUL in the middle, where a plain C string would
        // end.
        std::string url;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty URL"},
        {"file:///etc/passwd", "scheme \"file\" is not allowed"},
        {"javascript:alert(1)", "URL contains the character '('"},
        {"javascript:void0", "scheme \"javascript\" is not allowed"},
        {"data:text/html,hi", "scheme \"data\" is not allowed"},
        {"intent://scan/#Intent;scheme=zxing;end", "URL contains the character ';'"},
        {"http://x;rm -rf", "URL contains the character ';'"},
        {"http://x/$(reboot)", "URL contains the character '$'"},
        {"http://x/`id`", "URL contains the character '`'"},
        {"http://x/a|b", "URL contains the character '|'"},
        {"http://x/\"quoted\"", "URL contains the character '\"'"},
        {"http://x/ a", "URL contains a space"},
        {"http://x/\na", "URL contains the byte 0x0a"},
        {"http://x/\ta", "URL contains the byte 0x09"},
        {std::string("http://x/\0a", 11), "URL contains the byte 0x00"},
        {"https://x/\xc3\xa9", "URL contains the byte 0xc3"},
        {"http:/x", "no host after http://"},
        {"https://", "no host after https://"},
        {"https:///path", "no host after https://"},
        {"market:", "nothing after market:"},
        {"example.com/page", "URL has no scheme"},
        {":nothing", "URL has no scheme"},
        {"https://x/" + std::string(kMaxUrlLength, 'a'), "URL longer than 2048 characters"},
    };
    for (const Case& k : cases) {
        // Names the failing case in the output; the cut at 40 keeps the over-long URL from
        // flooding it.
        SCOPED_TRACE(k.url.substr(0, 40));
        std::string reason;
        EXPECT_FALSE(isOpenableUrl(k.url, reason));
        // A substring match, so the table need not repeat the list of allowed schemes that ends
        // some reasons.
        EXPECT_THAT(reason, ::testing::HasSubstr(k.reason));
    }
}

}  // namespace
}  // namespace engine
