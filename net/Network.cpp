#include "net/Network.h"

#include <new>

Network::Network(bool host) : m_isHost(host)
{
}

Network* Network::Instance()
{
    if (!s_instance)
        s_instance = new (std::nothrow) Network(false);
    return s_instance;
}

void Network::RegisterHandlers()
{
    // No event starts network play on this machine yet, so there is nothing to register.
}

bool Network::IsRunning() const
{
    return m_running;
}

bool Network::IsServer() const
{
    return m_isHost;
}
