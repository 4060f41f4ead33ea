#include "CloseSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int closingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Shared with the signal handler, which may only touch lock-free atomics and call
// async-signal-safe functions. The pipe wakes the event loop: a byte per signal.
int wakeRead = -1;
std::atomic<int> wakeWrite{-1};
std::atomic<bool> closing{false};
struct sigaction previousActions[std::size(closingSignals)];

void onClosingSignal(int number)
{
    if (closing.exchange(true)) {
        // A second signal: die of it now, as without this handler. It is blocked while its
        // handler runs, so it ends the program the moment the handler returns.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite.load(), &byte, 1);
    errno = savedErrno;
}

sigset_t closingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : closingSignals)
        sigaddset(&set, number);
    return set;
}

} // namespace

void CloseSignals::keepForOneThread()
{
    const sigset_t set = closingSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CloseSignals::CloseSignals(std::function<void()> close) : close_(std::move(close))
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the pipe for the close signals");
    wakeRead = fds[0];
    wakeWrite = fds[1];
    closing = false;
    notifier_ = std::make_unique<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { signalArrived(); });

    struct sigaction action {};
    action.sa_handler = onClosingSignal;
    action.sa_flags = SA_RESTART; // a signal never makes a file write or a wait fail
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(closingSignals); ++i)
        sigaction(closingSignals[i], &action, &previousActions[i]);
    const sigset_t set = closingSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

CloseSignals::~CloseSignals()
{
    for (size_t i = 0; i < std::size(closingSignals); ++i)
        sigaction(closingSignals[i], &previousActions[i], nullptr);
    notifier_.reset();
    close(wakeRead);
    close(wakeWrite.exchange(-1));
    wakeRead = -1;
}

void CloseSignals::signalArrived()
{
    char bytes[16];
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
    close_();
}

} // namespace platform
