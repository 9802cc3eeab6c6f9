/*
 * Drives WebRequest against loopback servers and checks which addresses UrlOpener accepts. A
 * request runs on its own worker thread, so a test sends it, polls isDone through waitDone and
 * reads the outcome afterwards. UrlOpener is exercised through its static dry-run switch and its
 * record of the last request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/services/url_opener.h"
#include "engine/services/web_request.h"
#include "tests/engine/services/loopback_server.h"

using engine::UrlOpener;
using engine::WebRequest;

namespace {
// Waits (bounded) for the worker thread to finish.
bool waitDone(const WebRequest& r, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Read once more after the loop, so a request that finishes just as the deadline passes still
    // counts as done.
    return r.isDone();
}
} // namespace

TEST(WebRequestTest, FetchesBodyAndReportsHttpErrors) {
    testsupport::LoopbackServer ok("<html>hello</html>");
    WebRequest good(ok.url("/page"), 5);
    good.send();
    ASSERT_TRUE(waitDone(good));
    EXPECT_FALSE(good.hasError()) << good.error();
    EXPECT_EQ(good.responseCode(), 200);
    EXPECT_EQ(good.text(), "<html>hello</html>");

    testsupport::LoopbackServer missing("gone", 404);
    WebRequest bad(missing.url(), 5);
    bad.send();
    ASSERT_TRUE(waitDone(bad));
    EXPECT_TRUE(bad.hasError());
    EXPECT_TRUE(bad.text().empty());
}

TEST(WebRequestTest, ServerThatNeverAnswersEndsInTimeOut) {
    testsupport::LoopbackServer silent("", 200, true);
    WebRequest r(silent.url(), 0.3);
    const auto start = std::chrono::steady_clock::now();
    r.send();
    ASSERT_TRUE(waitDone(r, 10));
    EXPECT_TRUE(r.hasError());
    // The 5 second bound sits between the request's 0.3 second limit and the 10 seconds waitDone
    // allows, so a late ending fails here even though the wait succeeded.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(WebRequestTest, AbortAndDestructionDoNotHang) {
    testsupport::LoopbackServer silent("", 200, true);
    auto r = std::make_unique<WebRequest>(silent.url(), 0);
    r->send();
    // Lets the request get under way, so the reset below meets it still unanswered.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r.reset(); // aborts and joins
    SUCCEED();
}

TEST(WebRequestTest, RefusesOtherSchemes) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "", "127.0.0.1"}) {
        WebRequest r(url, 1);
        r.send();
        // There is no wait here: a refusal must already be visible when send returns.
        EXPECT_TRUE(r.isDone()) << url;
        EXPECT_TRUE(r.hasError()) << url;
    }
}

TEST(UrlOpenerTest, OpensOnlyWebAddressesAndRecordsInDryRun) {
    UrlOpener::setDryRun(true);
    UrlOpener::clearLastRequest();
    EXPECT_TRUE(UrlOpener::open("https://tidalo.example.org/privacy"));
    EXPECT_EQ(UrlOpener::lastRequest(), "https://tidalo.example.org/privacy");
    EXPECT_TRUE(UrlOpener::open("HTTP://127.0.0.1/x?a=1&b=2"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "http://a b",
                            "https://x\n-y", "market://details?id=x", "http://", ""}) {
        // Cleared before each address, so what lastRequest holds afterwards can only come from
        // this call.
        UrlOpener::clearLastRequest();
        EXPECT_FALSE(UrlOpener::open(bad)) << bad;
        EXPECT_EQ(UrlOpener::lastRequest(), "") << bad;
    }
    UrlOpener::setDryRun(false);
}
