#pragma once
// One HTTP GET at a time on a worker thread of its own: the body goes to memory or to a file,
// in reads of at most 4096 bytes, and progress and the end are handed back to the thread that
// made the client. A body larger than the limit, or a server that stalls longer than the
// timeout, ends the request.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QThread;

struct HttpRequest {
    std::string url;
    std::string outputFile; // empty: the body stays in memory
    std::string username, password;
    std::vector<std::string> headers; // extra header lines, "Name: value"
    int64_t startRange = 0, endRange = 0; // a range is sent when either is set; end 0: to the end
    int64_t maxBytes = 64 * 1024;
    int timeoutMs = 15000;
};

struct HttpResult {
    int status = -1;            // -1: nothing answered
    bool success = false;       // the whole body arrived (its length, or status 200 without one)
    bool timedOut = false;      // the server stalled
    bool tooLarge = false;      // the body passed the limit
    int64_t contentLength = -1; // -1: not given
    int64_t received = 0;
    std::vector<uint8_t> body; // when kept in memory
    std::string host;
};

class THttpClient : public QObject {
public:
    THttpClient();
    ~THttpClient() override;

    // Starts a request unless one is running; false when one was.
    bool Start(const HttpRequest& request);
    bool Busy() const { return busy_; }
    // Ends the running request; its end is reported as a failure.
    void Abort();

    std::function<void(int64_t received, int64_t total)> OnProgress; // total -1 when unknown
    std::function<void(const HttpResult& result)> OnDone;

private:
    class Worker;
    std::unique_ptr<QThread> thread_;
    Worker* worker_; // lives on thread_
    bool busy_ = false;
};
