#pragma once
// One of the text module's fonts: a D3DX font of a face from the face table at a point size.

#include <string>

#include "core/ErrorLog.h"
#include "core/Types.h"
#include "d3dx9/D3DXFont.h"

// The number of faces in the face table.
const int MAX_FONTS = 14;

class Font
{
public:
    // Creates the D3DX font of face faceIndex at pointSize on the framework's device. A face index outside the
    // table is fatal error 2 (the font then has no D3DX font); a font D3DX cannot make is fatal error 1.
    Font(int pointSize, int faceIndex);

    // The same on the given device.
    Font(int pointSize, int faceIndex, IDirect3DDevice9* device);

    // Releases the D3DX font.
    ~Font();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The D3DX font, or null when it could not be made.
    ID3DXFont* GetD3DXFont() const { return m_font; }

    // The face name from the table; empty for a face index outside it.
    const std::string& GetFaceName() const { return m_faceName; }

    // The GDI height the font was asked for: minus the point size in screen pixels.
    s32 GetPixelHeight() const { return m_pixelHeight; }

    // The face table entry of index, or null outside 0 to MAX_FONTS - 1.
    static const char* FaceName(int index);

private:
    ID3DXFont* m_font = nullptr;
    s32 m_pointSize;
    std::string m_faceName;
    s32 m_pixelHeight = 0;
    ErrorLog m_log;
};
