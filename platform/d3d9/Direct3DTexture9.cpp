/*
 * Carries Direct3D texture locks over to an OpenGL texture. The constructor records each level's
 * size and row pitch and gives it an image through Upload. LockRect then fills a copy, through
 * ReadBack unless the lock discards, and UnlockRect sends it back through Upload or
 * UploadRectangle. The Lock record in the level links the two calls, so a level takes one lock at
 * a time. The OpenGL calls need a current context.
 */
#include "d3d9/Direct3DTexture9.h"

#include <algorithm>

namespace {

// Binds a texture for the span of a call and then puts back the binding that was there.
class TextureBinding
{
public:
    // The binding belongs to the active texture unit, so that unit must not change while this
    // object lives, or the old name would be put back on another one.
    explicit TextureBinding(GLuint name)
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previous);
        glBindTexture(GL_TEXTURE_2D, name);
    }
    ~TextureBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(m_previous)); }
    TextureBinding(const TextureBinding&) = delete;
    TextureBinding& operator=(const TextureBinding&) = delete;

private:
    GLint m_previous = 0;
};

}

IDirect3DTexture9::IDirect3DTexture9(UINT width, UINT height, UINT levels, DWORD usage, const TextureFormat& format,
                                     D3DPOOL pool)
    : IDirect3DBaseTexture9(pool), m_format(format), m_usage(usage)
{
    // Each side halves per level but stops at 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    for (UINT i = 0; i < levels; ++i) {
        UINT w = std::max(1u, width >> i);
        UINT h = std::max(1u, height >> i);
        m_levels.push_back({ w, h, TextureRowPitch(format, w), false, {} });
    }
    glGenTextures(1, &m_glName);
    // Stays bound to the end of the constructor; the bindings nested in Upload save and restore
    // this same name.
    const TextureBinding binding(m_glName);
    // An automatic chain is built by OpenGL from level 0; otherwise sampling stops at the last level we own.
    bool autoMipmaps = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    // Set before the uploads below, because OpenGL builds the chain when level 0 is specified
    // while this is on.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, autoMipmaps ? GL_TRUE : GL_FALSE);
    if (!autoMipmaps)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // A new texture reads as zeros, as the first level's zeros serve every smaller level.
    const std::vector<BYTE> zeros(levels ? LevelSize(m_levels[0]) : 0, 0);
    for (UINT i = 0; i < levels; ++i)
        Upload(i, zeros.data());
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    glDeleteTextures(1, &m_glName);
}

UINT IDirect3DTexture9::FullChainLength(UINT width, UINT height)
{
    // Counts the halvings of the longer side: 8 x 2 passes 8, 4 and 2, giving 4 levels.
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    const Level& l = m_levels[level];
    *desc = { m_format.format, D3DRTYPE_SURFACE, m_usage, GetPool(), D3DMULTISAMPLE_NONE, 0, l.width, l.height };
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked || level >= m_levels.size() || m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    RECT area = { 0, 0, LONG(l.width), LONG(l.height) };
    if (rect) {
        // The signed comparisons also refuse empty rectangles and make right and bottom positive,
        // so the casts to UINT cannot wrap.
        bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
                      UINT(rect->right) <= l.width && UINT(rect->bottom) <= l.height;
        // The OR tests both coordinates at once: left 4 and top 6 give 6, whose low two bits are
        // not zero, so the rectangle is refused.
        bool aligned = !m_format.compressed || ((rect->left | rect->top) & 3) == 0;
        if (!inside || !aligned)
            return D3DERR_INVALIDCALL;
        area = *rect;
    }
    Lock& lock = l.lock;
    lock.left = UINT(area.left);
    lock.top = UINT(area.top);
    lock.width = UINT(area.right - area.left);
    lock.height = UINT(area.bottom - area.top);
    lock.readOnly = (flags & D3DLOCK_READONLY) != 0;
    const bool whole = lock.width == l.width && lock.height == l.height;
    // A partial discard of a compressed level still reads back: UnlockRect uploads the whole
    // level, and the blocks outside the rectangle would otherwise turn to zeros.
    const bool discard = (flags & D3DLOCK_DISCARD) && !lock.readOnly && (whole || !m_format.compressed);
    if (discard && !m_format.compressed) {
        // The caller writes the whole rectangle: a copy of it alone, and nothing to read back.
        lock.copyWidth = lock.width;
        lock.offset = 0;
        lock.bytes.assign(size_t(TextureRowPitch(m_format, lock.width)) * lock.height, 0);
    } else {
        // The copy spans the level, so the offset leads to the rectangle. Compressed formats count
        // in 4 x 4 blocks: left 8, top 4, a pitch of 128 and 8 bytes per unit give 1 * 128 + 2 * 8
        // = 144.
        lock.copyWidth = l.width;
        lock.offset = m_format.compressed
            ? size_t(lock.top / 4) * l.pitch + size_t(lock.left / 4) * m_format.bytesPerUnit
            : size_t(lock.top) * l.pitch + size_t(lock.left) * m_format.bytesPerUnit;
        lock.bytes.assign(LevelSize(l), 0);
        if (!discard)
            ReadBack(level, lock.bytes.data());
    }
    // The pitch follows the copy's row width, so it is shorter than the level's for a discarded
    // part of an uncompressed level.
    locked->Pitch = static_cast<INT>(TextureRowPitch(m_format, lock.copyWidth));
    locked->pBits = lock.bytes.data() + lock.offset;
    l.locked = true;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    l.locked = false;
    if (!l.lock.readOnly && m_format.compressed)
        Upload(level, l.lock.bytes.data());
    else if (!l.lock.readOnly)
        UploadRectangle(level, l.lock);
    l.lock = Lock();   // lets the copy go
    return D3D_OK;
}

size_t IDirect3DTexture9::HeldBytes() const
{
    // Sums capacity rather than size, to count the memory reserved.
    size_t held = 0;
    for (const Level& l : m_levels)
        held += l.lock.bytes.capacity();
    return held;
}

size_t IDirect3DTexture9::LevelSize(const Level& level) const
{
    // Widened before multiplying, so that the product is not computed in 32 bits where size_t is
    // larger.
    return size_t(level.pitch) * TextureRowCount(m_format, level.height);
}

void IDirect3DTexture9::Upload(UINT level, const BYTE* bytes)
{
    const Level& l = m_levels[level];
    const TextureBinding binding(m_glName);
    // Alignment 1 keeps OpenGL from assuming padded rows: at its default of 4, a 6-byte row would
    // be stepped over as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (m_format.compressed)
        glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), m_format.glInternal, GLsizei(l.width), GLsizei(l.height),
                               0, GLsizei(LevelSize(l)), bytes);
    else
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(m_format.glInternal), GLsizei(l.width), GLsizei(l.height), 0,
                     m_format.glFormat, m_format.glType, bytes);
}

// The rows of an uncompressed lock's rectangle, taken from its copy, whose rows may be longer.
void IDirect3DTexture9::UploadRectangle(UINT level, const Lock& lock)
{
    const TextureBinding binding(m_glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Tells OpenGL how far apart the copy's rows lie, in pixels: for a rectangle 16 wide in a copy
    // 64 wide, it skips 48 after each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(lock.copyWidth));
    glTexSubImage2D(GL_TEXTURE_2D, GLint(level), GLint(lock.left), GLint(lock.top), GLsizei(lock.width),
                    GLsizei(lock.height), m_format.glFormat, m_format.glType, lock.bytes.data() + lock.offset);
    // Back to the default, where rows are as wide as the image, so that later uploads elsewhere
    // are not skewed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void IDirect3DTexture9::ReadBack(UINT level, BYTE* bytes) const
{
    const TextureBinding binding(m_glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // With a pack buffer bound, OpenGL would take the pointer as an offset into that buffer
    // instead of writing to memory.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (m_format.compressed)
        glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), bytes);
    else
        glGetTexImage(GL_TEXTURE_2D, GLint(level), m_format.glFormat, m_format.glType, bytes);
}
