#pragma once
// Runs the attached processes once per unpaused frame and starts each finished one's successor.

#include "core/Process.h"
#include "core/Singleton.h"

#include <list>

class ProcessManager : public Singleton<ProcessManager>
{
public:
    // Deletes every process still running; successors that never started are left to whoever made them.
    ~ProcessManager() override;

    // Appends p to the running processes and takes ownership; false for null or a process already attached.
    bool Attach(Process* p);

    // Updates every running process once, in attach order; a finished one is deleted and its successor
    // appended, so the successor runs in this same call.
    void UpdateProcesses(float elapsedSeconds);

private:
    std::list<Process*> m_processes;
};
