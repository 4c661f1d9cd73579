#include "platform/core/stop_request.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int signal) {
    g_stop = 1;
    // The next signal of this kind is not caught: a stuck game can still be ended.
    std::signal(signal, SIG_DFL);
}

}  // namespace

void StopRequest::InstallHandlers() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

bool StopRequest::Requested() {
    return g_stop != 0;
}

void StopRequest::Reset() {
    g_stop = 0;
}

}  // namespace platform
