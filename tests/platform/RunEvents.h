#pragma once
// The desktop tests wait on events, not on the clock: the event loop runs until what they wait
// for has happened, with a time limit only as a guard.
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds or the time is up; returns `done()`.
inline bool runEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}
