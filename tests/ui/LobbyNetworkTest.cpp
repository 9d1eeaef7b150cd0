// The host's lobby with two clients, each a process of its own on loopback: their names in their colours with
// team lists, chat both ways, and a client that leaves.

#include "core/EventNames.h"
#include "net/TextEventData.h"
#include "net/TurnManager.h"
#include "tests/net/NetTestSupport.h"
#include "tests/ui/UiFixture.h"
#include "win32/WinTime.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Chosen once, so that forked clients find the host of their parent; apart from the network tests' block.
const u16 kLobbyHostPort = u16(20000 + (getpid() % 4000) * 5);
// The clients search for this text in each chat line, and the test types the same words into the
// edit box, so the two must be changed together.
const char* const kHostChat = "hi all";

// Runs frames until done() holds or the time is up, and returns whether it held. The condition is
// tested before the clock, so one that already holds succeeds without a frame. The clock is read
// only between frames, so a slow frame can overrun the limit.
template <class Done>
bool RunFor(Done done, float seconds, const std::function<void()>& frame)
{
    const DWORD end = timeGetTime() + DWORD(seconds * 1000);
    while (!done()) {
        if (timeGetTime() > end)
            return false;
        frame();
    }
    return true;
}

// A client without an interface: waits for the go byte, joins by address, says hello, waits for the host's
// line; the leaver then leaves, the stayer waits for the quit byte. Exits 0 when it saw the host's line.
[[noreturn]] void RunClient(const char* name, int control, bool leaves)
{
    char go = 0;
    // The read blocks until the parent writes, which lets the test decide when each client joins.
    // Exit code 2 tells a failed start from a client that ran but missed the host's line, which
    // gives 1.
    if (read(control, &go, 1) != 1)
        _exit(2);
    // The host's row for this client is later expected to show this name, so it is set before the
    // network object is first asked for.
    setenv("VNH_HOSTNAME", name, 1);
    EventManager* events = EventManager::Instance();
    TurnManager::Instance();
    Network* network = Network::Instance();
    NetworkTestAccess::UsePorts(kLobbyHostPort);
    network->RegisterHandlers();
    bool connected = false, sawHost = false;
    // The handlers capture locals by reference. That holds because this function ends in _exit and
    // never returns, so the locals outlive every dispatch.
    events->RegisterHandler(Events::ConnectedToServer, new nettest::ScriptedHandler([&](Event*) { connected = true; }));
    events->RegisterHandler(Events::ChatText, new nettest::ScriptedHandler([&](Event* e) {
        auto* line = dynamic_cast<const TextEventData*>(e->GetData());
        // Once true, sawHost stays true, whatever lines follow. The search is for a part of the
        // text, so a line may carry more than the words typed.
        sawHost = sawHost || (line && std::string(line->text).find(kHostChat) != std::string::npos);
    }));
    auto frame = [&] {
        events->Tick(std::numeric_limits<float>::infinity());
        Sleep(2);
    };
    events->QueueEvent(new Event(Events::Multiplayer, nullptr, 0));
    // The results of these waits are ignored: a step that times out lets the client go on, and the
    // failure shows in the end as a missing host line.
    RunFor([&] { return network->IsStarted(); }, 10.0f, frame);
    events->QueueNetworkEvent(new Event(Events::ConnectToIP, new TextEventData("127.0.0.1"), 0), 0);
    RunFor([&] { return connected; }, 20.0f, frame);
    const std::string hello = std::string("hello from ") + name;
    events->QueueNetworkEvent(new Event(Events::ChatText, new TextEventData(hello.c_str()), 0), 0);
    RunFor([&] { return sawHost; }, 30.0f, frame);
    if (!leaves) {
        // Without O_NONBLOCK the read would stop the frames, and this client would handle no
        // events while it waits. Now a read without a byte returns -1 and the next frame runs.
        fcntl(control, F_SETFL, O_NONBLOCK);
        RunFor([&] { return read(control, &go, 1) == 1; }, 30.0f, frame);
    }
    events->QueueNetworkEvent(new Event(Events::CancelNetwork, nullptr, 0), 0);
    RunFor([&] { return !network->IsRunning(); }, 5.0f, frame);
    // _exit skips the exit handlers and static destructors copied from the parent process, which
    // are not the child's to run.
    _exit(sawHost ? 0 : 1);
}

struct Client
{
    // -1 means no process to wait for: the pipe or fork failed, or Finish has already collected
    // the child.
    pid_t pid = -1;
    int control = -1;
};

Client StartClient(const char* name, bool leaves)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    // The child keeps the read end and the parent the write end. RunClient does not return, so the
    // child never reaches the lines below or the test that follows.
    if (pid == 0) {
        close(fds[1]);
        RunClient(name, fds[0], leaves);
    }
    close(fds[0]);
    return { pid, fds[1] };
}

// The clients are forked before the window and device exist, so that they share nothing of the display.
class LobbyNetwork : public UiFixture
{
protected:
    void SetUp() override
    {
        // Both forks come before the host's name is set and the interface starts, so the children
        // inherit neither.
        ann = StartClient("Ann", false);
        bob = StartClient("Bob", true);
        ASSERT_GT(ann.pid, 0);
        ASSERT_GT(bob.pid, 0);
        setenv("VNH_HOSTNAME", "Host", 1);
        UiFixture::SetUp();
        NetworkTestAccess::UsePorts(kLobbyHostPort);
    }

    void TearDown() override
    {
        for (Client* c : { &ann, &bob }) {
            // A result of 0 means the child is still running. It is killed and then waited for, so
            // that a failed test leaves neither a running client nor a zombie.
            if (c->pid > 0 && waitpid(c->pid, nullptr, WNOHANG) == 0) {
                kill(c->pid, SIGKILL);
                waitpid(c->pid, nullptr, 0);
            }
            close(c->control);
        }
        UiFixture::TearDown();
    }

    bool RunUntil(const std::function<bool()>& done, float seconds = 30.0f)
    {
        // Each step runs an interface frame and a short sleep, which gives the client processes
        // time to run.
        return RunFor(done, seconds, [this] {
            Frame();
            Sleep(2);
        });
    }

    // The child's exit code once it ended, with frames running meanwhile; -1 when it did not end.
    int Finish(Client& c)
    {
        int status = 0;
        if (!RunUntil([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; }))
            return -1;
        // The id is forgotten once the child is collected, because the system may reuse it and
        // TearDown would otherwise signal another process.
        c.pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Row n counts as shown when both its name, control 48 + n, and its team list, control 31 + n,
    // are visible. Rows 1 and 2 give "12".
    std::string ShownRows()
    {
        std::string rows;
        for (int n = 1; n <= 4; ++n)
            if (Visible(48 + n, DXUT_CONTROL_STATIC) && Visible(31 + n, DXUT_CONTROL_COMBOBOX))
                rows += char('0' + n);
        return rows;
    }

    std::wstring RowName(int n) { return static_cast<CDXUTStatic*>(ui->GetControl(48 + n, DXUT_CONTROL_STATIC))->GetText(); }

    bool ChatShows(const std::wstring& part)
    {
        CDXUTListBox* list = static_cast<CDXUTListBox*>(ui->GetControl(69, DXUT_CONTROL_LISTBOX));
        // A missing list box ends the loop at once and reads as no match.
        for (int i = 0; list && i < list->GetSize(); ++i)
            if (std::wstring(list->GetItem(i)->strText).find(part) != std::wstring::npos)
                return true;
        return false;
    }

    Client ann, bob;
};

}

TEST_F(LobbyNetwork, HostSeesBothClientsTheirChatAndTheLeaver)
{
    Key(VK_SPACE);
    Key(VK_SPACE);
    Click(3);
    ASSERT_TRUE(RunUntil([] { return Network::Instance()->IsStarted(); }));
    ClickBox(56, DXUT_CONTROL_RADIOBUTTON);
    Click(28);
    ASSERT_EQ(ui->GetCurrentScreenId(), UIState::kLobbyScreen);
    // Ann first, so that she is player 2.
    ASSERT_EQ(write(ann.control, "g", 1), 1);
    ASSERT_TRUE(RunUntil([&] { return ShownRows() == "12"; })) << ShownRows();
    ASSERT_EQ(write(bob.control, "g", 1), 1);
    ASSERT_TRUE(RunUntil([&] { return ShownRows() == "123"; })) << ShownRows();
    EXPECT_EQ(RowName(1), L"Host");
    EXPECT_EQ(RowName(2), L"Ann");
    EXPECT_EQ(RowName(3), L"Bob");
    EXPECT_EQ(App::Instance()->m_playerCount, 3);
    const D3DCOLOR colours[] = { 0xFFFF0000, 0xFF0000FF, 0xFF00FF00 };
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(D3DCOLOR(ui->GetControl(48 + n, DXUT_CONTROL_STATIC)->GetElement(0)->FontColor.States[0]),
                  colours[n - 1]) << "row " << n;
        CDXUTComboBox* team = static_cast<CDXUTComboBox*>(ui->GetControl(31 + n, DXUT_CONTROL_COMBOBOX));
        // Odd rows start in Team 1 and even rows in Team 2, so rows 1 and 3 are on the same side.
        EXPECT_STREQ(team->GetSelectedItem()->strText, n % 2 ? L"Team 1" : L"Team 2") << "row " << n;
    }

    EXPECT_TRUE(RunUntil([&] { return ChatShows(L"hello from Ann") && ChatShows(L"hello from Bob"); }));
    CDXUTEditBox* box = static_cast<CDXUTEditBox*>(ui->GetControl(70, DXUT_CONTROL_EDITBOX));
    box->SetText(L"hi all");
    // The focus has to be on the edit box before the Return character arrives, since typed
    // characters go to the focused control. It is cleared afterwards so that later input does not
    // land in the box.
    CDXUTDialog::RequestFocus(box);
    Deliver(WM_CHAR, VK_RETURN);
    CDXUTDialog::ClearFocus();

    // Waiting for Bob also runs the host's frames. His exit code is 0 only if the typed line
    // reached him before he left.
    EXPECT_EQ(Finish(bob), 0) << "Bob saw the host's line and left";
    EXPECT_TRUE(RunUntil([&] { return ShownRows() == "12"; })) << ShownRows();
    // Bob held the last row, so his leaving must not renumber Ann.
    EXPECT_EQ(RowName(2), L"Ann");
    EXPECT_EQ(App::Instance()->m_playerCount, 2);

    // This byte ends Ann's wait. She has stayed connected until now, which the two-row check above
    // depends on.
    ASSERT_EQ(write(ann.control, "q", 1), 1);
    EXPECT_EQ(Finish(ann), 0) << "Ann saw the host's line";
    Click(9);
    EXPECT_TRUE(RunUntil([] { return !Network::Instance()->IsRunning(); }, 10.0f));
}
