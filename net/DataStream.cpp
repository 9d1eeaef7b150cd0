#include "net/DataStream.h"

#include <algorithm>

namespace {

const float kRequestInterval = 0.2f;
// A new gap's timer starts here, so the first request goes out a little more than 0.11 s later.
const float kFirstRequestTimer = 0.09f;
// A resend answers at most this many packets per update; the receiver asks again for the rest.
const u32 kMaxResendPerUpdate = 64;
// Copies kept for a peer that stops acknowledging; the network drops such a peer long before this.
const size_t kMaxKept = 1024;
// A packet numbered further ahead than this is refused rather than buffered.
const u32 kMaxAhead = 512;

bool IsNumberedType(u32 type)
{
    return type == PacketDisconnect || type == PacketChat || type == PacketTurnEvents || type == PacketControl;
}

}

DataStream::DataStream(UdpSocket* socket) : Link(socket)
{
}

void DataStream::StampHeader(Packet* p, u32 sequence) const
{
    PacketHeader h = p->GetHeader();
    h.sequence = sequence;
    h.lastSent = m_lastSent;
    h.lastReceived = m_lastReceived;
    h.linkId = GetConnectionId();
    h.playerId = m_playerId;
    p->SetHeader(h);
}

bool DataStream::SendReliablePacket(Packet* p)
{
    ++m_lastSent;
    StampHeader(p, m_lastSent);
    if (!Send(p) && !WouldBlock()) {
        --m_lastSent;
        return false;
    }
    m_kept.emplace_back(*p);
    if (m_kept.size() > kMaxKept)
        m_kept.pop_front();
    return true;
}

u32 DataStream::ValidatePacket(const Packet* p)
{
    if (p->GetSize() < kHeaderSize)
        return StreamRejected;
    const PacketHeader h = p->GetHeader();
    if (!IsNumberedType(h.type) || h.linkId != GetConnectionId() || h.sequence <= m_lastReceived)
        return StreamRejected;
    // The peer cannot have received what was never sent: such a header is not this connection's.
    if (h.lastReceived > m_lastSent)
        return StreamRejected;
    if (h.type == PacketControl && p->GetSize() < kControlPacketSize)
        return StreamRejected;
    if (h.type != PacketControl && h.sequence - m_lastReceived > kMaxAhead)
        return StreamRejected;

    m_peerAcknowledged = std::max(m_peerAcknowledged, h.lastReceived);
    if (h.lastSent > m_lastReceived && h.lastSent - m_lastReceived <= kMaxAhead)
        m_peerLastSent = std::max(m_peerLastSent, h.lastSent);
    if (h.type == PacketControl) {
        const u32 flag = p->WordAt(kHeaderSize);
        if (flag != ControlResend && flag != ControlAcknowledge)
            return StreamRejected;
        TrackGap();
        if (flag == ControlResend) {
            // Only packets that were sent and are not yet acknowledged can be resent.
            m_resendFrom = std::max(p->WordAt(kHeaderSize + 4), m_peerAcknowledged + 1);
            m_resendTo = std::min(p->WordAt(kHeaderSize + 8), m_lastSent);
            if (m_resendFrom <= m_resendTo)
                m_sendState = StreamResendDue;
            return StreamResendRequested;
        }
        m_resendFrom = m_resendTo = 0;
        m_sendState = StreamIdle;
        return StreamAcknowledged;
    }

    if (h.sequence > m_lastReceived + 1)
        return BufferOutOfOrder(p, h.sequence);
    m_lastReceived = h.sequence;
    const bool gapWasOpen = m_receiveState == StreamGapOpen;
    TrackGap();
    return gapWasOpen && m_receiveState != StreamGapOpen ? StreamGapFilled : StreamInOrder;
}

u32 DataStream::BufferOutOfOrder(const Packet* p, u32 sequence)
{
    if (!m_buffered.count(sequence))
        m_buffered.emplace(sequence, std::make_unique<Packet>(*p));
    TrackGap();
    return StreamBuffered;
}

void DataStream::TrackGap()
{
    m_buffered.erase(m_buffered.begin(), m_buffered.upper_bound(m_lastReceived));
    // The gap runs to the lowest packet buffered; with none, to the last one the peer's headers say it sent,
    // so that a lost last packet is asked for too, not only one that later packets show missing.
    const u32 missingTo = m_buffered.empty() ? m_peerLastSent : m_buffered.begin()->first - 1;
    if (missingTo <= m_lastReceived) {
        if (m_receiveState == StreamGapOpen)
            m_receiveState = StreamAckDue;
        return;
    }
    m_missingFrom = m_lastReceived + 1;
    m_missingTo = missingTo;
    // The timer starts when the gap opens, not with every packet that arrives behind it: a steady stream
    // of later packets must not hold the request back.
    if (m_receiveState != StreamGapOpen) {
        m_receiveState = StreamGapOpen;
        m_gapTimer = kFirstRequestTimer;
    }
}

bool DataStream::AcceptNextSequence(const Packet* p)
{
    const u32 sequence = p->GetHeader().sequence;
    if (sequence != m_lastReceived + 1)
        return false;
    m_lastReceived = sequence;
    return true;
}

std::unique_ptr<Packet> DataStream::TakeNextInOrder()
{
    auto next = m_buffered.find(m_lastReceived + 1);
    if (next == m_buffered.end())
        return nullptr;
    std::unique_ptr<Packet> packet = std::move(next->second);
    m_buffered.erase(next);
    AcceptNextSequence(packet.get());
    TrackGap();
    return packet;
}

void DataStream::CloseGap(const Packet* p)
{
    m_lastReceived = std::max(m_lastReceived, p->GetHeader().sequence);
    PurgeAcknowledged();
    m_missingFrom = m_missingTo = 0;
    m_gapTimer = 0.0f;
    m_receiveState = StreamAckDue;
    TrackGap();
}

void DataStream::PurgeAcknowledged()
{
    while (!m_kept.empty() && m_kept.front().GetHeader().sequence <= m_peerAcknowledged)
        m_kept.pop_front();
    m_buffered.erase(m_buffered.begin(), m_buffered.upper_bound(m_lastReceived));
}

void DataStream::Update(float dt)
{
    PurgeAcknowledged();
    if (m_receiveState == StreamGapOpen) {
        m_gapTimer += dt;
        if (m_gapTimer > kRequestInterval) {
            SendControl(ControlResend);
            m_gapTimer = 0.0f;
        }
    } else if (m_receiveState == StreamAckDue) {
        m_gapTimer += dt;
        if (m_gapTimer > kRequestInterval) {
            SendControl(ControlAcknowledge);
            m_missingFrom = m_missingTo = 0;
            m_receiveState = StreamIdle;
            m_gapTimer = 0.0f;
        }
    }
    if (m_sendState == StreamResendDue) {
        ResendRequested();
    } else if (m_sendState == StreamAckDue) {
        m_beginAckTimer += dt;
        // The missing range stays: it belongs to the receive side, whose open gap is still requested by it.
        if (m_beginAckTimer > kRequestInterval) {
            SendControl(ControlAcknowledge);
            m_beginAckTimer = 0.0f;
        }
    }
}

void DataStream::ResendRequested()
{
    u32 sent = 0;
    for (const Packet& copy : m_kept) {
        const u32 sequence = copy.GetHeader().sequence;
        if (sequence > m_resendTo || sent == kMaxResendPerUpdate)
            break;
        if (sequence >= m_resendFrom) {
            Send(&copy);
            ++sent;
        }
    }
    m_resendFrom = m_resendTo = 0;
    m_sendState = StreamIdle;
}

bool DataStream::SendControl(u32 flag)
{
    PacketHeader h;
    h.type = PacketControl;
    h.linkId = GetConnectionId();
    h.sequence = m_lastSent + 1;
    h.lastSent = m_lastSent;
    h.lastReceived = m_lastReceived;
    h.count = 1;
    h.playerId = m_playerId;
    m_outPacket.Clear();
    m_outPacket.Write(&h, 1);
    m_outPacket.WriteU32(flag);
    m_outPacket.WriteU32(m_missingFrom);
    m_outPacket.WriteU32(m_missingTo);
    return Send(&m_outPacket);
}

bool DataStream::SendDisconnect()
{
    PacketHeader h;
    h.type = PacketDisconnect;
    h.playerId = m_playerId;
    Packet leave;
    leave.Write(&h, 1);
    return SendReliablePacket(&leave);
}

bool DataStream::SendPlayerId(u32 newId, u32 leaverId)
{
    PacketHeader h;
    h.type = PacketPlayerId;
    h.linkId = GetConnectionId();
    h.sequence = m_lastSent + 1;
    h.lastSent = m_lastSent;
    h.lastReceived = m_lastReceived;
    h.turn = leaverId;
    h.value = newId;
    h.count = 1;
    h.playerId = m_playerId;
    m_playerId = newId;
    m_outPacket.Clear();
    m_outPacket.Write(&h, 1);
    return Send(&m_outPacket);
}

bool DataStream::WriteBeginHeader(Packet& p, u32 players)
{
    PacketHeader h;
    h.type = PacketBegin;
    h.value = players;
    return p.Write(&h, 1);
}

bool DataStream::SendBeginGame(u32 players)
{
    if (m_beginAcknowledged)
        return false;
    Packet begin;
    WriteBeginHeader(begin, players);
    StampHeader(&begin, m_lastSent);
    return Send(&begin);
}

void DataStream::MarkBeginAcknowledged()
{
    m_beginAcknowledged = true;
    m_sendState = StreamIdle;
}

void DataStream::SetSendState(u32 state)
{
    if (state == StreamAckDue && m_sendState != StreamAckDue)
        m_beginAckTimer = kFirstRequestTimer;
    m_sendState = state;
}
