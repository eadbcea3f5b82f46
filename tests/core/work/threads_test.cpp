// Work shared out over real threads: every piece done once, the answers
// handed back in the order given, failures in their turn, and all of it
// still done when the system starts no thread at all.

#include "core/work/orderedwork.h"
#include "core/work/threads.h"

#include "shared/refusethreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace quendra;

namespace {

constexpr int Pieces = 1000;

// Runs work over Pieces pieces on threads threads, each taking the next
// left; returns how often each piece was done.
std::vector<int> TimesDone(int threads, int *ranOn = nullptr)
{
    std::vector<std::atomic<int>> done(Pieces);
    std::atomic<int> next{0};
    const int ran = RunOnThreads(threads, [&] {
        for (int i; (i = next++) < Pieces;)
            ++done[size_t(i)];
    });
    if (ranOn)
        *ranOn = ran;
    return {done.begin(), done.end()};
}

struct Square {
    int number;
    int square = 0;
};

// The squares of 0 to count - 1 through OrderedWork, into handedBack in the
// order handed back; beforeEach runs on the working thread before each job.
void HandBackSquares(int threads, int count, std::vector<int> &handedBack,
                     const std::function<void(Square &)> &beforeEach = {})
{
    OrderedWork<Square> work(
        threads,
        [&beforeEach] {
            return [&beforeEach](Square &job) {
                if (beforeEach)
                    beforeEach(job);
                job.square = job.number * job.number;
            };
        },
        [&handedBack](Square &job) { handedBack.push_back(job.square); });
    for (int i = 0; i < count; ++i)
        work.submit(Square{i});
    work.finish();
}

std::vector<int> SquaresInOrder(int threads, int count, const std::function<void(Square &)> &beforeEach = {})
{
    std::vector<int> handedBack;
    HandBackSquares(threads, count, handedBack, beforeEach);
    return handedBack;
}

std::vector<int> Squares(int count)
{
    std::vector<int> squares(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        squares[size_t(i)] = i * i;
    return squares;
}

}  // namespace

TEST(UsableThreads, AtLeastOneAndNeverAboveTheCap)
{
    EXPECT_EQ(UsableThreads(1), 1);
    EXPECT_EQ(UsableThreads(0), 1);
    EXPECT_GE(UsableThreads(), 1);
    EXPECT_LE(UsableThreads(3), 3);
}

TEST(RunOnThreads, DoesEveryPieceOnceOnTheThreadsItStarted)
{
    for (const int threads : {1, 4}) {
        int ranOn = 0;
        EXPECT_EQ(TimesDone(threads, &ranOn), std::vector<int>(Pieces, 1)) << threads << " threads";
        EXPECT_EQ(ranOn, threads);
    }
}

TEST(RunOnThreads, RethrowsAFailureOnlyOnceEveryThreadHasReturned)
{
    std::atomic<int> entered{0};
    std::atomic<int> returned{0};
    std::mutex mutex;
    std::condition_variable allIn;
    const auto work = [&] {
        // Each waits for the others, so the one that throws first is not the last to return.
        std::unique_lock lock(mutex);
        ++entered;
        allIn.notify_all();
        allIn.wait(lock, [&] { return entered == 4; });
        lock.unlock();
        ++returned;
        throw std::runtime_error("piece failed");
    };
    EXPECT_THROW(RunOnThreads(4, work), std::runtime_error);
    EXPECT_EQ(returned, 4);
}

TEST(OrderedWork, HandsJobsBackInTheOrderGivenThoughTheyFinishOutOfIt)
{
    // The first job waits until the three after it are done on the other threads.
    std::mutex mutex;
    std::condition_variable changed;
    int finishedAfterFirst = 0;
    bool firstDone = false;
    const auto beforeEach = [&](Square &job) {
        std::unique_lock lock(mutex);
        if (job.number == 0) {
            changed.wait(lock, [&] { return finishedAfterFirst >= 3; });
            firstDone = true;
        } else if (!firstDone && job.number <= 3) {
            ++finishedAfterFirst;
            changed.notify_all();
        }
    };
    EXPECT_EQ(SquaresInOrder(4, 200, beforeEach), Squares(200));
    EXPECT_EQ(SquaresInOrder(1, 200), Squares(200));
}

// Threads start with the jobs, one with each, up to the number asked for; a
// last job that comes before any thread is done by the caller.
TEST(OrderedWork, StartsAThreadWithEachJobAndDoesALoneLastJobItself)
{
    struct Case {
        int before;  // jobs given before the last
        size_t workers;
        bool lastOnCaller;
    };
    for (const Case &test : {Case{0, 1, true}, Case{2, 3, false}, Case{9, 4, false}}) {
        std::mutex mutex;
        std::vector<std::thread::id> workersOn;
        std::vector<int> handedBack;
        std::thread::id lastOn;
        {
            OrderedWork<Square> work(
                4,
                [&] {
                    {
                        std::lock_guard lock(mutex);
                        workersOn.push_back(std::this_thread::get_id());
                    }
                    return [&, before = test.before](Square &job) {
                        job.square = job.number * job.number;
                        if (job.number == before)
                            lastOn = std::this_thread::get_id();
                    };
                },
                [&handedBack](Square &job) { handedBack.push_back(job.square); });
            for (int i = 0; i < test.before; ++i)
                work.submit(Square{i});
            work.submitLast(Square{test.before});
            work.finish();
        }
        EXPECT_EQ(handedBack, Squares(test.before + 1)) << test.before;
        EXPECT_EQ(workersOn.size(), test.workers) << test.before;
        EXPECT_EQ(lastOn == std::this_thread::get_id(), test.lastOnCaller) << test.before;
    }
}

TEST(OrderedWork, HandsAFailedJobBackInItsTurn)
{
    for (const int threads : {1, 4}) {
        std::vector<int> handedBack;
        std::string failure;
        try {
            HandBackSquares(threads, 100, handedBack, [](Square &job) {
                if (job.number == 7)
                    throw std::runtime_error("job 7 failed");
            });
        } catch (const std::runtime_error &error) {
            failure = error.what();
        }
        EXPECT_EQ(failure, "job 7 failed") << threads << " threads";
        // Those before it first, none after it.
        EXPECT_EQ(handedBack, Squares(7)) << threads << " threads";
    }
}

// In a child process that can start no thread: a start that fails is no
// end of the program, and the work is done all the same on this thread.
TEST(NoThreadToBeHad, WorkIsDoneOnTheCallingThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!RefuseNewThreads()) {
                std::fputs("threads cannot be refused here\n", stderr);
                _exit(2);
            }
            bool right = true;
            const auto check = [&right](bool holds, const char *what) {
                if (!holds) {
                    std::fprintf(stderr, "wrong: %s\n", what);
                    right = false;
                }
            };
            ThreadGroup group;
            check(group.start(4, [] {}) == 0 && group.empty(), "a thread started");
            int ranOn = 0;
            check(TimesDone(8, &ranOn) == std::vector<int>(Pieces, 1), "pieces done once each");
            check(ranOn == 1, "work ran on one thread");
            check(SquaresInOrder(4, 200) == Squares(200), "ordered work handed back in order");
            check(StartBeside([] { return 42; }).get() == 42, "work started beside");
            _exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
