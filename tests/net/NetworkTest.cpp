#include "net/ConnectionEventData.h"
#include "net/TextEventData.h"
#include "tests/net/ForgedDatagram.h"
#include "tests/net/LoopbackSockets.h"
#include "tests/net/NetTestSupport.h"
#include "win32/WinTime.h"

#include <algorithm>
#include <map>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace nettest;

// Game time given to the turn manager per frame. Frame sleeps only 2 ms for these 10 ms, so turns
// pass up to five times faster than on the wall clock.
const float kFrameTime = 0.01f;
// Clients stop at this turn and the logs are compared up to it.
const u32 kLastTurn = 60;

// Chosen once, at start-up, so that forked clients find the host of their parent.
const u16 kTestHostPort = u16(40000 + (getpid() % 4000) * 5);

// One machine of a network game in this process: event manager, turn manager and network module, a log of
// the commands run ("turn command") and of the network's notices, frames run as the application runs them.
class Machine
{
public:
    // The handlers capture this and read turns only when called, so they can be registered before
    // turns is set: nothing is dispatched until the first Frame.
    explicit Machine(const char* hostName)
    {
        // Set before Network::Instance() is first called below, and with overwriting on, since a
        // child inherits its parent's environment. The link id the tests expect is the hash of
        // this name.
        setenv("VNH_HOSTNAME", hostName, 1);
        events = EventManager::Instance();
        auto* logger = new ScriptedHandler([this](Event* e) {
            commands.push_back(std::to_string(turns->GetCurrentTurn()) + ' ' + Describe(*e));
        });
        for (const EventType& type : kCommandTypes)
            events->RegisterHandler(type, logger);
        auto* notices = new ScriptedHandler([this](Event* e) { Notice(e); });
        for (const EventType& type : { Events::NewNetworkConnection, Events::BeginGame, Events::PlayerDisconnect,
                                       Events::ConnectedToServer, Events::PauseTurns, Events::UnPauseTurns,
                                       Events::UpdateNetConnections, Events::ChatText })
            events->RegisterHandler(type, notices);
        // The event's value is the number of the turn that closed. The hook is empty unless a test
        // sets it, and calling an empty std::function would throw.
        events->RegisterHandler(Events::TurnDone, new ScriptedHandler([this](Event* e) {
            if (onTurnDone)
                onTurnDone(e->GetValue());
        }));
        turns = TurnManager::Instance();
        network = Network::Instance();
        // A block of five ports per process: the host's and four for clients. With pid 12345 the
        // remainder is 345, so the host gets 41725 and the clients 41726 to 41729.
        NetworkTestAccess::UsePorts(kTestHostPort);
        network->RegisterHandlers();
    }

    ~Machine()
    {
        // The network goes first: its destruction stops the thread, which must not run on while
        // the turn and event managers are being deleted.
        delete network;
        delete turns;
        delete events;
    }

    // Posts an interface event into the network queue, as the lobby screens do.
    void Interface(const EventType& type, EventData* data = nullptr, u32 value = 0)
    {
        events->QueueNetworkEvent(new Event(type, data, value), 0);
    }

    // One frame; the turn manager runs only once the game has begun, as the application's update does.
    bool Frame()
    {
        // Dispatch comes before the update, so a BeginGame notice sets begun in time for the turn
        // manager to run in the same frame. Commands that the update releases are dispatched by
        // the next Tick.
        events->Tick(kUnlimited);
        const bool ran = begun && turns->Update(kFrameTime);
        // Yields real time to the network thread and the other processes; without it the loop
        // would spin.
        Sleep(2);
        return ran;
    }

    // Runs frames until done() holds or the seconds have passed; true when it held.
    template <class Done>
    bool RunUntil(Done done, float seconds = 20.0f)
    {
        // The condition is tested before the deadline, so the result of the last frame still
        // counts, and one that already holds runs no frame. Passing a condition that is always
        // false turns this into a plain wait during which the machine keeps running.
        const DWORD end = timeGetTime() + DWORD(seconds * 1000);
        while (!done()) {
            if (timeGetTime() > end)
                return false;
            Frame();
        }
        return true;
    }

    // Plays turns up to lastTurn, issuing the script's commands after the turn they belong to ran.
    void Play(u32 lastTurn, const std::function<void(u32)>& script)
    {
        // On a timeout this returns without a word; the log then ends early and the comparison in
        // the test fails. The script is called only after frames in which the update reported a
        // turn.
        const DWORD end = timeGetTime() + 20000;
        while (turns->GetCurrentTurn() < lastTurn && timeGetTime() < end)
            if (Frame())
                script(turns->GetCurrentTurn());
    }

    // The commands that ran on turns up to lastTurn, one line each.
    std::string CommandsUpTo(u32 lastTurn) const
    {
        std::string text;
        // stoul reads the leading turn and stops at the space: "5 SendTroop 5000 33" gives 5. The
        // filter is needed because the host plays on past the turn at which its clients stop.
        for (const std::string& line : commands)
            if (std::stoul(line) <= lastTurn)
                text += line + '\n';
        return text;
    }

    // Compares whole lines, so "PauseTurns 5001" is not found in "UnPauseTurns 5001". Notices are
    // not removed, so one seen long ago still counts; a test that needs a new one must count them.
    bool Saw(const std::string& notice) const
    {
        return std::find(notices.begin(), notices.end(), notice) != notices.end();
    }

    // The process-wide instances, deleted by the destructor, so a process can hold only one
    // Machine at a time.
    EventManager* events = nullptr;
    TurnManager* turns = nullptr;
    Network* network = nullptr;
    std::vector<std::string> commands;
    std::vector<std::string> notices; // "Name id count name" or "Name value"
    // Called as a "TurnDone" is dispatched: on the host, after its clock closed that turn and before it runs.
    std::function<void(u32)> onTurnDone;
    // These three are filled in by the BeginGame notice and stay zero and false in the lobby.
    u32 localId = 0;
    u32 players = 0;
    bool begun = false;

private:
    // Turns an event into one searchable line. A connection payload gives "NewNetworkConnection
    // 5001 0 client1", a text payload "ChatText scripted: hello", and an event with neither its
    // value, as in "PauseTurns 5001".
    void Notice(Event* e)
    {
        const u32 type = e->GetType();
        // ChatText needs no test of its own: it is the one type left among those the constructor
        // registers for this handler.
        const char* name = type == Events::NewNetworkConnection.Value()   ? "NewNetworkConnection"
                           : type == Events::BeginGame.Value()            ? "BeginGame"
                           : type == Events::PlayerDisconnect.Value()     ? "PlayerDisconnect"
                           : type == Events::ConnectedToServer.Value()    ? "ConnectedToServer"
                           : type == Events::PauseTurns.Value()           ? "PauseTurns"
                           : type == Events::UnPauseTurns.Value()         ? "UnPauseTurns"
                           : type == Events::UpdateNetConnections.Value() ? "UpdateNetConnections"
                                                                          : "ChatText";
        std::string line = name;
        if (auto* c = dynamic_cast<const ConnectionEventData*>(e->GetData()))
            line += ' ' + std::to_string(c->playerId) + ' ' + std::to_string(c->playerCount) + ' ' + c->name;
        else if (auto* t = dynamic_cast<const TextEventData*>(e->GetData()))
            line += std::string(" ") + t->text;
        else
            line += ' ' + std::to_string(e->GetValue());
        notices.push_back(line);
        // Relies on BeginGame carrying a connection payload, from which the machine learns its own
        // player id and the number of players.
        if (type == Events::BeginGame.Value()) {
            auto* c = dynamic_cast<const ConnectionEventData*>(e->GetData());
            localId = c->playerId;
            players = c->playerCount;
            begun = true;
        }
    }
};

// A client machine in a child process: joins the host typed by address, plays until lastTurn with its script,
// then leaves and writes its command log into the pipe. Never returns.
[[noreturn]] void RunClient(const char* name, int pipeOut, u32 lastTurn, bool vanishAfterBegin,
                            const std::function<void(Machine&, u32)>& script)
{
    // Stays 1 unless the game began and the whole log went into the pipe.
    int code = 1;
    {
        // The inner block ends the Machine's life before _exit, which runs no destructors for
        // local objects.
        Machine client(name);
        // Starts the network through the ordinary event queue; the interface events that follow
        // are posted only once the thread reports that it has started.
        client.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
        client.RunUntil([&] { return client.network->IsStarted(); });
        client.Interface(Events::ConnectToIP, new TextEventData("127.0.0.1"));
        // Longer than the default wait, because the host begins only after every client has
        // joined.
        if (client.RunUntil([&] { return client.begun; }, 30.0f)) {
            if (vanishAfterBegin) {
                // Plays a few turns so that the connection is in full use, then ends the process
                // with neither a cancel nor a destructor, so the host is told nothing.
                client.Play(5, [](u32) {});
                _exit(0);
            }
            client.Play(lastTurn, [&](u32 turn) { script(client, turn); });
            const std::string log = client.CommandsUpTo(lastTurn);
            // The parent reads only after this process has ended, so the log has to fit into the
            // pipe's buffer or the write would block. The game here makes about eighty short
            // lines, well within it.
            code = write(pipeOut, log.data(), log.size()) == ssize_t(log.size()) ? 0 : 1;
        }
        // Reached also when the game never began, so that the client leaves in the regular way in
        // both cases.
        client.Interface(Events::CancelNetwork);
        client.RunUntil([&] { return !client.network->IsRunning(); }, 5.0f);
    }
    close(pipeOut);
    // Leaves without the exit handlers and buffered output that the fork copied from the test
    // runner, which would otherwise report a second time.
    _exit(code);
}

// A forked machine and the reading end of its pipe. Both stay -1 when the pipe could not be made,
// and lobby clients have no pipe at all.
struct Child
{
    pid_t pid = -1;
    int pipeIn = -1;
};

// Call it before building the parent's Machine. In the child it does not return, since RunClient
// ends the process.
Child StartClient(const char* name, bool vanishAfterBegin, std::function<void(Machine&, u32)> script)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunClient(name, fds[1], kLastTurn, vanishAfterBegin, script);
    }
    // The parent's copy of the writing end has to go, or the read in FinishClient would never see
    // the end of the data. As it is closed before the next client is forked, no other child holds
    // it either.
    close(fds[1]);
    return { pid, fds[0] };
}

// Waits for the child while the host keeps running frames, and returns what it wrote; "exit N" on failure.
std::string FinishClient(Machine& host, const Child& child)
{
    int status = 0;
    // Polls without blocking: the client still needs the host's turns to reach its last one, and
    // the host has to take in its leave. waitpid gives 0 while the child runs.
    const bool ended = host.RunUntil([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }, 30.0f);
    if (!ended) {
        // A child that overstays is killed and then reaped with a blocking wait, so that none
        // outlives the test.
        kill(child.pid, SIGKILL);
        waitpid(child.pid, &status, 0);
    }
    std::string log;
    char buffer[4096];
    for (ssize_t n; (n = read(child.pipeIn, buffer, sizeof buffer)) > 0;)
        log.append(buffer, size_t(n));
    close(child.pipeIn);
    // The text returned here cannot equal a command log, so the comparison in the test fails and
    // shows the code. A child ended by a signal gives "exit -1".
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return log;
}

// Hosts a game and returns once the given number of clients is in the lobby.
void HostUntilJoined(Machine& host, size_t clients)
{
    host.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
    ASSERT_TRUE(host.RunUntil([&] { return host.network->IsStarted(); }));
    host.Interface(Events::HostGame);
    size_t joined = 0;
    ASSERT_TRUE(host.RunUntil([&] {
        // Counts anew on each pass. The prefix matches ids 5000 to 5009, and the host's own entry,
        // 5000, is among them, hence clients + 1.
        joined = std::count_if(host.notices.begin(), host.notices.end(),
                               [](const std::string& n) { return n.rfind("NewNetworkConnection 500", 0) == 0; });
        return joined == clients + 1;
    }, 30.0f)) << joined << " of " << clients + 1 << " players in the lobby";
}

// Each machine issues commands at fixed turns, and the logs must agree line by line, turn numbers
// included. Which process becomes 5001 depends on who joins first, so the scripts and checks go by
// player id and not by client name.
TEST(Network, HostAndTwoClientsRunTheSameCommandsOnTheSameTurns)
{
    // Each client commands its own player, once forging the host's player, which the host must refuse.
    auto clientScript = [](Machine& m, u32 turn) {
        if (turn == 4)
            m.turns->QueueLocalEvent(Troop(m.localId, 37));
        // The y coordinate tells the players apart: 5002 gives 2.25 + 2 = 4.25. Both coordinates
        // are exact in binary, so their text can be compared.
        if (turn == 9)
            m.turns->QueueLocalEvent(Pick(Events::PlaceWYP, 1.5f, 2.25f + float(m.localId - 5000), m.localId));
        // Kind 41 marks the forgery: the host itself only ever sends kinds 33 and 37, so a 41
        // under player 5000 could come from nowhere else.
        if (turn == 12)
            m.turns->QueueLocalEvent(Troop(5000, 41));
        if (turn == 20 && m.localId == 5002)
            m.turns->QueueLocalEvent(Wall(1, 2, 3, 4, m.localId));
        // More than one packet holds, on the way to the host and back.
        if (turn == 35 && m.localId == 5001)
            for (s32 i = 0; i < 35; ++i)
                m.turns->QueueLocalEvent(Troop(m.localId, 33 + 4 * (i % 3)));
    };
    const Child first = StartClient("client1", false, clientScript);
    const Child second = StartClient("client2", false, clientScript);
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);

    Machine host("host");
    HostUntilJoined(host, 2);
    EXPECT_TRUE(host.Saw("NewNetworkConnection 5000 0 host"));
    host.Interface(Events::BeginGame);
    ASSERT_TRUE(host.RunUntil([&] { return host.begun; }));
    EXPECT_EQ(host.localId, 5000u);
    EXPECT_EQ(host.players, 3u);
    // Runs while turn 25 is being dispatched as done, which is too late for that turn. The tower
    // goes into turn 26 and, like other commands, runs two turns later, on 28.
    host.onTurnDone = [&](u32 turn) {
        if (turn == 25)
            host.turns->QueueLocalEvent(Tower(5000, 6, 7, 17));
    };
    // Plays 20 turns past the clients' last one, because they still depend on the host's packets
    // to finish it.
    host.Play(kLastTurn + 20, [&](u32 turn) {
        // Issued at turn 3 and run on turn 5, the line looked for below.
        if (turn == 3)
            host.turns->QueueLocalEvent(Troop(5000, 33));
        if (turn == 15)
            host.turns->QueueLocalEvent(Tower(5000, 4, 5, 13));
        if (turn == 30)
            for (s32 i = 0; i < 35; ++i)
                host.turns->QueueLocalEvent(Troop(5000, 33 + 4 * (i % 2)));
    });
    // The host runs frames during either wait, so the second client goes on playing while the
    // first is awaited.
    const std::string firstLog = FinishClient(host, first);
    const std::string secondLog = FinishClient(host, second);
    const std::string hostLog = host.CommandsUpTo(kLastTurn);

    // Covers both the order of the commands and the turn each one ran on.
    EXPECT_EQ(firstLog, hostLog);
    EXPECT_EQ(secondLog, hostLog);
    EXPECT_NE(hostLog.find("5 SendTroop 5000 33"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("BuildTower 5000 4 5 13"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("SendTroop 5001 37"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("SendTroop 5002 37"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("PlaceWYP 5002 1.5 4.25"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("BuildWall 1 2 3 4 5002 25"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("28 BuildTower 5000 6 7 17"), std::string::npos) << "issued after turn 25 closed";
    auto count = [&hostLog](const std::string& what) {
        size_t n = 0;
        for (size_t at = hostLog.find(what); at != std::string::npos; at = hostLog.find(what, at + 1))
            ++n;
        return n;
    };
    // One troop at turn 3 and 35 in the burst at turn 30 make 36; for player 5001 it is one at
    // turn 4 and 35 at turn 35. A lost or doubled packet would change the count.
    EXPECT_EQ(count("SendTroop 5000 "), 36u) << "every troop of the host's burst";
    EXPECT_EQ(count("SendTroop 5001 "), 36u) << "every troop of a client's burst";
    EXPECT_EQ(hostLog.find("SendTroop 5000 41"), std::string::npos) << "a client commanded another player";
    // The clients' leaves reach the host.
    EXPECT_TRUE(host.Saw("PlayerDisconnect 5001"));
    EXPECT_TRUE(host.Saw("PlayerDisconnect 5002"));
}

// A lobby client in a child process: joins after the delay, stays for the seconds given, then leaves; exits 0
// only when it ends up with the id it expects and saw the notice given, if any. Never returns.
[[noreturn]] void RunLobbyClient(const char* name, float delay, float stay, u32 expectedId, const char* mustSee)
{
    // 1 means it never connected, 2 that its id is not the one expected, 3 that the notice is
    // missing. When both checks fail, 3 wins.
    int code = 1;
    {
        Machine client(name);
        client.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
        client.RunUntil([&] { return client.network->IsStarted(); });
        // Holds the join back while frames go on, which fixes the order in which the clients get
        // their ids.
        client.RunUntil([] { return false; }, delay);
        client.Interface(Events::ConnectToIP, new TextEventData("127.0.0.1"));
        if (client.RunUntil([&] { return client.Saw("ConnectedToServer 0"); })) {
            client.RunUntil([] { return false; }, stay);
            // Read at the end of the stay, so that it shows the id after any renumbering.
            code = NetworkTestAccess::OwnKey() == expectedId ? 0 : 2;
            if (mustSee && !client.Saw(mustSee))
                code = 3;
        }
        client.Interface(Events::CancelNetwork);
        client.RunUntil([&] { return !client.network->IsRunning(); }, 5.0f);
    }
    _exit(code);
}

Child StartLobbyClient(const char* name, float delay, float stay, u32 expectedId, const char* mustSee = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0)
        RunLobbyClient(name, delay, stay, expectedId, mustSee);
    return { pid, -1 };
}

// Three clients join in turn; the second leaves in the lobby and the third takes its id.
TEST(Network, LobbyLeaveRenumbersTheClientsAbove)
{
    // Joins about a second apart; the third looks at its id before the first leaves.
    const Child first = StartLobbyClient("client1", 0.0f, 9.0f, 5001);
    // Joins at about 1 s and leaves at about 3.5 s. The third joins at about 2 s as 5003 and looks
    // at its id at about 6 s, when it must be 5002, while the first stays until about 9 s and
    // keeps 5001.
    const Child second = StartLobbyClient("client2", 1.0f, 2.5f, 5002);
    const Child third = StartLobbyClient("client3", 2.0f, 4.0f, 5002, "PlayerDisconnect 5002");
    Machine host("host");
    HostUntilJoined(host, 3);
    EXPECT_TRUE(host.Saw("NewNetworkConnection 5001 0 client1"));
    EXPECT_TRUE(host.Saw("NewNetworkConnection 5002 0 client2"));
    EXPECT_TRUE(host.Saw("NewNetworkConnection 5003 0 client3"));
    ASSERT_TRUE(host.RunUntil([&] { return host.Saw("PlayerDisconnect 5002"); }, 10.0f));
    // One more frame dispatches the updated list if it was queued just behind the leave.
    host.Frame();
    // The 3 counts the players left, host included. Ids close up above the gap: client3 moves from
    // 5003 to 5002, and client1 below it keeps its own.
    for (const char* notice : { "UpdateNetConnections 5000 3 host", "UpdateNetConnections 5001 3 client1",
                                "UpdateNetConnections 5002 3 client3" })
        EXPECT_TRUE(host.Saw(notice)) << notice;
    // The children end in another order than this one. That does no harm, as an ended child keeps
    // its status until it is waited for by pid.
    for (const Child& child : { first, second, third }) {
        int status = 0;
        ASSERT_TRUE(host.RunUntil([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }, 20.0f));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client exit " << WEXITSTATUS(status);
    }
}

TEST(Network, ClientThatStopsAnsweringIsLaggingThenDropped)
{
    const Child gone = StartClient("client1", true, {});
    ASSERT_GT(gone.pid, 0);
    Machine host("host");
    HostUntilJoined(host, 1);
    host.Interface(Events::BeginGame);
    ASSERT_TRUE(host.RunUntil([&] { return host.begun; }));
    int status = 0;
    // Reaps the child first, so what follows is known to happen with the client's process gone.
    ASSERT_TRUE(host.RunUntil([&] { return waitpid(gone.pid, &status, WNOHANG) == gone.pid; }));
    close(gone.pipeIn);

    ASSERT_TRUE(host.RunUntil([&] { return host.Saw("PauseTurns 5001"); }, 5.0f));
    // The turn clock waits for the lagging player.
    const u32 pausedAt = host.turns->GetCurrentTurn();
    ASSERT_TRUE(host.RunUntil([&] { return host.Saw("PlayerDisconnect 5001"); }, 10.0f));
    // One turn of leeway, for a turn already under way when the pause was noticed.
    EXPECT_LE(host.turns->GetCurrentTurn(), pausedAt + 1);
    // The pause must be lifted along with the drop, or the clock would go on waiting for a player
    // who is no longer there.
    EXPECT_TRUE(host.Saw("UnPauseTurns 5001"));
    // Without it the game goes on.
    EXPECT_TRUE(host.RunUntil([&] { return host.turns->GetCurrentTurn() > pausedAt + 10; }, 5.0f));
}

// A host in a child process that stays until its first client has joined and left; exits 0 when one did.
[[noreturn]] void RunDiscoveredHost()
{
    int code = 1;
    {
        Machine host("host");
        host.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
        host.RunUntil([&] { return host.network->IsStarted(); });
        host.Interface(Events::HostGame);
        // Both conditions must hold in this order, first the join and then the leave. If either
        // times out the code stays 1, and the host still cancels below.
        if (host.RunUntil([&] { return host.Saw("NewNetworkConnection 5001 0 client"); }, 30.0f) &&
            host.RunUntil([&] { return host.Saw("PlayerDisconnect 5001"); }, 20.0f))
            code = 0;
        host.Interface(Events::CancelNetwork);
        host.RunUntil([&] { return !host.network->IsRunning(); }, 5.0f);
    }
    _exit(code);
}

// Searching broadcasts every 0.5 s and the host answers each round: it is still listed, and shown, once.
TEST(Network, SearchFindsTheHostOnceAndJoinsIt)
{
    const pid_t hostPid = fork();
    if (hostPid == 0)
        RunDiscoveredHost();
    ASSERT_GT(hostPid, 0);
    Machine client("client");
    // One entry per ServerFound event, with the host's name and link id, so a repeated listing
    // shows up as a second entry.
    std::vector<std::pair<std::string, u32>> found;
    client.events->RegisterHandler(Events::ServerFound, new ScriptedHandler([&](Event* e) {
        const auto* name = dynamic_cast<const TextEventData*>(e->GetData());
        found.emplace_back(name ? name->text : "", e->GetValue());
    }));
    client.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
    ASSERT_TRUE(client.RunUntil([&] { return client.network->IsStarted(); }));
    ASSERT_TRUE(client.RunUntil([&] { return !found.empty(); }, 20.0f)) << "the host was never found";
    // Long enough for about six more search rounds, any of which could list the host again.
    client.RunUntil([] { return false; }, 3.0f);
    const u32 linkId = HashEventName("host");
    EXPECT_EQ(found, (std::vector<std::pair<std::string, u32>>{ { "host", linkId } }));

    // Joins by the link id found in the search, not by a typed address as the other tests do.
    client.Interface(Events::JoinGame, nullptr, linkId);
    // On the client the connection notices carry the number of players, here 2, where the host's
    // own lobby notices carry 0.
    EXPECT_TRUE(client.RunUntil([&] { return client.Saw("NewNetworkConnection 5001 2 client"); }, 10.0f));
    EXPECT_TRUE(client.Saw("ConnectedToServer 0"));
    EXPECT_TRUE(client.Saw("NewNetworkConnection 5000 2 host"));
    client.Interface(Events::CancelNetwork);
    int status = 0;
    // The child exits with 0 only after it has seen this client leave, so its code confirms that
    // the cancel above reached it.
    ASSERT_TRUE(client.RunUntil([&] { return waitpid(hostPid, &status, WNOHANG) == hostPid; }, 30.0f));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host saw the client join and leave";
}

TEST(Network, CancelEndsTheThreadAndHostingAgainStartsAfresh)
{
    Machine host("host");
    host.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
    ASSERT_TRUE(host.RunUntil([&] { return host.network->IsStarted(); }));
    host.Interface(Events::HostGame);
    ASSERT_TRUE(host.RunUntil([&] { return host.network->IsServer(); }));
    // Queued right before the cancel: with nobody else in the lobby the begin must have no effect,
    // which the check on begun confirms.
    host.Interface(Events::BeginGame);
    host.Interface(Events::CancelNetwork);
    ASSERT_TRUE(host.RunUntil([&] { return !host.network->IsRunning(); }, 11.0f));
    EXPECT_FALSE(host.network->IsServer());
    EXPECT_FALSE(host.begun) << "a host without clients does not begin";

    // Starts again on the same Network object with the handlers registered before, so anything
    // left over from the first session would show here.
    host.events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
    ASSERT_TRUE(host.RunUntil([&] { return host.network->IsStarted(); }));
    host.Interface(Events::HostGame);
    ASSERT_TRUE(host.RunUntil([&] { return host.network->IsServer(); }));
    EXPECT_TRUE(host.network->StopThread()) << "destruction's stop ends the thread within its bound";
    EXPECT_FALSE(host.network->IsRunning());
}

}

namespace {

// A turn record of one troop: the player's kind, on the turn (0 for a client's commands).
TurnRecord TroopRecord(u32 turn, u32 player, s32 kind)
{
    TurnRecord record;
    record.turn = turn;
    Event* troop = Troop(player, kind);
    record.events.resize(1);
    EventItem::Pack(*troop, record.events[0]);
    Event::Free(troop);
    return record;
}

// Stamps a packet's header as the stream of client 5001's connection numbers it.
void StampNumbered(Packet& p, u32 connectionId, u32 sequence)
{
    PacketHeader h = p.GetHeader();
    h.linkId = connectionId;
    h.sequence = sequence;
    h.lastSent = sequence;
    h.playerId = 5001;
    p.SetHeader(h);
}

// A packet of a header alone.
Packet HeaderOnly(u32 type, u32 linkId, u32 sequence, u32 playerId)
{
    PacketHeader h;
    h.type = type;
    h.linkId = linkId;
    h.sequence = sequence;
    h.playerId = playerId;
    Packet p;
    p.Write(&h, 1);
    return p;
}

// The client's control packets, as a client's stream builds them.
Packet ClientControl(u32 connectionId, u32 flag, u32 lastReceived, u32 from = 0, u32 to = 0)
{
    const PacketHeader h = { PacketControl, connectionId, 1, 0, lastReceived, 0, 0, 1, 5001, 0, 0 };
    return loopback::ControlPacket(h, flag, from, to);
}

// A scripted client that speaks raw UDP to a hosting Network module on loopback.
class ScriptedClientTest : public loopback::WinsockTest
{
protected:
    void SetUp() override
    {
        // Winsock has to be started before any socket is made.
        loopback::WinsockTest::SetUp();
        client = BoundSocket();
        // A second socket has a port of its own, so its datagrams reach the host from an address
        // that never joined.
        stranger = BoundSocket();
        host = std::make_unique<Machine>("host");
        host->events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
        ASSERT_TRUE(host->RunUntil([&] { return host->network->IsStarted(); }));
        host->Interface(Events::HostGame);
        ASSERT_TRUE(host->RunUntil([&] { return host->network->IsServer(); }));
    }
    void TearDown() override
    {
        // The module goes while Winsock is still running, because its thread uses sockets until it
        // is stopped.
        host.reset();
        loopback::WinsockTest::TearDown();
    }

    // Sends the first length bytes of p (all it holds when 0).
    void SendFrom(UdpSocket& from, const Packet& p, u32 length = 0)
    {
        Packet sent(p); // a copy holds 511 bytes; cut it back to the datagram meant
        // The position is the length that goes out, so a smaller one cuts the datagram short at
        // that byte.
        sent.SetPosition(length ? length : p.GetPosition());
        const SocketAddress to(loopback::Address(), kTestHostPort);
        from.SendTo(&to, &sent);
    }

    // Waits for the host's next datagram to the client while the host keeps running frames.
    bool HostAnswer(Packet& p)
    {
        return host->RunUntil([&] { return client->RecvFrom(&p, nullptr) >= 0; });
    }

    // Joins as "scripted"; the secret of the host's reply, which this connection's packets carry from now on.
    u32 Join()
    {
        SendFrom(*client, Record(PacketJoin, NoLinkId, PacketJoin, 0, "scripted"));
        Packet reply;
        EXPECT_TRUE(host->RunUntil([&] {
            return client->RecvFrom(&reply, nullptr) >= 0 && reply.GetHeader().type == PacketJoin;
        }));
        EXPECT_TRUE(host->RunUntil([&] { return host->Saw("NewNetworkConnection 5001 0 scripted"); }));
        return reply.GetHeader().value;
    }

    // Sends the first length bytes of p with the client's source address and port from another socket, as a
    // forger on the network would. Without the right to a raw socket it goes out of the client's own socket:
    // the host sees the same source either way.
    void Forge(const Packet& p, u32 length = 0)
    {
        length = length ? length : p.GetPosition();
        if (!SendForgedDatagram(client->GetBoundPort(), kTestHostPort, p.GetDataAt(0), length))
            SendFrom(*client, p, length);
    }

    // A client's numbered packet of commands: one troop of the kind for player 5001, with no turn of its own.
    static Packet Commands(u32 connectionId, u32 sequence, s32 troopKind)
    {
        Packet p;
        EXPECT_TRUE(TurnPacket::Write(TroopRecord(0, 5001, troopKind), {}, p));
        StampNumbered(p, connectionId, sequence);
        return p;
    }

    // Begins the game of the joined client, acknowledging the begin as its stream does.
    void BeginGame(u32 secret)
    {
        host->Interface(Events::BeginGame);
        Packet p;
        ASSERT_TRUE(host->RunUntil([&] {
            return client->RecvFrom(&p, nullptr) >= 0 && p.GetHeader().type == PacketBegin;
        }));
        SendFrom(*client, ClientControl(secret, ControlAcknowledge, 0));
        ASSERT_TRUE(host->RunUntil([&] { return host->begun; }));
    }

    // Builds a whole connection record, header and text field, as the client sends it for joins,
    // chat and leaves. SendFrom can then send less of it.
    static Packet Record(u32 type, u32 linkId, u32 sequence, u32 playerId, const char* text)
    {
        ConnectionRecord record;
        record.header.type = type;
        record.header.linkId = linkId;
        record.header.sequence = sequence;
        record.header.count = 1;
        record.header.playerId = playerId;
        record.SetText(text);
        Packet p;
        p.Write(&record, 1);
        return p;
    }

    // Reads the words from byte offset from up to, but not including, to. The header's 44 bytes
    // give eleven words.
    static std::vector<u32> Words(const Packet& p, u32 from, u32 to)
    {
        std::vector<u32> words;
        for (u32 at = from; at < to; at += 4)
            words.push_back(p.WordAt(at));
        return words;
    }

    std::unique_ptr<UdpSocket> client, stranger;
    std::unique_ptr<Machine> host;
};

// The reply keeps the game's link id and brings the connection's secret in its value word; from then on the
// secret stands in the link-id word of the host's packets to that client.
TEST_F(ScriptedClientTest, JoinReplyAndPlayerListCarryTheirWords)
{
    const u32 linkId = HashEventName("host");
    SendFrom(*client, Record(PacketJoin, NoLinkId, PacketJoin, 0, "scripted"));
    Packet reply;
    ASSERT_TRUE(HostAnswer(reply));
    EXPECT_EQ(reply.GetSize(), kConnectionRecordSize);
    const u32 secret = reply.GetHeader().value;
    EXPECT_NE(secret, 0u);
    EXPECT_NE(secret, linkId);
    EXPECT_NE(secret, NoLinkId);
    EXPECT_EQ(Words(reply, 0, kHeaderSize),
              (std::vector<u32>{ PacketJoin, linkId, PacketJoin, 0, 0, 5001, secret, 1, 5000, 0, 0 }));
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.GetDataAt(kHeaderSize)), "scripted");

    Packet list;
    ASSERT_TRUE(HostAnswer(list));
    EXPECT_EQ(Words(list, 0, kHeaderSize),
              (std::vector<u32>{ PacketPlayerList, secret, PacketPlayerList, 0, 0, 0, 0, 2, linkId, 0, 0 }));
    EXPECT_EQ(list.GetSize(), kHeaderSize + 8 + 5 + 8 + 9);
    EXPECT_EQ(list.WordAt(44), 5000u);
    EXPECT_EQ(list.WordAt(48), 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(list.GetDataAt(52)), "host");
    EXPECT_EQ(list.WordAt(57), 5001u);
    EXPECT_EQ(list.WordAt(61), 9u);
    EXPECT_STREQ(reinterpret_cast<const char*>(list.GetDataAt(65)), "scripted");
    EXPECT_TRUE(host->RunUntil([&] { return host->Saw("NewNetworkConnection 5001 0 scripted"); }));
}

// The host took the join, but its answer was lost, and then it began the game: the client, still asking,
// gets the same answer again, then takes the begin and acknowledges it, and the game begins.
TEST_F(ScriptedClientTest, JoinAnswerLostBeforeTheBeginIsGivenAgain)
{
    const u32 secret = Join(); // the answer read here stands for the one lost
    host->Interface(Events::BeginGame);
    Packet p;
    ASSERT_TRUE(host->RunUntil([&] {
        return client->RecvFrom(&p, nullptr) >= 0 && p.GetHeader().type == PacketBegin;
    }));

    SendFrom(*client, Record(PacketJoin, NoLinkId, PacketJoin, 0, "scripted"));
    ASSERT_TRUE(host->RunUntil([&] {
        return client->RecvFrom(&p, nullptr) >= 0 && p.GetHeader().type == PacketJoin;
    }, 2.0f)) << "the repeated join is answered after the begin";
    EXPECT_EQ(p.GetHeader().value, secret);
    EXPECT_EQ(p.GetHeader().turn, 5001u);
    SendFrom(*client, ClientControl(secret, ControlAcknowledge, 0));
    EXPECT_TRUE(host->RunUntil([&] { return host->begun; }));
}

// Each hostile datagram is followed by more; at the end the legitimate first chat line must still be taken.
TEST_F(ScriptedClientTest, HostileLobbyDatagramsLeaveTheConnectionWorking)
{
    const u32 secret = Join();

    const Packet turn = HeaderOnly(PacketTurnEvents, secret, 1, 5001);
    Packet badControl = Record(PacketControl, secret, 1, 5001, "");
    badControl.SetPosition(kHeaderSize);
    badControl.WriteU32(99);

    struct Case {
        const char* what;
        UdpSocket* from;
        Packet packet;
        u32 length;
    } cases[] = {
        { "chat of the game's own link id", client.get(), Record(PacketChat, HashEventName("host"), 1, 5001, "public"), 0 },
        { "chat of another link", client.get(), Record(PacketChat, secret + 1, 1, 5001, "other link"), 0 },
        { "chat of no connection", client.get(), Record(PacketChat, secret, 1, 5003, "nobody"), 0 },
        { "chat cut short", client.get(), Record(PacketChat, secret, 1, 5001, "cut"), kHeaderSize + 10 },
        { "turn packet in the lobby", client.get(), turn, 0 },
        { "three bytes", client.get(), Record(PacketChat, secret, 1, 5001, "tiny"), 3 },
        { "control with an unknown flag", client.get(), badControl, kControlPacketSize },
        { "leave from another address", stranger.get(), Record(PacketDisconnect, secret, 1, 5001, ""), kHeaderSize },
        { "chat from another address", stranger.get(), Record(PacketChat, secret, 1, 5001, "forged"), 0 },
    };
    for (const Case& c : cases)
        SendFrom(*c.from, c.packet, c.length);
    SendFrom(*client, Record(PacketChat, secret, 1, 5001, "scripted: hello"));
    ASSERT_TRUE(host->RunUntil([&] { return host->Saw("ChatText scripted: hello"); }));
    EXPECT_FALSE(host->Saw("PlayerDisconnect 5001"));
    EXPECT_EQ(std::count_if(host->notices.begin(), host->notices.end(),
                            [](const std::string& n) { return n.rfind("ChatText", 0) == 0; }),
              1)
        << "only the legitimate line is shown";
}

// Anyone may learn the game's link id from discovery and send from the client's address and port: a forged
// leave, resend request, chat line or command runs nothing, uses up none of the client's sequence numbers and
// drops nobody; the client's own packets, with the secret of its join reply, still count.
TEST_F(ScriptedClientTest, ForgedPacketsFromTheClientsAddressCountForNothing)
{
    const u32 secret = Join();
    BeginGame(secret);
    const u32 forgedIds[] = { HashEventName("host"), NoLinkId, 0, secret + 1 };
    const s32 kForgedTroop = 41, kOwnTroop = 37;
    for (u32 forgedId : forgedIds) {
        SCOPED_TRACE(forgedId);
        Forge(Record(PacketDisconnect, forgedId, 1, 5001, ""), kHeaderSize);
        Forge(ClientControl(forgedId, ControlResend, 0, 1, 5));
        Forge(Record(PacketChat, forgedId, 1, 5001, "scripted: forged"));
        for (u32 sequence = 1; sequence <= 3; ++sequence)
            Forge(Commands(forgedId, sequence, kForgedTroop));
    }
    SendFrom(*client, Commands(secret, 1, kOwnTroop));
    SendFrom(*client, Record(PacketChat, secret, 2, 5001, "scripted: own"));
    const std::string ownTroop = "SendTroop 5001 " + std::to_string(kOwnTroop);
    auto ran = [&](const std::string& command) {
        return std::any_of(host->commands.begin(), host->commands.end(),
                           [&](const std::string& line) { return line.find(command) != std::string::npos; });
    };
    ASSERT_TRUE(host->RunUntil([&] { return ran(ownTroop) && host->Saw("ChatText scripted: own"); }))
        << "the client's own packets 1 and 2 were taken";
    EXPECT_FALSE(ran("SendTroop 5001 " + std::to_string(kForgedTroop)));
    EXPECT_FALSE(host->Saw("ChatText scripted: forged"));
    EXPECT_FALSE(host->Saw("PauseTurns 5001"));
    EXPECT_FALSE(host->Saw("PlayerDisconnect 5001"));
}

// "host: " and the line make more than the 99 bytes a chat field holds, with a character across the cut.
TEST_F(ScriptedClientTest, ChatLineIsCutOnAWholeCharacter)
{
    SendFrom(*client, Record(PacketJoin, NoLinkId, PacketJoin, 0, "scripted"));
    ASSERT_TRUE(host->RunUntil([&] { return host->Saw("NewNetworkConnection 5001 0 scripted"); }));
    const std::string prefix = "host: ";
    struct Case {
        const char* character;
        size_t keptBytes; // of the character's bytes before the cut
    } cases[] = { { "\xC3\xA9", 1 }, { "\xE2\x82\xAC", 2 }, { "\xE2\x82\xAC", 1 }, { "\xF0\x9F\x98\x80", 3 } };
    for (const Case& c : cases) {
        const std::string before(99 - prefix.size() - c.keptBytes, 'a');
        const std::string line = before + c.character + "b";
        ASSERT_LT(line.size(), TextEventData::kTextSize) << "the line itself fits the interface's payload";
        host->Interface(Events::ChatText, new TextEventData(line.c_str()));
        Packet chat;
        ASSERT_TRUE(host->RunUntil([&] {
            return client->RecvFrom(&chat, nullptr) >= 0 && chat.GetHeader().type == PacketChat;
        }));
        const char* sent = reinterpret_cast<const char*>(chat.GetDataAt(kHeaderSize));
        EXPECT_EQ(std::string(sent), prefix + before) << "the whole character is left out, not half of it";
        EXPECT_TRUE(host->RunUntil([&] { return host->Saw("ChatText " + prefix + before); }));
    }
}

// A client with a gap still acknowledges its begin every 0.2 s; the pause its resend request caused must last
// until an acknowledgement shows that the missing packets arrived.
TEST_F(ScriptedClientTest, LagPauseLastsUntilTheResentPacketsArrive)
{
    const u32 secret = Join();
    BeginGame(secret);
    Packet p;
    u32 newest = 0;
    ASSERT_TRUE(host->RunUntil([&] {
        while (client->RecvFrom(&p, nullptr) >= 0)
            if (p.GetHeader().type == PacketTurnEvents)
                newest = std::max(newest, p.GetHeader().sequence);
        return newest >= 3;
    }));

    auto count = [&](const std::string& notice) { return std::count(host->notices.begin(), host->notices.end(), notice); };
    SendFrom(*client, ClientControl(secret, ControlResend, 1, 2, 2));
    ASSERT_TRUE(host->RunUntil([&] { return count("PauseTurns 5001") == 1; }));
    const auto unpausedBefore = count("UnPauseTurns 5001");
    for (int i = 0; i < 3; ++i) {
        SendFrom(*client, ClientControl(secret, ControlAcknowledge, 1));
        host->RunUntil([] { return false; }, 0.1f);
    }
    EXPECT_EQ(count("UnPauseTurns 5001"), unpausedBefore) << "still missing packet 2";
    SendFrom(*client, ClientControl(secret, ControlAcknowledge, newest));
    EXPECT_TRUE(host->RunUntil([&] { return count("UnPauseTurns 5001") > unpausedBefore; }));
}

// A second "TurnDone" for a turn the host has closed already (as an end-turn key press once sent) must not make a
// second record of that turn: the clients would take the one after it for a turn they have run.
TEST_F(ScriptedClientTest, ALateTurnDoneMakesNoSecondRecordOfItsTurn)
{
    const u32 secret = Join();
    BeginGame(secret);
    Packet p;
    host->onTurnDone = [&](u32 turn) { host->events->QueueNetworkEvent(new Event(Events::TurnDone, nullptr, 0), turn); };

    std::map<u32, u32> turnOfSequence;
    u32 newest = 0;
    ASSERT_TRUE(host->RunUntil([&] {
        while (client->RecvFrom(&p, nullptr) >= 0)
            if (p.GetHeader().type == PacketTurnEvents) {
                turnOfSequence[p.GetHeader().sequence] = p.GetHeader().turn;
                newest = std::max(newest, p.GetHeader().sequence);
            }
        SendFrom(*client, ClientControl(secret, ControlAcknowledge, newest));
        return turnOfSequence.size() >= 20;
    }));
    u32 previous = 0;
    for (const auto& [sequence, turn] : turnOfSequence) {
        EXPECT_EQ(turn, previous + 1) << "packet " << sequence << " carries the next turn";
        previous = turn;
    }
}

}

namespace {

const u32 kScriptedLinkId = 0x1234567;
const u32 kScriptedSecret = 0x7654321;

// A client Network module joined to a scripted host that speaks raw UDP and numbers its own turn packets.
class ScriptedHostTest : public loopback::WinsockTest
{
protected:
    void SetUp() override
    {
        loopback::WinsockTest::SetUp();
        hostSocket = std::make_unique<UdpSocket>();
        ASSERT_TRUE(hostSocket->Create(SOCK_DGRAM) && hostSocket->SetNonBlocking() && hostSocket->Bind(kTestHostPort));
        client = std::make_unique<Machine>("client");
        client->events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
        ASSERT_TRUE(client->RunUntil([&] { return client->network->IsStarted(); }));
        client->Interface(Events::ConnectToIP, new TextEventData("127.0.0.1"));
        Packet request;
        ASSERT_TRUE(client->RunUntil([&] {
            return hostSocket->RecvFrom(&request, &clientAddress) >= 0 && request.GetHeader().type == PacketJoin;
        }));

        ConnectionRecord reply;
        reply.header = { PacketJoin, kScriptedLinkId, PacketJoin, 0, 0, 5001, kScriptedSecret, 1, 5000, 0, 0 };
        reply.SetText("client");
        Packet p;
        p.Write(&reply, 1);
        hostSocket->SendTo(&clientAddress, &p);
        ASSERT_TRUE(client->RunUntil([&] { return client->Saw("ConnectedToServer 0"); }));

        PacketHeader begin;
        begin.type = PacketBegin;
        begin.linkId = kScriptedSecret;
        begin.value = 2;
        begin.playerId = 5001;
        p.Clear();
        p.Write(&begin, 1);
        hostSocket->SendTo(&clientAddress, &p);
        ASSERT_TRUE(client->RunUntil([&] { return client->begun; }));
        EXPECT_EQ(client->localId, 5001u);
        EXPECT_EQ(client->players, 2u);

        // The host's first keep-alive ends the client's acknowledgements of the begin.
        const PacketHeader ack = { PacketControl, kScriptedSecret, 1, 0, 0, 0, 0, 1, 5001, 0, 0 };
        Packet keepAlive = loopback::ControlPacket(ack, ControlAcknowledge, 0, 0);
        hostSocket->SendTo(&clientAddress, &keepAlive);
    }
    void TearDown() override
    {
        client.reset();
        hostSocket.reset();
        loopback::WinsockTest::TearDown();
    }

    // Sends host turn `turn` (one troop of the host's) as numbered packet `sequence`, with its earlier turns,
    // stamped with the connection id given (the secret, as the host stamps it).
    void SendTurn(u32 sequence, u32 turn, u32 connectionId = kScriptedSecret)
    {
        std::deque<TurnRecord> history;
        for (u32 older = turn - 1; older >= 1 && history.size() < TurnPacket::kMaxOlderTurns; --older)
            history.push_back(Record(older));
        Packet p;
        ASSERT_TRUE(TurnPacket::Write(Record(turn), history, p));
        StampNumbered(p, connectionId, sequence);
        hostSocket->SendTo(&clientAddress, &p);
    }

    static TurnRecord Record(u32 turn) { return TroopRecord(turn, 5000, 33); }

    // The turns on which the client ran the host's troops.
    std::vector<u32> TroopTurns() const
    {
        // In the tests that use this, only the host's troops are run, so each logged line stands
        // for one of them.
        std::vector<u32> turns;
        for (const std::string& line : client->commands)
            turns.push_back(u32(std::stoul(line)));
        return turns;
    }

    // True once the client asked for the numbers from..to.
    bool ResendRequested(u32 from, u32 to)
    {
        // Takes packets off the socket until one matches. The flag and the range follow the header
        // at bytes 44, 48 and 52. When it returns false, everything that was waiting has been
        // consumed.
        Packet p;
        while (hostSocket->RecvFrom(&p, nullptr) >= 0)
            if (p.GetHeader().type == PacketControl && p.WordAt(44) == ControlResend && p.WordAt(48) == from &&
                p.WordAt(52) == to)
                return true;
        return false;
    }

    std::unique_ptr<UdpSocket> hostSocket;
    SocketAddress clientAddress;
    std::unique_ptr<Machine> client;
};

TEST_F(ScriptedHostTest, MissedTurnIsCaughtUpFromTheNextPacket)
{
    for (u32 turn = 1; turn <= 7; ++turn)
        SendTurn(turn, turn);
    SendTurn(9, 9);
    ASSERT_TRUE(client->RunUntil([&] { return client->turns->GetCurrentTurn() == 10; }));
    client->events->Tick(kUnlimited);
    EXPECT_EQ(TroopTurns(), (std::vector<u32>{ 3, 4, 5, 6, 7, 8, 9, 10 }));
    // The resent packet of turn 8 changes nothing.
    SendTurn(8, 8);
    client->RunUntil([] { return false; }, 0.3f);
    EXPECT_EQ(client->turns->GetCurrentTurn(), 10u);
    EXPECT_FALSE(ResendRequested(8, 8));
}

// The host's packets count on the client only with the secret of its join reply: turns stamped with the
// game's own link id, which anyone may learn, run nothing and use up no number.
TEST_F(ScriptedHostTest, HostPacketsWithoutTheSecretCountForNothing)
{
    for (u32 forgedId : { kScriptedLinkId, NoLinkId, 0u }) {
        for (u32 turn = 1; turn <= 3; ++turn)
            SendTurn(turn, turn, forgedId);
        Packet leave = HeaderOnly(PacketDisconnect, forgedId, 1, 5001);
        hostSocket->SendTo(&clientAddress, &leave);
    }
    client->RunUntil([] { return false; }, 0.3f);
    EXPECT_EQ(client->turns->GetCurrentTurn(), 1u);
    for (u32 turn = 1; turn <= 3; ++turn)
        SendTurn(turn, turn);
    ASSERT_TRUE(client->RunUntil([&] { return client->turns->GetCurrentTurn() == 4; }));
    client->events->Tick(kUnlimited);
    EXPECT_EQ(TroopTurns(), (std::vector<u32>{ 3, 4 }));
    EXPECT_FALSE(client->Saw("PlayerDisconnect 5000")) << "the host was not dropped";
}

// Forty troops issued at once take more than one packet: they reach the host whole and in their order.
TEST_F(ScriptedHostTest, ClientCommandsBeyondOnePacketGoInTheNext)
{
    std::vector<u32> issued, received;
    for (u32 i = 0; i < 40; ++i) {
        issued.push_back(33 + 4 * (i % 3));
        client->turns->QueueLocalEvent(Troop(5001, s32(issued.back())));
    }
    client->RunUntil([&] {
        Packet p;
        while (hostSocket->RecvFrom(&p, nullptr) >= 0) {
            TurnRecord own;
            std::vector<TurnRecord> older;
            if (p.GetHeader().type == PacketTurnEvents && TurnPacket::Read(p, own, older))
                for (const EventItem& item : own.events)
                    received.push_back(item.payload[2]);
        }
        return received.size() >= issued.size();
    });
    EXPECT_EQ(received, issued);
}

TEST_F(ScriptedHostTest, ClientMissingMoreThanSixTurnsWaitsForTheResend)
{
    SendTurn(1, 1);
    SendTurn(9, 9);
    ASSERT_TRUE(client->RunUntil([&] { return ResendRequested(2, 8); }));
    EXPECT_EQ(client->turns->GetCurrentTurn(), 2u);
    for (u32 turn = 2; turn <= 8; ++turn)
        SendTurn(turn, turn);
    ASSERT_TRUE(client->RunUntil([&] { return client->turns->GetCurrentTurn() == 10; }));
    client->events->Tick(kUnlimited);
    EXPECT_EQ(TroopTurns(), (std::vector<u32>{ 3, 4, 5, 6, 7, 8, 9, 10 }));
}

}
