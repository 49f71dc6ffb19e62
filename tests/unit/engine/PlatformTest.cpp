// Desktop platform services: which addresses the browser will open, and the offline switch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Browser.h"
#include "engine/platform/Reachability.h"

using namespace engine;

TEST(Platform, BrowserOpensOnlyWebAddresses) {
    for (const char* good :
         {"https://example.com/privacy", "http://example.com", "HTTPS://Example.com/a?b=c#d"})
        EXPECT_TRUE(Browser::IsWebAddress(good)) << good;
    // Besides other schemes, the list has web addresses with no host and ones with a space, a line
    // break or a semicolon, so a correct prefix alone is not enough.
    for (const char* bad :
         {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "example.com",
          "https:///path", "https://exa mple.com", "https://example.com\n--x", "-https://example.com",
          "https://example.com;rm -rf ~"})
        EXPECT_FALSE(Browser::IsWebAddress(bad)) << bad;
    // Refused before anything is started.
    EXPECT_FALSE(CreateDesktopBrowser()->Open("file:///etc/passwd"));
}

TEST(Platform, DesktopIsOnlineUnlessToldOtherwise) {
    auto reach = CreateDesktopReachability();
    // Cleared first, or a value set in the shell would decide the result. The same object is used
    // throughout, so the variable is read at each query.
    unsetenv("TESSLY_OFFLINE");
    EXPECT_TRUE(reach->IsOnline());
    setenv("TESSLY_OFFLINE", "1", 1);
    EXPECT_EQ(reach->Status(), NetworkReachability::NotReachable);
    // The value counts, not its presence: "0" means online.
    setenv("TESSLY_OFFLINE", "0", 1);
    EXPECT_TRUE(reach->IsOnline());
    unsetenv("TESSLY_OFFLINE");
}
