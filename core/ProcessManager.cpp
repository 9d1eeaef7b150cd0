#include "core/ProcessManager.h"

#include <algorithm>

ProcessManager::~ProcessManager()
{
    // The manager owns only what was attached: a successor that never started is its maker's to free.
    for (Process* p : m_processes)
        delete p;
    m_processes.clear();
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
