#include "core/ProcessManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A process that logs its name at every update and at its deletion, and finishes after a number of updates.
class ScriptedProcess : public Process
{
public:
    ScriptedProcess(char name, int updatesToLive, std::string* log, Process* next = nullptr)
        : Process(next), m_name(name), m_left(updatesToLive), m_log(log) {}
    ~ScriptedProcess() override
    {
        *m_log += '~';
        *m_log += m_name;
    }
    bool Update(float) override
    {
        *m_log += m_name;
        // Made with 1, a process returns false at its first update; made with 2, at its second.
        return --m_left > 0;
    }

private:
    char m_name;
    int m_left;
    std::string* m_log;
};

// Each test gets a fresh process manager and leaves none behind.
class ProcessTest : public testing::Test
{
protected:
    void SetUp() override { manager = ProcessManager::Instance(); }
    // Running processes log their deletion here, so it has to happen while the fixture's log still
    // exists.
    void TearDown() override { delete ProcessManager::Instance(); }

    // Runs one frame and returns what it logged.
    std::string Frame()
    {
        log.clear();
        manager->UpdateProcesses(0.016f);
        return log;
    }

    ProcessManager* manager = nullptr;
    std::string log;
};

}

TEST_F(ProcessTest, FinishedProcessIsDeletedAtOnceAndTheOthersGoOn)
{
    manager->Attach(new ScriptedProcess('a', 10, &log));
    manager->Attach(new ScriptedProcess('b', 1, &log));
    manager->Attach(new ScriptedProcess('c', 10, &log));
    EXPECT_EQ(Frame(), "ab~bc");
    EXPECT_EQ(Frame(), "ac");
}

TEST_F(ProcessTest, SuccessorStartsInTheSameFrameAndKeepsRunning)
{
    ScriptedProcess* successor = new ScriptedProcess('s', 10, &log);
    manager->Attach(new ScriptedProcess('a', 2, &log, successor));
    manager->Attach(new ScriptedProcess('z', 10, &log));
    EXPECT_EQ(Frame(), "az");
    // The successor joins behind z, yet still gets its update in this round.
    EXPECT_EQ(Frame(), "a~azs");
    EXPECT_EQ(Frame(), "zs");
}

TEST_F(ProcessTest, AttachRefusesNullAndRepeats)
{
    ScriptedProcess* p = new ScriptedProcess('a', 10, &log);
    EXPECT_FALSE(manager->Attach(nullptr));
    EXPECT_TRUE(manager->Attach(p));
    EXPECT_FALSE(manager->Attach(p)) << "a second entry would delete it twice";
    EXPECT_EQ(Frame(), "a");
}

// The manager deletes what runs, a started successor among them; a successor still waiting is its maker's.
TEST_F(ProcessTest, ManagerDeletesRunningProcessesAndLeavesWaitingSuccessorsToTheirMaker)
{
    ScriptedProcess* started = new ScriptedProcess('t', 10, &log);
    ScriptedProcess* waiting = new ScriptedProcess('s', 10, &log);
    manager->Attach(new ScriptedProcess('a', 10, &log, waiting));
    manager->Attach(new ScriptedProcess('b', 1, &log, started));
    EXPECT_EQ(Frame(), "ab~bt");
    log.clear();
    delete ProcessManager::Instance();
    EXPECT_EQ(log, "~a~t");
    delete waiting;
    EXPECT_EQ(log, "~a~t~s");
    manager = ProcessManager::Instance();
}
