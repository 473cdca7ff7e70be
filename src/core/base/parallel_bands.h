#pragma once
// Splits a range of rows into bands and runs them on the machine's cores at once: for work whose rows
// are independent, so that the result is the same as running the rows in order on one thread.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace quarnel {

// Bands per thread when the range is long enough: each thread takes the next band not yet taken.
inline constexpr long long kBandsPerThread = 4;

// The stack of each thread of a team: smaller than the system's default, so that the stacks of a whole
// team stay in the C library's cache between teams, and starting and ending a thread maps and unmaps
// no memory.
inline constexpr std::size_t kBandStack = std::size_t{2} << 20;

// The threads of one job made of several parallel steps, started once for all of them: a thread takes
// tens of microseconds to start and to end, as long as a short step itself. The caller makes a team for
// the job, runs its steps and drops it; the calling thread works in every step beside the others.
// The threads start in the first step, each taking calls as soon as it runs, and are not joined: the
// team waits only until they are done with it. Their stacks are kBandStack bytes, for work that does
// not recurse without bound.
class BandTeam {
public:
    // `threads` threads in all, the caller's included; fewer when the machine has fewer cores or no more
    // threads can be started (down to the caller alone).
    explicit BandTeam(int threads);
    ~BandTeam();
    BandTeam(const BandTeam&) = delete;
    BandTeam& operator=(const BandTeam&) = delete;

    // Threads as many as the machine has cores.
    static int MachineThreads();

    // Calls work(i) once for each i of [0, count), on the team's threads in no set order, and returns
    // when all are done. Every call runs even when one fails; the first exception one throws is thrown
    // again here once all have ended. Steps run one at a time, from the thread that made the team.
    void ForEach(int count, const std::function<void(int)>& work);
    // ForEach for the team's last step: each helper ends as soon as no call is left for it to take,
    // while the last calls still run, instead of when the team goes. Steps after it run on the caller.
    void LastStep(int count, const std::function<void(int)>& work);

private:
    struct Step;
    // Starts a thread running `entry` on the team; false when none can be started.
    bool Start(void* (*entry)(void*));
    // Starts the helpers still to start, for `step` (published) and those after it.
    void StartHelpers(const Step& step);
    static void* Serve(void* team);
    void Serve();
    void RunStep(int count, const std::function<void(int)>& work, bool last);
    static void Run(Step& step);

    std::mutex lock_;
    std::condition_variable wake_;  // a step to join, or the team's end
    std::condition_variable idle_;  // the last helper left a step or the team
    Step* step_ = nullptr;          // the step helpers may join
    unsigned generation_ = 0;       // counts the steps
    int busy_ = 0;                  // helpers in the current step
    bool stop_ = false;
    bool ended_ = false;    // the last step was given
    int alive_ = 0;         // helpers that may still touch the team
    int helpers_ = 0;       // helpers still to start
};

// Calls work(first, last) for consecutive bands [first, last) covering [begin, end), each of at least
// `minRows` rows (the last may be shorter), on at most one thread per core, up to kBandsPerThread bands
// per thread, in no set order; returns when every band is done. A single band runs on the calling
// thread. Every band runs even when one fails; the first exception a band throws is thrown again here
// once all bands have ended.
void ForEachBand(int begin, int end, int minRows, const std::function<void(int first, int last)>& work);

}  // namespace quarnel
