#pragma once

#include <functional>
#include <future>
#include <limits>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace quendra {

// How many threads a fan-out may use: one per core this process may run on
// (QThread counts only those), at least one, at most most.
int UsableThreads(int most = std::numeric_limits<int>::max());

// Threads started together and joined together. A thread the system cannot
// start (std::thread throws std::system_error) is left out: the work is done
// by those that did start, so no caller may count on all of them.
class ThreadGroup {
public:
    ThreadGroup() = default;
    ~ThreadGroup();  // joins
    ThreadGroup(const ThreadGroup &) = delete;
    ThreadGroup &operator=(const ThreadGroup &) = delete;

    // Starts up to count more threads, each running work; returns how many
    // started.
    int start(int count, const std::function<void()> &work);
    void join();
    int size() const { return int(m_threads.size()); }
    bool empty() const { return m_threads.empty(); }

private:
    std::vector<std::thread> m_threads;
};

// Runs work on up to threads threads at once, this one among them, and
// returns when each has returned; work takes its share itself (the next
// piece left). The first exception thrown is rethrown here, after all have
// returned. Returns on how many threads work ran.
int RunOnThreads(int threads, const std::function<void()> &work);

// Starts work on a thread of its own; when none is to be had, it is done by
// whoever first asks the future for its result.
template<typename Work>
std::future<std::invoke_result_t<Work>> StartBeside(Work work)
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, std::move(work));
    }
}

}  // namespace quendra
