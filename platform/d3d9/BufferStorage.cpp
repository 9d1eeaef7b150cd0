#include "d3d9/BufferStorage.h"

#include <algorithm>

unsigned BufferStorage::s_deletions = 0;

// Every buffer goes up through the array binding, whatever it holds: a buffer object serves either use, and
// the device keeps its index buffer bound between draws.
const GLenum kUploadTarget = GL_ARRAY_BUFFER;

BufferStorage::BufferStorage(UINT size, bool dynamic)
    : m_usageHint(dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW), m_bytes(size, 0)
{
    glGenBuffers(1, &m_glName);
    glBindBuffer(kUploadTarget, m_glName);
    glBufferData(kUploadTarget, size, m_bytes.data(), m_usageHint);
    glBindBuffer(kUploadTarget, 0);
}

BufferStorage::~BufferStorage()
{
    glDeleteBuffers(1, &m_glName);
    ++s_deletions;
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (offset > Size() || (size != 0 && size > Size() - offset))
        return D3DERR_INVALIDCALL;
    UINT dirtyBegin = offset;
    UINT dirtyEnd = size == 0 ? Size() : offset + size;

    if (flags & D3DLOCK_DISCARD) {
        glBindBuffer(kUploadTarget, m_glName);
        glBufferData(kUploadTarget, Size(), nullptr, m_usageHint);
        glBindBuffer(kUploadTarget, 0);
        // The fresh storage is undefined: everything the CPU copy holds has to go up again.
        dirtyBegin = 0;
        dirtyEnd = Size();
    }
    if (!(flags & D3DLOCK_READONLY)) {
        bool clean = m_dirtyBegin == m_dirtyEnd;
        m_dirtyBegin = clean ? dirtyBegin : std::min(m_dirtyBegin, dirtyBegin);
        m_dirtyEnd = clean ? dirtyEnd : std::max(m_dirtyEnd, dirtyEnd);
    }
    ++m_lockDepth;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock()
{
    if (m_lockDepth == 0)
        return D3DERR_INVALIDCALL;
    if (--m_lockDepth > 0 || m_dirtyBegin == m_dirtyEnd)
        return D3D_OK;
    glBindBuffer(kUploadTarget, m_glName);
    glBufferSubData(kUploadTarget, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_bytes.data() + m_dirtyBegin);
    glBindBuffer(kUploadTarget, 0);
    m_dirtyBegin = m_dirtyEnd = 0;
    ++m_uploads;
    return D3D_OK;
}
