#pragma once
// The storage behind a vertex or index buffer: a CPU copy that Lock hands out and an OpenGL buffer object
// that Unlock brings up to date, so a buffer rewritten every frame costs one upload of the locked range. A
// streamed buffer (dynamic and never read back: the emitters' point buffers) keeps its copy only while locked.

#include <memory>

#include <epoxy/gl.h>

#include "d3d9/D3D9Constants.h"

// How a buffer is written: once or now and then, often, or often and never read back.
enum class BufferUse { Static, Dynamic, Streamed };

// The use Direct3D usage flags ask for: dynamic and write-only buffers stream where streaming is allowed (the
// device reads an index buffer's copy, so only vertex buffers stream).
BufferUse BufferUseOf(DWORD usage, bool mayStream);

class BufferStorage
{
public:
    // Allocates size zeroed bytes and an OpenGL buffer, for vertices or indices alike; dynamic and streamed
    // buffers get a stream-draw hint. Throws std::bad_alloc when memory runs out.
    BufferStorage(UINT size, BufferUse use);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    // Returns the bytes [offset, offset + size) (size 0: to the end); fails with D3DERR_INVALIDCALL for a range
    // outside the buffer or a null out-pointer. Locks nest; DISCARD orphans the OpenGL storage so that draws already
    // issued keep the old contents. A streamed buffer hands out bytes whose contents are undefined, and sends up
    // the locked ranges alone, DISCARD or not: OpenGL keeps the rest, and keeps draws already issued right.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);

    // Ends a lock; the last Unlock uploads every range locked since the first (none for read-only locks).
    HRESULT Unlock();

    // Returns the buffer's length in bytes.
    UINT Size() const { return m_size; }

    // Returns the OpenGL buffer object that draws read.
    GLuint GLName() const { return m_glName; }

    // Returns the CPU copy (what the last Unlock uploaded, once unlocked); null for a streamed buffer outside a lock.
    const BYTE* Bytes() const { return m_bytes.get(); }

    // The bytes of CPU copy held now.
    size_t HeldBytes() const { return m_bytes ? m_size : 0; }

    // Returns how many times Unlock has uploaded new contents.
    unsigned Uploads() const { return m_uploads; }

    // Returns how many buffers have been deleted so far: a new buffer may take a deleted one's OpenGL name, so
    // arrays pointed into a buffer by that name have to be pointed again.
    static unsigned Deletions() { return s_deletions; }

private:
    bool m_streamed;
    GLenum m_usageHint;
    GLuint m_glName = 0;
    UINT m_size;
    std::unique_ptr<BYTE[]> m_bytes;
    int m_lockDepth = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
    unsigned m_uploads = 0;
    static unsigned s_deletions;
};
