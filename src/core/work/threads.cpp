/*
 * Starts and joins groups of threads, and runs one piece of work on several of them together with
 * the calling thread. Because the caller works too, the work is done even when no helper can be
 * started.
 */
#include "core/work/threads.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>

namespace quendra {

int UsableThreads(int most)
{
    // std::clamp needs its lower bound not above the upper, so a most of 0 or less counts as 1.
    return std::clamp(QThread::idealThreadCount(), 1, std::max(most, 1));
}

ThreadGroup::~ThreadGroup()
{
    join();
}

int ThreadGroup::start(int count, const std::function<void()> &work)
{
    int started = 0;
    try {
        for (; started < count; ++started)
            m_threads.emplace_back(work);
    } catch (const std::system_error &) {
        // No more threads to be had now; those that started do the work.
    }
    return started;
}

void ThreadGroup::join()
{
    for (std::thread &thread : m_threads)
        thread.join();
    // Emptying the list lets join() be called again, as the destructor does after an explicit
    // join; joining the same std::thread twice would throw.
    m_threads.clear();
}

int RunOnThreads(int threads, const std::function<void()> &work)
{
    std::mutex mutex;
    std::exception_ptr failure;
    // An exception that leaves a std::thread's function ends the program, so each run catches its
    // own and the first is kept for the caller.
    const auto guarded = [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    ThreadGroup helpers;
    const int started = helpers.start(threads - 1, guarded);
    guarded();
    // Must come before failure is read: once the helpers are joined none can write it, so no lock
    // is needed.
    helpers.join();
    if (failure)
        std::rethrow_exception(failure);
    return started + 1;
}

}  // namespace quendra
