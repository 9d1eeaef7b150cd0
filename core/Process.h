#pragma once
// A job that runs a little every unpaused frame until it says it is done, such as fireworks or a fading text.

class Process
{
public:
    // Remembers next (may be null) as the process to start when this one ends.
    explicit Process(Process* next = nullptr) : m_next(next) {}

    // Does not delete the successor: the process manager starts it, and one that never starts is its
    // maker's to free.
    virtual ~Process() = default;

    // Does one frame of work; false when the process has finished.
    virtual bool Update(float elapsedSeconds) = 0;

    // Returns the successor, or null.
    Process* GetNext() const { return m_next; }

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

private:
    Process* m_next;
};
