/*
 * Carries out one GET at a time for THttpClient on a QThread of its own. Start and Abort run on
 * the caller's thread and only queue calls into Worker. Worker owns the network manager, the reply
 * and the output file on the worker thread, and the reply's signals drive read and finish there.
 * Progress, the final HttpResult and the clearing of busy_ are all queued back to the client's
 * thread. busy_ is set by Start and cleared only when the queued result is delivered, so Start
 * refuses a new request until then.
 */
#include "HttpClient.h"

#include <QAuthenticator>
#include <QFile>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

#include <atomic>

// Runs on the worker thread: the network manager and the reply live there.
class THttpClient::Worker : public QObject {
public:
    explicit Worker(THttpClient& client) : client_(client) {}

    void run(const HttpRequest& request)
    {
        // The manager is made on the first run, which executes on the worker thread, so the
        // manager and its replies belong to that thread. Later requests reuse it.
        if (!manager_) {
            manager_ = std::make_unique<QNetworkAccessManager>();
            QObject::connect(manager_.get(), &QNetworkAccessManager::authenticationRequired, manager_.get(),
                             [this](QNetworkReply*, QAuthenticator* authenticator) {
                                 // The credentials are offered once; a refusal then ends as 401.
                                 if (triedCredentials_ || (request_.username.empty() && request_.password.empty()))
                                     return;
                                 // The lambda reads request_ and triedCredentials_, both of which
                                 // run resets for each request, so each request offers its
                                 // credentials at most once.
                                 triedCredentials_ = true;
                                 authenticator->setUser(QString::fromStdString(request_.username));
                                 authenticator->setPassword(QString::fromStdString(request_.password));
                             });
        }
        request_ = request;
        triedCredentials_ = false;
        result_ = HttpResult{};
        const QUrl url(QString::fromStdString(request.url));
        result_.host = url.host().toStdString();
        QNetworkRequest get(url);
        get.setRawHeader("Accept", "*/*");
        get.setHeader(QNetworkRequest::UserAgentHeader, "Ferrowind update checker");
        for (const std::string& line : request.headers) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                get.setRawHeader(QByteArray::fromStdString(line.substr(0, colon)),
                                 QByteArray::fromStdString(line.substr(colon + 1)).trimmed());
        }
        // startRange 100 with endRange 0 sends "bytes=100-", and with endRange 199 it sends
        // "bytes=100-199". When both are 0, no Range header is sent.
        if (request.startRange != 0 || request.endRange != 0)
            get.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(qint64(request.startRange)) + "-" +
                                          (request.endRange ? QByteArray::number(qint64(request.endRange)) : QByteArray()));
        get.setTransferTimeout(request.timeoutMs);
        get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The loopback address never goes through a proxy.
        if (url.host() == "127.0.0.1" || url.host() == "localhost")
            manager_->setProxy(QNetworkProxy::NoProxy);
        else
            manager_->setProxy(QNetworkProxy::DefaultProxy);
        file_.reset();
        if (!request.outputFile.empty()) {
            file_ = std::make_unique<QFile>(QString::fromStdString(request.outputFile));
            // If the file cannot be opened, file_ is cleared but outputFile stays set. read then
            // keeps the body neither on disk nor in memory, and finish reports failure.
            if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate))
                file_.reset();
        }
        reply_ = manager_->get(get);
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { read(); });
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { finish(); });
    }

    void abort()
    {
        if (reply_)
            reply_->abort();
    }

private:
    void read()
    {
        char block[4096];
        for (;;) {
            const qint64 n = reply_->read(block, sizeof block);
            if (n <= 0)
                break;
            // The block that would pass the limit is neither counted nor stored. With maxBytes
            // 65536 and 63488 already received, a 4096-byte block makes 67584, so the transfer is
            // aborted with tooLarge set.
            if (result_.received + n > request_.maxBytes) {
                result_.tooLarge = true;
                reply_->abort();
                return;
            }
            result_.received += n;
            if (file_)
                file_->write(block, n);
            else if (request_.outputFile.empty())
                result_.body.insert(result_.body.end(), block, block + n);
            const int64_t received = result_.received;
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            const int64_t total = length.isValid() ? length.toLongLong() : -1;
            QMetaObject::invokeMethod(&client_, [client = &client_, received, total] {
                if (client->OnProgress)
                    client->OnProgress(received, total);
            });
        }
    }

    void finish()
    {
        // Data still buffered at the end is read first, so received is final before the length
        // check.
        if (reply_->isOpen())
            read();
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result_.status = status.isValid() ? status.toInt() : -1;
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        result_.contentLength = length.isValid() ? length.toLongLong() : -1;
        // A transfer timeout and an abort both end as OperationCanceledError. tooLarge and
        // abortRequested rule out the limit and Abort, so only a stall counts as a timeout.
        result_.timedOut = reply_->error() == QNetworkReply::OperationCanceledError && !result_.tooLarge && !aborted();
        // A whole body of an answer that is not an error: its full length, or the end of a 200
        // without one. An error page with its length is no success.
        const bool answered = result_.status == 200 || result_.status == 206;
        // With Content-Length 1000, success needs exactly 1000 bytes received. Without that
        // header, any 200 or 206 that ended with no error counts.
        result_.success = answered && !result_.tooLarge && !result_.timedOut && reply_->error() == QNetworkReply::NoError &&
                          (result_.contentLength < 0 || result_.received == result_.contentLength);
        if (file_) {
            if (!file_->flush())
                result_.success = false;
            file_->close();
        } else if (!request_.outputFile.empty()) {
            result_.success = false; // the file could not be made
        }
        reply_->deleteLater();
        reply_ = nullptr;
        // The result is moved into the queued lambda, so the client thread reads its own object
        // rather than the member that the next run resets.
        HttpResult result = std::move(result_);
        QMetaObject::invokeMethod(&client_, [client = &client_, result = std::move(result)] {
            client->busy_ = false;
            if (client->OnDone)
                client->OnDone(result);
        });
    }

    bool aborted() const { return abortRequested.load(); }

public:
    // Written on the client's thread and read on the worker thread, so it is atomic. Start clears
    // it, and Abort sets it before queuing the abort.
    std::atomic<bool> abortRequested{false};

private:
    THttpClient& client_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<QFile> file_;
    HttpRequest request_;
    HttpResult result_;
    bool triedCredentials_ = false;
};

THttpClient::THttpClient() : thread_(std::make_unique<QThread>()), worker_(new Worker(*this))
{
    // The worker is moved to the thread before the thread starts, so calls queued with
    // invokeMethod run there. The thread's finished signal deletes the worker, so worker_ is not
    // owned here.
    worker_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

THttpClient::~THttpClient()
{
    // Abort ends a running reply first. quit then stops the worker's event loop, and wait blocks
    // until the thread has stopped.
    Abort();
    thread_->quit();
    thread_->wait();
}

bool THttpClient::Start(const HttpRequest& request)
{
    if (busy_)
        return false;
    busy_ = true;
    worker_->abortRequested = false;
    QMetaObject::invokeMethod(worker_, [worker = worker_, request] { worker->run(request); });
    return true;
}

void THttpClient::Abort()
{
    // Does nothing when idle. Otherwise the flag is set before the queued abort, so finish on the
    // worker thread sees it and reports no timeout.
    if (!busy_)
        return;
    worker_->abortRequested = true;
    QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->abort(); });
}
