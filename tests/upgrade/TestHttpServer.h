#pragma once
// A small HTTP server for the tests, on 127.0.0.1 only: each path answers with canned bytes.
// It runs on the test's thread, so the test's event loop serves it.
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <string>

class TestHttpServer : public QTcpServer {
public:
    struct Answer {
        Answer(int status = 200, QByteArray body = {}, int declaredLength = -1, bool stall = false,
               QByteArray requiredAuthorization = {})
            : status(status), body(std::move(body)), declaredLength(declaredLength), stall(stall),
              requiredAuthorization(std::move(requiredAuthorization))
        {
        }
        int status;
        QByteArray body;
        int declaredLength;              // -1: the body's own length
        bool stall;                      // send what there is, then stay silent
        QByteArray requiredAuthorization; // "user:password" for Basic authentication, or empty
    };

    TestHttpServer() { listen(QHostAddress::LocalHost, 0); }
    ~TestHttpServer() override
    {
        // The sockets go first: their last signals must not reach members already gone.
        for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
            socket->disconnect();
            delete socket;
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(serverPort()) + path; }

    std::map<std::string, Answer> answers;
    std::vector<QByteArray> requests; // every request's head, as received

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& head = pending_[socket];
            head += socket->readAll();
            if (!head.contains("\r\n\r\n"))
                return;
            requests.push_back(head);
            const QByteArray path = head.split(' ').value(1);
            const auto found = answers.find(path.toStdString());
            Answer answer = found == answers.end() ? Answer{404, "nothing here"} : found->second;
            if (!answer.requiredAuthorization.isEmpty() &&
                !head.contains("Authorization: Basic " + answer.requiredAuthorization.toBase64()))
                answer = Answer{401, "who are you"};
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
            if (answer.status == 401)
                reply += "WWW-Authenticate: Basic realm=\"test\"\r\n";
            reply += "Content-Length: " +
                     QByteArray::number(answer.declaredLength >= 0 ? answer.declaredLength : answer.body.size()) + "\r\n";
            reply += "Connection: close\r\n\r\n" + answer.body;
            head.clear();
            socket->write(reply);
            socket->flush();
            if (answer.stall)
                return;
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            pending_.erase(socket);
            socket->deleteLater();
        });
    }

private:
    std::map<QTcpSocket*, QByteArray> pending_;
};

// A port on 127.0.0.1 that nothing listens on: an unreachable host.
inline int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}
