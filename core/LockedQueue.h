#pragma once
// A FIFO with its own lock, for the event manager's queues that the main and the network thread share.

#include <cstddef>
#include <deque>
#include <mutex>

template <class T>
class LockedQueue
{
public:
    // Appends an entry at the back.
    void Push(const T& entry)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_entries.push_back(entry);
    }

    // Moves the front entry into out and removes it; false, with out untouched, when the queue is empty.
    bool PopFront(T& out)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_entries.empty())
            return false;
        out = m_entries.front();
        m_entries.pop_front();
        return true;
    }

    // Returns the number of entries waiting now.
    size_t Size() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_entries.size();
    }

private:
    std::deque<T> m_entries;
    mutable std::mutex m_lock;
};
