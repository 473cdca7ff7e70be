#include "core/base/parallel_bands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include <pthread.h>

namespace quarnel {

struct BandTeam::Step {
    const std::function<void(int)>* Work = nullptr;
    int Count = 0;
    std::atomic<int> Next = 0;
    bool Last = false;
    std::mutex FailureLock;
    std::exception_ptr Failure;
};

int BandTeam::MachineThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

bool BandTeam::Start(void* (*entry)(void*)) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, kBandStack);  // the default stack when refused
    // Nobody joins a helper: the team waits only until its helpers are done with it (alive_), and a
    // helper's own end (the system taking back its thread) then runs beside the caller.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ++alive_;
    }
    pthread_t thread{};
    const bool started = pthread_create(&thread, &attributes, entry, this) == 0;
    if (!started) {
        const std::lock_guard<std::mutex> hold(lock_);
        --alive_;
    }
    pthread_attr_destroy(&attributes);
    return started;
}

BandTeam::BandTeam(int threads) : helpers_(std::max(0, std::min(threads, MachineThreads()) - 1)) {}

BandTeam::~BandTeam() {
    std::unique_lock<std::mutex> hold(lock_);
    stop_ = true;
    wake_.notify_all();
    idle_.wait(hold, [&] { return alive_ == 0; });
}

void BandTeam::StartHelpers(const Step& step) {
    // Each helper takes calls as soon as it runs; the caller starts them all (tens of microseconds
    // each) before taking calls of its own, unless the step runs out of calls first.
    while (helpers_ > 0 && step.Next.load() < step.Count) {
        if (!Start(&BandTeam::Serve)) {
            helpers_ = 0;  // the team works with the threads it has
            break;
        }
        --helpers_;
    }
}

void* BandTeam::Serve(void* team) {
    auto& self = *static_cast<BandTeam*>(team);
    self.Serve();
    // The helper's last touch of the team.
    const std::lock_guard<std::mutex> hold(self.lock_);
    if (--self.alive_ == 0) self.idle_.notify_all();
    return nullptr;
}

void BandTeam::Serve() {
    unsigned seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [&] { return stop_ || (step_ != nullptr && generation_ != seen); });
        if (stop_) return;
        seen = generation_;
        Step& step = *step_;
        const bool last = step.Last;
        ++busy_;
        hold.unlock();
        Run(step);
        hold.lock();
        if (--busy_ == 0) idle_.notify_all();
        if (last) return;
    }
}

void BandTeam::Run(Step& step) {
    for (int i = step.Next++; i < step.Count; i = step.Next++) {
        try {
            (*step.Work)(i);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(step.FailureLock);
            if (!step.Failure) step.Failure = std::current_exception();
        }
    }
}

void BandTeam::ForEach(int count, const std::function<void(int)>& work) { RunStep(count, work, false); }

void BandTeam::LastStep(int count, const std::function<void(int)>& work) { RunStep(count, work, true); }

void BandTeam::RunStep(int count, const std::function<void(int)>& work, bool last) {
    if (count <= 0) return;
    Step step;
    step.Work = &work;
    step.Count = count;
    step.Last = last;
    bool shared = false;
    if (!ended_ && count > 1) {
        const std::lock_guard<std::mutex> hold(lock_);
        shared = alive_ > 0 || helpers_ > 0;
        if (shared) {
            step_ = &step;
            ++generation_;
        }
    }
    if (shared) {
        wake_.notify_all();
        StartHelpers(step);
        if (last) ended_ = true;
    }
    Run(step);
    if (shared) {
        // No helper joins the step from here on; those in it finish the calls they took.
        std::unique_lock<std::mutex> hold(lock_);
        step_ = nullptr;
        idle_.wait(hold, [&] { return busy_ == 0; });
    }
    if (step.Failure) std::rethrow_exception(step.Failure);
}

void ForEachBand(int begin, int end, int minRows, const std::function<void(int, int)>& work) {
    if (begin >= end) return;
    const long long rows = static_cast<long long>(end) - begin;
    const long long most = std::max(1LL, rows / std::max(minRows, 1));
    const long long threads = std::min<long long>(most, BandTeam::MachineThreads());
    if (threads == 1) {
        work(begin, end);
        return;
    }
    // A few bands more than threads, each taken by the next thread free: a core the rest of the machine
    // holds up does less of the work instead of making everyone wait for its one band.
    const long long bands = std::min(most, threads * kBandsPerThread);
    BandTeam team(static_cast<int>(threads));
    team.LastStep(static_cast<int>(bands), [&](int band) {
        const int first = static_cast<int>(begin + rows * band / bands);
        const int last = static_cast<int>(begin + rows * (band + 1) / bands);
        work(first, last);
    });
}

}  // namespace quarnel
