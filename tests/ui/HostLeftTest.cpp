// A client's game whose host goes away: the client joins a scripted host (raw UDP on loopback) through the
// title screen and the lobby as a player does, loads the game the host begins, and then the host leaves with
// its leave packet or falls silent. The client shows the host disconnected, fades out and is back at the title
// with the network game left, never stuck in a dead game.

#include <string>
#include <unistd.h>

#include "dxut/CDXUTEditBox.h"
#include "game/Player.h"
#include "net/Link.h"
#include "net/Network.h"
#include "net/Packet.h"
#include "net/UdpSocket.h"
#include "tests/net/NetTestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/ControlIds.h"
#include "win32/WinTime.h"

namespace {

const u32 kHostLinkId = 0x2345678;
const u32 kConnectionSecret = 0x3456789;   // the join reply's value: the link id of every later packet
const u32 kClientId = 5001;
const u16 kHostPort = u16(45000 + (getpid() % 2000) * 5);

class HostLeft : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
        NetworkTestAccess::UsePorts(kHostPort);
        ASSERT_TRUE(m_host.Create(SOCK_DGRAM) && m_host.SetNonBlocking() && m_host.Bind(kHostPort));
    }

    void TearDown() override
    {
        m_host.Close();
        UiFixture::TearDown();
        WSACleanup();
    }

    // Frames, with the network thread given time, until done() holds or the seconds have passed.
    template <class Done>
    bool FramesUntil(Done done, float seconds)
    {
        const DWORD end = timeGetTime() + DWORD(seconds * 1000);
        while (!done()) {
            if (timeGetTime() > end)
                return false;
            Frame();
            usleep(2000);
        }
        return true;
    }

    void SendToClient(const PacketHeader& h, const char* text = nullptr)
    {
        Packet p;
        if (text) {
            ConnectionRecord record;
            record.header = h;
            record.SetText(text);
            p.Write(&record, 1);
        } else {
            p.Write(&h, 1);
        }
        m_host.SendTo(&m_client, &p);
    }

    // Title, Multiplayer, Join IP Game with the loopback address, Ok; the scripted host accepts the join and
    // begins a game of two; the client loads it as player 5001.
    void JoinAndBegin()
    {
        Key(VK_SPACE);
        Key(VK_SPACE);
        Click(kMultiplayer);
        ASSERT_TRUE(FramesUntil([] { return Network::Instance()->IsStarted(); }, 10.0f));
        ClickBox(kJoinIPRadio, DXUT_CONTROL_RADIOBUTTON);
        auto* box = static_cast<CDXUTEditBox*>(ui->GetControl(kAddressBox, DXUT_CONTROL_EDITBOX));
        ASSERT_NE(box, nullptr);
        box->SetText(L"127.0.0.1");
        CDXUTDialog::RequestFocus(box);
        Deliver(WM_CHAR, VK_RETURN);
        CDXUTDialog::ClearFocus();
        Click(kNetworkOk);

        Packet request;
        ASSERT_TRUE(FramesUntil([&] {
            return m_host.RecvFrom(&request, &m_client) >= 0 && request.GetHeader().type == PacketJoin;
        }, 10.0f));
        SendToClient({ PacketJoin, kHostLinkId, PacketJoin, 0, 0, kClientId, kConnectionSecret, 1, 5000, 0, 0 }, "client");
        ASSERT_TRUE(FramesUntil([&] { return ui->GetCurrentScreenId() == UIState::kLobbyScreen; }, 5.0f));
        PacketHeader begin;
        begin.type = PacketBegin;
        begin.linkId = kConnectionSecret;
        begin.value = 2;
        begin.playerId = kClientId;
        SendToClient(begin);
        ASSERT_TRUE(FramesUntil([] { return g_gameLoaded; }, 10.0f));
        ASSERT_EQ(App::Instance()->GetLocalPlayerId(), int(kClientId));
        // The host's keep-alive ends the client's acknowledgements of the begin.
        SendToClient({ PacketControl, kConnectionSecret, 1, 0, 0, 0, 0, 1, kClientId, 0, 0 });
    }

    UdpSocket m_host;
    SocketAddress m_client;
};

TEST_F(HostLeft, TheClientShowsItAndGoesBackToTheTitle)
{
    struct Case { const char* what; bool leavePacket; float seconds; } cases[] = {
        { "leave packet", true, 5.0f },
        { "silence past the drop limit", false, 12.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JoinAndBegin();
        Player* host = App::Instance()->m_players.at(0);
        if (c.leavePacket) {
            PacketHeader leave;
            leave.type = PacketDisconnect;
            leave.linkId = kConnectionSecret;
            leave.sequence = 1;
            leave.lastSent = 1;
            leave.playerId = kClientId;
            SendToClient(leave);
        }
        ASSERT_TRUE(FramesUntil([&] { return host->IsDisconnected(); }, c.seconds)) << "the host is shown gone";
        EXPECT_TRUE(g_gameLoaded) << "the notice is seen before the game ends";
        ASSERT_TRUE(FramesUntil([&] { return !g_gameLoaded; }, 10.0f)) << "the game ends by itself";
        EXPECT_EQ(ui->GetCurrentScreenId(), int(UIState::kTitleScreen));
        EXPECT_TRUE(FramesUntil([] { return !Network::Instance()->IsRunning(); }, 10.0f)) << "the network game is left";
    }
}

}
