#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quendra::cli {

// Jobs done on several threads and handed back on the calling thread in the
// order in which they were given, so the output of many threads reads as that
// of one. Each thread makes its own worker first (what it keeps between jobs).
// A job that throws is handed back as that exception, in its turn. With one
// thread no thread is started: each job is done and handed back at once.
template<typename Job>
class OrderedWork {
public:
    using Worker = std::function<void(Job &)>;

    // Up to inFlight jobs per thread are under way: enough that a thread the
    // system keeps waiting does not hold the others up.
    OrderedWork(int threads, std::function<Worker()> makeWorker, std::function<void(Job &)> deliver,
                int inFlight = 16)
        : m_makeWorker(std::move(makeWorker))
        , m_deliver(std::move(deliver))
        , m_limit(size_t(inFlight) * size_t(threads))
    {
        if (threads <= 1)
            return;
        m_doneSignal = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_threads.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    ~OrderedWork()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_workToDo.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
        if (m_doneSignal >= 0)
            close(m_doneSignal);
    }

    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    // Queues the job. Finished jobs are handed back meanwhile; while too many
    // are under way, it waits for the oldest.
    void submit(Job job)
    {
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
    // A descriptor that becomes readable when a job has finished (-1 with one
    // thread), so that a caller can wait for that and for its input at once;
    // clearDone() reads it empty.
    int doneDescriptor() const { return m_doneSignal; }
    void clearDone()
    {
        std::uint64_t count;
        if (m_doneSignal >= 0)
            (void)!read(m_doneSignal, &count, sizeof count);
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
                    m_jobDone.wait(lock, [this] { return m_inFlight.front()->done; });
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
            m_jobDone.notify_all();
            const std::uint64_t one = 1;
            (void)!write(m_doneSignal, &one, sizeof one);
        }
    }

    std::function<Worker()> m_makeWorker;
    std::function<void(Job &)> m_deliver;
    const size_t m_limit;
    Worker m_inlineWorker;

    std::mutex m_mutex;
    std::condition_variable m_workToDo;
    std::condition_variable m_jobDone;
    std::deque<std::unique_ptr<Slot>> m_inFlight;  // oldest first
    size_t m_nextToStart = 0;                      // index in m_inFlight of the first job not yet taken
    bool m_stopping = false;
    int m_doneSignal = -1;
    std::vector<std::thread> m_threads;  // last: started after everything they use
};

}  // namespace quendra::cli
