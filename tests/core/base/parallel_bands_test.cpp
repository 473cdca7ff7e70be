/*
 * Checks how index ranges are shared out over threads, both by cutting a range into bands in a
 * single call and by a team that runs one step after another. The functions passed in may run on
 * several threads at once, so what they share is kept behind a mutex or in atomic counters and
 * read once the call has returned. Which thread takes which index is not fixed, so the tests check
 * coverage, counts and thread limits instead.
 */
#include "core/base/parallel_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quarnel {
namespace {

struct tBand {
    int First, Last;
};

// Bands arrive in whatever order the threads reach them, so they are sorted by First to let the
// caller walk the range from front to back. The lock is needed because push_back may run on
// several threads at once.
std::vector<tBand> BandsOf(int begin, int end, int minRows) {
    std::vector<tBand> bands;
    std::mutex lock;
    ForEachBand(begin, end, minRows, [&](int first, int last) {
        const std::lock_guard<std::mutex> hold(lock);
        bands.push_back({first, last});
    });
    std::sort(bands.begin(), bands.end(), [](tBand a, tBand b) { return a.First < b.First; });
    return bands;
}

TEST(ForEachBand, CoversTheRangeOnceInBandsOfAtLeastTheGivenRows) {
    struct tCase {
        int Begin, End, MinRows;
    };
    for (const tCase c : {tCase{0, 1000, 10}, tCase{-7, 93, 1}, tCase{5, 6, 100}, tCase{0, 37, 36}, tCase{3, 3, 1}}) {
        const std::vector<tBand> bands = BandsOf(c.Begin, c.End, c.MinRows);
        int next = c.Begin;
        for (const tBand band : bands) {
            EXPECT_EQ(band.First, next);
            EXPECT_LT(band.First, band.Last);
            // A lone band may fall short of the minimum: 5 to 6 holds one row where 100 are asked
            // for, and 0 to 37 is too short for two bands of 36.
            if (bands.size() > 1) {
                EXPECT_GE(band.Last - band.First, c.MinRows);
            }
            next = band.Last;
        }
        // As each band starts where the one before ended, reaching End proves there is neither gap
        // nor overlap. The empty range 3 to 3 has no bands, so next stays at 3.
        EXPECT_EQ(next, c.Begin == c.End ? c.Begin : c.End);
    }
    EXPECT_EQ(BandsOf(0, 37, 36).size(), 1u);
    EXPECT_TRUE(BandsOf(3, 3, 1).empty());
}

TEST(ForEachBand, ThrowsTheFailureOfABandAfterAllBandsEnded) {
    std::atomic<int> ended = 0;
    EXPECT_THROW(ForEachBand(0, 64, 1,
                             [&](int first, int) {
                                 ++ended;
                                 if (first == 0) throw std::runtime_error("band failed");
                             }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), static_cast<int>(BandsOf(0, 64, 1).size()));
}

TEST(ForEachBand, ALongRangeIsSharedOutInMoreBandsThanThreadsAndNoMoreThreadsThanCores) {
    std::mutex lock;
    std::vector<std::thread::id> threads;
    int bands = 0;
    ForEachBand(0, 100000, 1, [&](int, int) {
        const std::lock_guard<std::mutex> hold(lock);
        ++bands;
        if (std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end()) {
            threads.push_back(std::this_thread::get_id());
        }
    });
    // hardware_concurrency may return 0 when the count is unknown, which is taken as one core
    // here.
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_LE(static_cast<long long>(threads.size()), cores);
    // The range is long and the minimum is one row, so the number of bands follows the cores
    // alone. A single core gets the whole range as one band.
    EXPECT_EQ(bands, cores == 1 ? 1 : cores * kBandsPerThread);
}

TEST(BandTeam, RunsEachStepWholeBeforeTheNextOnNoMoreThreadsThanItWasGiven) {
    for (const int size : {1, 3, 64}) {
        BandTeam team(size);
        std::vector<int> before(1000, 0), after(1000, 0);
        std::mutex lock;
        std::vector<std::thread::id> threads;
        const auto note = [&] {
            const std::lock_guard<std::mutex> hold(lock);
            if (std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end()) {
                threads.push_back(std::this_thread::get_id());
            }
        };
        for (int step = 1; step <= 5; ++step) {
            // Each call of a step reads what another call of the step before wrote: a step ends before the
            // next begins.
            team.ForEach(1000, [&](int i) {
                note();
                // Step 1 writes 1 from the zeros, the swap makes that the input, and step 2 writes
                // 2. An element read before its write would leave a number lower than the step.
                after[static_cast<std::size_t>(i)] = before[static_cast<std::size_t>(999 - i)] + 1;
            });
            std::swap(before, after);
            EXPECT_TRUE(std::all_of(before.begin(), before.end(), [&](int v) { return v == step; })) << size;
        }
        const long long cores = std::max(1u, std::thread::hardware_concurrency());
        EXPECT_LE(static_cast<long long>(threads.size()), std::min<long long>(size, cores)) << size;
        if (size == 1) {
            EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
        }
    }
}

TEST(BandTeam, ThrowsAStepsFirstFailureOnceItsCallsEndedAndRunsTheNextStep) {
    BandTeam team(4);
    std::atomic<int> ended = 0;
    try {
        team.ForEach(200, [&](int i) {
            ++ended;
            // Calls 7, 57, 107 and 157 throw. Timing decides which of them is first, so only the
            // start of the text is checked below.
            if (i % 50 == 7) throw std::runtime_error("call " + std::to_string(i));
        });
        ADD_FAILURE() << "no failure thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("call ", 0), 0u);
    }
    EXPECT_EQ(ended.load(), 200);
    std::atomic<int> next = 0;
    team.ForEach(10, [&](int) { ++next; });
    EXPECT_EQ(next.load(), 10);
    team.ForEach(0, [&](int) { ADD_FAILURE() << "a call in an empty step"; });
}

TEST(BandTeam, AfterItsLastStepRunsWhatComesOnTheCaller) {
    BandTeam team(8);
    std::atomic<int> calls = 0;
    team.LastStep(500, [&](int) { ++calls; });
    EXPECT_EQ(calls.load(), 500);
    std::mutex lock;
    std::vector<std::thread::id> threads;
    team.ForEach(50, [&](int) {
        const std::lock_guard<std::mutex> hold(lock);
        threads.push_back(std::this_thread::get_id());
    });
    // Fifty copies of the caller's id: not one call ran on a thread of the team.
    EXPECT_EQ(threads, std::vector<std::thread::id>(50, std::this_thread::get_id()));
}

TEST(BandTeam, GoesAsSoonAsItsStepsAreDoneWhileItsThreadsMayStillBeEnding) {
    // Teams of their own memory, freed right after their steps: a thread that touched its team after
    // the team let it go would touch freed memory (which the sanitized build reports).
    for (int round = 0; round < 200; ++round) {
        auto team = std::make_unique<BandTeam>(2 + round % 7);
        std::atomic<int> calls = 0;
        if (round % 3 == 0) team->ForEach(round % 11, [&](int) { ++calls; });
        if (round % 2 == 0) {
            team->LastStep(64, [&](int) { ++calls; });
        } else {
            team->ForEach(64, [&](int) { ++calls; });
        }
        team.reset();
        // Round 9 makes 9 calls in its first step and 64 in its last, 73 in all; round 10 has no
        // first step and makes 64.
        EXPECT_EQ(calls.load(), 64 + (round % 3 == 0 ? round % 11 : 0)) << round;
    }
}

TEST(BandTeam, ItsThreadsHaveTheStackTheyWereGiven) {
    BandTeam team(4);
    std::atomic<int> deep = 0;
    team.ForEach(64, [&](int) {
        // Most of the stack, on whichever thread the call runs.
        volatile std::uint8_t room[kBandStack - 256 * 1024];
        room[0] = 1;
        room[sizeof(room) - 1] = 1;
        deep += room[0] + room[sizeof(room) - 1];
    });
    EXPECT_EQ(deep.load(), 128);
}

}  // namespace
}  // namespace quarnel
