// hang_watch.h - a bound on a step that may never return. A test waits on
// conditions through its own message loop (window_input.h), but a handler
// that never returns (a close waiting for an animation that never ends)
// keeps the test's thread inside the handler, where no check of the test
// runs: the watch, a thread of its own, then says what hung and ends the
// program with a failure before the run's timeout does. Windows only;
// header-only.
#pragma once

#include "framework/win.h"
#include "tests/support/window_input.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

class THangWatch {
public:
    // AWhat names the step watched; ALimitMs grows with the run's timeouts
    // (WaitScale), like SettleUntil's bound.
    explicit THangWatch(const char* AWhat, DWORD ALimitMs = 60000)
        : FThread([this, AWhat, limit = std::chrono::milliseconds(ALimitMs * WaitScale())] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (FDone.wait_for(lock, limit, [this] { return FDisarmed; })) return;
              std::fprintf(stderr, "HANG: %s: still inside it after %lld ms\n", AWhat,
                  static_cast<long long>(limit.count()));
              std::fflush(stderr);
              TerminateProcess(GetCurrentProcess(), 3);
          })
    {
    }
    ~THangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FDisarmed = true;
        }
        FDone.notify_all();
        FThread.join();
    }
    THangWatch(const THangWatch&) = delete;
    THangWatch& operator=(const THangWatch&) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FDisarmed = false;
    std::thread FThread;
};
