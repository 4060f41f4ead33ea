#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the terminal) ask the program to close
// the way its windows close, so the settings are written and nothing is lost. A second of these
// signals while closing ends the program at once, even when closing hangs.
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace platform {

class CloseSignals {
public:
    // Call first in main(), before any thread starts: threads started from then on leave these
    // signals to the thread that makes the CloseSignals, which then takes every one of them.
    static void keepForOneThread();

    // `close` runs on the event loop after the first signal. One object at a time.
    explicit CloseSignals(std::function<void()> close);
    // Puts back what the signals did before.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

private:
    void signalArrived();

    std::function<void()> close_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace platform
