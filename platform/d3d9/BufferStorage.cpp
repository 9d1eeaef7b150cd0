#include "d3d9/BufferStorage.h"

#include <algorithm>

unsigned BufferStorage::s_deletions = 0;

// Every buffer goes up through the array binding, whatever it holds: a buffer object serves either use, and
// the device keeps its index buffer bound between draws.
const GLenum kUploadTarget = GL_ARRAY_BUFFER;

BufferUse BufferUseOf(DWORD usage, bool mayStream)
{
    if (!(usage & D3DUSAGE_DYNAMIC))
        return BufferUse::Static;
    return mayStream && (usage & D3DUSAGE_WRITEONLY) ? BufferUse::Streamed : BufferUse::Dynamic;
}

BufferStorage::BufferStorage(UINT size, BufferUse use)
    : m_streamed(use == BufferUse::Streamed), m_usageHint(use == BufferUse::Static ? GL_STATIC_DRAW : GL_STREAM_DRAW),
      m_size(size), m_bytes(std::make_unique<BYTE[]>(size))
{
    glGenBuffers(1, &m_glName);
    glBindBuffer(kUploadTarget, m_glName);
    glBufferData(kUploadTarget, size, m_bytes.get(), m_usageHint);
    glBindBuffer(kUploadTarget, 0);
    if (m_streamed)
        m_bytes.reset();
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

    if (m_streamed && !m_bytes)
        m_bytes.reset(new BYTE[m_size]);   // its contents are the caller's to write
    if ((flags & D3DLOCK_DISCARD) && !m_streamed) {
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
    *data = m_bytes.get() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock()
{
    if (m_lockDepth == 0)
        return D3DERR_INVALIDCALL;
    if (--m_lockDepth > 0)
        return D3D_OK;
    if (m_dirtyBegin != m_dirtyEnd) {
        glBindBuffer(kUploadTarget, m_glName);
        glBufferSubData(kUploadTarget, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_bytes.get() + m_dirtyBegin);
        glBindBuffer(kUploadTarget, 0);
        m_dirtyBegin = m_dirtyEnd = 0;
        ++m_uploads;
    }
    if (m_streamed)
        m_bytes.reset();
    return D3D_OK;
}
