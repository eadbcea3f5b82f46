#pragma once

#include "core/work/threads.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace quendra {

// Jobs done on several threads and handed back on the calling thread in the
// order in which they were given, so the output of many threads reads as that
// of one. Each thread makes its own worker first (what it keeps between jobs).
// A job that throws is handed back as that exception, in its turn. With one
// thread, or when no thread can be started, the jobs are done on the calling
// thread, each handed back at once. The threads start as the jobs come, one
// with each job until there are as many as asked for: a single job (one line
// to identify) starts one thread, not one per core.
template<typename Job>
class OrderedWork {
public:
    using Worker = std::function<void(Job &)>;

    // Up to inFlight jobs per thread are under way: enough that a thread the
    // system keeps waiting does not hold the others up. jobDone, if given, is
    // called on the working thread after each job, for a caller that waits
    // for something else as well (see deliverReady()).
    OrderedWork(int threads, std::function<Worker()> makeWorker, std::function<void(Job &)> deliver,
                int inFlight = 16, std::function<void()> jobDone = {})
        : m_makeWorker(std::move(makeWorker))
        , m_deliver(std::move(deliver))
        , m_jobDone(std::move(jobDone))
        , m_inFlightPerThread(size_t(inFlight))
        , m_threadsToStart(threads > 1 ? threads : 0)
    {
    }

    ~OrderedWork()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_workToDo.notify_all();
        m_threads.join();
    }

    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    // Queues the job. Finished jobs are handed back meanwhile; while too many
    // are under way, it waits for the oldest.
    void submit(Job job)
    {
        if (m_threadsToStart > 0) {
            // One that cannot start is the last tried.
            m_threadsToStart = m_threads.start(1, [this] { work(); }) == 1 ? m_threadsToStart - 1 : 0;
            m_limit = m_inFlightPerThread * size_t(m_threads.size());
        }
        if (m_threads.empty()) {
            if (!m_inlineWorker)
                m_inlineWorker = m_makeWorker();
            m_inlineWorker(job);
            m_deliver(job);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_inFlight.push_back(std::make_unique<Slot>(Slot{std::move(job), false, {}}));
        }
        m_workToDo.notify_one();
        deliverFinished(m_limit);
    }

    // Queues the last job. When no thread has started yet (the work is this
    // one job), it is done on this thread and handed back at once: a thread
    // would add only its start.
    void submitLast(Job job)
    {
        if (m_threads.empty())
            m_threadsToStart = 0;
        submit(std::move(job));
    }

    // Waits for every job and hands each back.
    void finish() { deliverFinished(0); }

    // Hands back the jobs finished so far, in order, without waiting.
    void deliverReady() { deliverFinished(SIZE_MAX); }
    // Whether every job given has been handed back.
    bool idle()
    {
        std::lock_guard lock(m_mutex);
        return m_inFlight.empty();
    }

private:
    struct Slot {
        Job job;
        bool done;
        std::exception_ptr failure;
    };

    // Hands back finished jobs from the oldest on, waiting while more than
    // limit are under way.
    void deliverFinished(size_t limit)
    {
        for (;;) {
            std::unique_ptr<Slot> slot;
            {
                std::unique_lock lock(m_mutex);
                if (m_inFlight.empty())
                    return;
                if (m_inFlight.size() > limit)
                    m_doneOne.wait(lock, [this] { return m_inFlight.front()->done; });
                else if (!m_inFlight.front()->done)
                    return;
                slot = std::move(m_inFlight.front());
                m_inFlight.pop_front();
                --m_nextToStart;
            }
            if (slot->failure)
                std::rethrow_exception(slot->failure);
            m_deliver(slot->job);
        }
    }

    void work()
    {
        Worker worker;
        std::exception_ptr cannotWork;
        try {
            worker = m_makeWorker();
        } catch (...) {
            cannotWork = std::current_exception();
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_workToDo.wait(lock, [this] { return m_stopping || m_nextToStart < m_inFlight.size(); });
            if (m_stopping)
                return;
            Slot *slot = m_inFlight[m_nextToStart++].get();
            lock.unlock();
            try {
                if (cannotWork)
                    std::rethrow_exception(cannotWork);
                worker(slot->job);
            } catch (...) {
                slot->failure = std::current_exception();
            }
            lock.lock();
            slot->done = true;
            m_doneOne.notify_all();
            if (m_jobDone)
                m_jobDone();
        }
    }

    std::function<Worker()> m_makeWorker;
    std::function<void(Job &)> m_deliver;
    std::function<void()> m_jobDone;
    size_t m_inFlightPerThread;
    int m_threadsToStart;  // more threads to start, one with each job given
    size_t m_limit = 0;
    Worker m_inlineWorker;

    std::mutex m_mutex;
    std::condition_variable m_workToDo;
    std::condition_variable m_doneOne;
    std::deque<std::unique_ptr<Slot>> m_inFlight;  // oldest first
    size_t m_nextToStart = 0;                      // index in m_inFlight of the first job not yet taken
    bool m_stopping = false;
    ThreadGroup m_threads;  // last: started after everything they use
};

}  // namespace quendra
