#pragma once
// One end of a connection between the host and one client: numbered packets, acknowledgement of what
// arrived, resending on request, and early packets put back into order. Reliability is pulled: a receiver
// that sees a gap (a later packet, or a header whose last-sent number it has not received) keeps the early
// packets and asks for the missing range every 0.2 s until it is filled; a sender keeps a copy of each
// numbered packet until the peer's headers acknowledge it.

#include "net/Link.h"

#include <deque>
#include <map>
#include <memory>

// What ValidatePacket makes of a received packet.
enum StreamCode : u32 {
    StreamInOrder = 2,           // the next packet in order: process it
    StreamBuffered = 4,          // ahead of order: a copy is kept until the gap closes
    StreamResendRequested = 8,   // the peer asks for a resend
    StreamAcknowledged = 16,     // the peer acknowledges
    StreamGapFilled = 256,       // in order and closes the gap: process it, then TakeNextInOrder
    StreamRejected = 512,        // another link, already received, malformed or far ahead: drop it
};

enum StreamState : u32 {
    StreamGapOpen = 4,           // receive side: requesting the missing range
    StreamResendDue = 8,         // send side: the peer asked for a range
    StreamAckDue = 16,           // receive side: gap closed, acknowledgement to send; send side: begin acknowledged
    StreamIdle = 512,
};

// The flag word of a control packet.
enum ControlFlag : u32 {
    ControlResend = 8,
    ControlAcknowledge = 16,
};

const u32 kControlPacketSize = kHeaderSize + 12;

class DataStream : public Link
{
public:
    // The connection on the shared socket: all counters 0, both states idle, nothing kept or buffered.
    explicit DataStream(UdpSocket* socket);

    // Numbers p (sequence = ++last sent), stamps the acknowledgement words, link id and player id, and sends
    // it; keeps a copy unless the send failed with more than would-block, which takes the number back (false).
    bool SendReliablePacket(Packet* p);

    // Classifies a received packet of this connection and updates the stream (StreamCode). Only
    // disconnect, chat, turn and control packets are numbered; every other type is refused here.
    u32 ValidatePacket(const Packet* p);

    // Takes p's sequence as received when it is the next in order.
    bool AcceptNextSequence(const Packet* p);

    // Removes and returns the buffered packet that is next in order, taking its number as received; null
    // when there is none.
    std::unique_ptr<Packet> TakeNextInOrder();

    // Takes everything up to p's sequence as received after a catch-up from a packet's earlier turns, and
    // makes the acknowledgement due.
    void CloseGap(const Packet* p);

    // The packets received ahead of order, by sequence number.
    const std::map<u32, std::unique_ptr<Packet>>& GetOutOfOrderList() const { return m_buffered; }

    // Timers and sending of resend requests, acknowledgements and resends; once per network loop.
    void Update(float dt);

    // Sends a control packet with the flag and the missing range; it uses up no number.
    bool SendControl(u32 flag);

    // Sends the reliable leave packet of this connection.
    bool SendDisconnect();

    // Gives the client newId after leaverId left, and tells it so in a raw new-id packet.
    bool SendPlayerId(u32 newId, u32 leaverId);

    // Writes a begin header for the number of players at p's position; false when it does not fit.
    static bool WriteBeginHeader(Packet& p, u32 players);

    // Sends the raw begin packet until the client acknowledged it; its sequence word repeats last sent.
    bool SendBeginGame(u32 players);

    // The client acknowledged the begin: stop sending it.
    void MarkBeginAcknowledged();

    // True once the begin was acknowledged.
    bool IsBeginAcknowledged() const { return m_beginAcknowledged; }

    // Sets the receive state.
    void SetReceiveState(u32 state) { m_receiveState = state; }

    // Sets the send state; StreamAckDue starts the acknowledgements of the begin, the first after 0.11 s.
    void SetSendState(u32 state);

    u32 GetLastSent() const { return m_lastSent; }
    u32 GetLastReceived() const { return m_lastReceived; }
    u32 GetPeerAcknowledged() const { return m_peerAcknowledged; }
    u32 GetReceiveState() const { return m_receiveState; }
    u32 GetSendState() const { return m_sendState; }
    size_t GetKeptCount() const { return m_kept.size(); }

private:
    u32 BufferOutOfOrder(const Packet* p, u32 sequence);
    void TrackGap();
    void PurgeAcknowledged();
    void ResendRequested();
    void StampHeader(Packet* p, u32 sequence) const;

    Packet m_outPacket;
    std::deque<Packet> m_kept;                           // numbered packets sent, in sending order
    std::map<u32, std::unique_ptr<Packet>> m_buffered;   // received ahead of order, by sequence
    u32 m_lastSent = 0;
    u32 m_lastReceived = 0;
    u32 m_peerAcknowledged = 0;
    u32 m_peerLastSent = 0;                              // the highest lastSent word of the peer's headers
    u32 m_missingFrom = 0, m_missingTo = 0;
    u32 m_resendFrom = 0, m_resendTo = 0;
    float m_gapTimer = 0.0f;
    float m_beginAckTimer = 0.0f;
    u32 m_receiveState = StreamIdle;
    u32 m_sendState = StreamIdle;
    bool m_beginAcknowledged = false;
};
