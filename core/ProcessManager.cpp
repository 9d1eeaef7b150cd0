#include "core/ProcessManager.h"

#include <algorithm>
#include <vector>

ProcessManager::~ProcessManager()
{
    // A successor that never started is owned by nobody else, so it goes with its predecessor;
    // each process is deleted once even when chains meet or loop.
    std::vector<Process*> doomed;
    for (Process* p : m_processes)
        for (; p && std::find(doomed.begin(), doomed.end(), p) == doomed.end(); p = p->GetNext())
            doomed.push_back(p);
    m_processes.clear();
    for (Process* p : doomed)
        delete p;
}

bool ProcessManager::Attach(Process* p)
{
    // Attaching one process twice would delete it twice.
    if (!p || std::find(m_processes.begin(), m_processes.end(), p) != m_processes.end())
        return false;
    m_processes.push_back(p);
    return true;
}

void ProcessManager::UpdateProcesses(float elapsedSeconds)
{
    // A list keeps the walk valid while processes attach others and successors join the back.
    for (auto it = m_processes.begin(); it != m_processes.end();) {
        Process* p = *it;
        if (p->Update(elapsedSeconds)) {
            ++it;
            continue;
        }
        if (p->GetNext())
            Attach(p->GetNext());
        it = m_processes.erase(it);
        delete p;
    }
}
