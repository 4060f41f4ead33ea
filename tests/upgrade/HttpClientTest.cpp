// The update checker's HTTP client against a local test server.
#include "tests/platform/RunEvents.h"
#include "tests/upgrade/TestHttpServer.h"
#include "upgrade/HttpClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>

namespace {

class HttpClientTest : public testing::Test {
protected:
    // Starts the request and runs the event loop until OnDone fires, for at most 20 seconds; if
    // the wait fails, the expectation fails and a default HttpResult comes back.
    HttpResult fetch(HttpRequest request)
    {
        bool done = false;
        HttpResult result;
        client.OnDone = [&](const HttpResult& r) {
            result = r;
            done = true;
        };
        // Reset for each fetch, so the count covers only this request's progress reports.
        progress = 0;
        client.OnProgress = [this](int64_t, int64_t) { ++progress; };
        EXPECT_TRUE(client.Start(request));
        EXPECT_TRUE(runEventsUntil([&] { return done; }, 20000));
        return result;
    }
    // Builds a request with every other field at its default, so maxBytes and the timeout are the
    // client's defaults.
    HttpRequest to(const std::string& path)
    {
        HttpRequest request;
        request.url = server.url(path);
        return request;
    }

    TestHttpServer server;
    THttpClient client;
    int progress = 0;
};

TEST_F(HttpClientTest, AWholeBodyIsASuccess)
{
    // No declared length is given, so the server sends Content-Length equal to this body's own
    // size.
    server.answers["/info"] = {200, "#date=12/13/2002\r\n"};
    const HttpResult result = fetch(to("/info"));
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "#date=12/13/2002\r\n");
    EXPECT_GE(progress, 1);
    ASSERT_EQ(server.requests.size(), 1u);
    // The server keeps each request head as received, so this checks the header the client
    // actually sent.
    EXPECT_TRUE(server.requests[0].contains("Accept: */*"));
}

TEST_F(HttpClientTest, FailuresByStatusLengthAndSize)
{
    // Content-Length says 100 but only 10 bytes come before the server closes, so the body is
    // shorter than promised.
    server.answers["/short"] = {200, "0123456789", 100};
    // The tooLarge expectation below means the default maxBytes is under this 100 KiB body.
    server.answers["/big"] = {200, QByteArray(100 * 1024, 'x')};
    struct Case {
        std::string path;
        int status;
        bool tooLarge;
    };
    // A 404 fails by status, a 200 with a short body fails by length, and an oversized 200 fails
    // with tooLarge set.
    for (const Case& c : {Case{"/missing", 404, false}, Case{"/short", 200, false}, Case{"/big", 200, true}}) {
        const HttpResult result = fetch(to(c.path));
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_FALSE(result.success) << c.path;
        EXPECT_EQ(result.tooLarge, c.tooLarge) << c.path;
    }
}

TEST_F(HttpClientTest, ABodyOfExactlyTheLimitArrivesOneByteMoreIsRefused)
{
    // Taken from a default-constructed request, so the test follows the default limit wherever it
    // is set.
    const int64_t limit = HttpRequest{}.maxBytes;
    // A body of exactly limit bytes arrives whole and limit + 1 is refused, so only a size above
    // maxBytes is too large.
    for (const auto& [size, arrives] : {std::pair{limit, true}, {limit + 1, false}}) {
        server.answers["/body"] = {200, QByteArray(size, 'x')};
        const HttpResult result = fetch(to("/body"));
        EXPECT_EQ(result.success, arrives) << size;
        EXPECT_EQ(result.tooLarge, !arrives) << size;
        if (arrives) {
            EXPECT_EQ(static_cast<int64_t>(result.body.size()), limit);
        }
    }
}

TEST_F(HttpClientTest, NobodyAnsweringIsStatusMinusOne)
{
    HttpRequest request;
    // closedPort returns a port that was just released, so the connection is refused and no HTTP
    // status ever arrives.
    request.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/info";
    const HttpResult result = fetch(request);
    EXPECT_EQ(result.status, -1);
    // Even with no answer, host is filled from the URL, without the scheme or port.
    EXPECT_EQ(result.host, "127.0.0.1");
    EXPECT_FALSE(result.success);
}

TEST_F(HttpClientTest, CredentialsAnswerAPasswordRequest)
{
    // The server wants a Basic Authorization header carrying base64 of "user:pass"; without it, it
    // answers 401 with a WWW-Authenticate header.
    server.answers["/secret"] = {200, "the goods", -1, false, "user:pass"};
    // Without credentials, the 401 comes back as the status rather than as -1.
    EXPECT_EQ(fetch(to("/secret")).status, 401);
    HttpRequest request = to("/secret");
    request.username = "user";
    request.password = "pass";
    const HttpResult result = fetch(request);
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.success);
}

TEST_F(HttpClientTest, AStalledServerTimesOut)
{
    // The server sends 10 of the 100 declared bytes and then keeps the connection open, so only
    // the client's timeout can end the request.
    server.answers["/stall"] = {200, "0123456789", 100, true};
    HttpRequest request = to("/stall");
    request.timeoutMs = 300;
    const HttpResult result = fetch(request);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.success);
}

TEST_F(HttpClientTest, BodiesCanGoToAFileAndASecondStartWaits)
{
    // The folder and the file written into it are removed when the test ends.
    QTemporaryDir folder;
    server.answers["/file"] = {200, "file bytes"};
    HttpRequest request = to("/file");
    request.outputFile = folder.filePath("out.uTMP").toStdString();
    bool done = false;
    // Set directly instead of going through fetch, because fetch waits for completion before a
    // second Start could be tried.
    client.OnDone = [&](const HttpResult&) { done = true; };
    ASSERT_TRUE(client.Start(request));
    // A Start while a request is running returns false and leaves the first request going.
    EXPECT_FALSE(client.Start(request)) << "one request at a time";
    ASSERT_TRUE(runEventsUntil([&] { return done; }, 20000));
    // Read only after OnDone, when the whole body has been written to outputFile.
    std::ifstream file(request.outputFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "file bytes");
}

} // namespace
