#pragma once
#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Runs a producer in a thread of its own and hands its items to the caller in
// order, through a queue of a few batches: reading a workbook and storing its
// rows overlap without the sheet ever being held whole. The producer ends by
// returning or throwing; a throw reaches the caller at its place in the order,
// after the items put before it. Destroying the ReadAhead early tells the
// producer (put returns false) and waits for it, so whatever the producer
// reads from is the caller's again once next() returned false or the object
// is gone.
template <class T>
class ReadAhead
{
public:
    // put(item) hands one item over; false: stop, nobody takes any more.
    using Put = std::function<bool(T &&)>;
    using Producer = std::function<void(const Put &put)>;

    explicit ReadAhead(Producer producer, std::size_t batchSize = 64, std::size_t batchesAhead = 4)
        : m_batchSize(batchSize), m_batchesAhead(batchesAhead)
    {
        // With no batch allowed ahead the producer could never hand one over.
        Q_ASSERT(batchSize > 0 && batchesAhead > 0);
        m_thread = std::thread([this, producer = std::move(producer)] { produce(producer); });
    }

    ~ReadAhead()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next item; false at the end, with the producer's thread ended.
    // Rethrows what the producer threw, in its place.
    bool next(T *item)
    {
        while (m_taken == m_current.size()) {
            m_current.clear();
            m_taken = 0;
            std::exception_ptr failure;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_batches.empty() || m_finished; });
                if (!m_batches.empty()) {
                    m_current = std::move(m_batches.front());
                    m_batches.pop_front();
                    // An empty batch would read as the end.
                    Q_ASSERT(!m_current.empty());
                } else {
                    // No batch is left and none will come: the failure, if
                    // any, is next in the order.
                    Q_ASSERT(m_finished);
                    failure = std::exchange(m_failure, nullptr);
                }
            }
            m_changed.notify_all();
            if (m_current.empty()) {
                if (m_thread.joinable())
                    m_thread.join();
                if (failure)
                    std::rethrow_exception(failure);
                return false;
            }
        }
        Q_ASSERT(m_taken < m_current.size());
        *item = std::move(m_current[m_taken++]);
        return true;
    }

private:
    void produce(const Producer &producer)
    {
        std::vector<T> batch;
        // False once the caller has gone: the producer stops there.
        auto handOver = [&]() {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_batches.size() < m_batchesAhead || m_abandoned; });
            if (m_abandoned)
                return false;
            // Nothing is put after the end, and a batch always holds an item.
            Q_ASSERT(!m_finished && !batch.empty());
            m_batches.push_back(std::move(batch));
            batch = {};
            lock.unlock();
            m_changed.notify_all();
            return true;
        };
        std::exception_ptr failure;
        try {
            producer([&](T &&item) {
                batch.push_back(std::move(item));
                return batch.size() < m_batchSize || handOver();
            });
        } catch (...) {
            failure = std::current_exception();
        }
        if (!batch.empty())
            handOver();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Q_ASSERT(!m_finished);
            m_failure = failure;
            m_finished = true;
        }
        m_changed.notify_all();
    }

    const std::size_t m_batchSize;
    const std::size_t m_batchesAhead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<T>> m_batches;
    std::exception_ptr m_failure;
    bool m_finished = false;
    bool m_abandoned = false;
    std::thread m_thread;
    // The caller's side: the batch being taken and how far.
    std::vector<T> m_current;
    std::size_t m_taken = 0;
};
