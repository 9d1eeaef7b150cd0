/*
 * Turns image files, in memory or on disk, into device textures, or just reports their properties.
 * The path-based functions read the whole file and hand its bytes to the in-memory ones, so
 * decoding and texture creation exist once. Decoding yields either a DDS file's own levels or
 * level 0 as 32-bit pixels from stb_image. A DDS whose levels already suit the request is uploaded
 * as it stands; anything else goes through a pixel path that scales, applies the colour key and
 * builds the mip chain by halving.
 */
#include "d3dx9/D3DXTexture.h"

#include <climits>
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "d3d9/TextureFormat.h"
#include "d3dx9/DDSReader.h"
#include "win32/WinPath.h"

namespace {

// An image as decoded: level 0 as 0xAARRGGBB pixels, or, for a DDS file, its levels in the file's format.
struct DecodedImage {
    // Describes the file, not the texture made from it: scaling, mip building or a format change
    // leave it alone.
    D3DXIMAGE_INFO info = {};
    std::vector<D3DCOLOR> pixels;   // level 0, row 0 at the top (left empty for a DDS file)
    // An empty levels list marks an image decoded by stb_image; TopLevelPixels and the direct
    // upload both test for that.
    DDSImage dds;
};

// Zero and the three special values all mean "use the file's own size"; none of them rounds up to
// a power of two.
bool IsSizeDefault(UINT size)
{
    return size == 0 || size == D3DX_DEFAULT || size == D3DX_DEFAULT_NONPOW2 || size == D3DX_FROM_FILE;
}

// Goes by the leading signature bytes. DecodeStb calls it only once stb_image has accepted the
// header, so it labels data already known to be an image.
D3DXIMAGE_FILEFORMAT FileFormatOf(const BYTE* data, size_t size)
{
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0)
        return D3DXIFF_PNG;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return D3DXIFF_JPG;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return D3DXIFF_BMP;
    // TGA has no signature at its start, so it is the answer when no other signature matches.
    return D3DXIFF_TGA;
}

// stb_image's channel count names the file's pixel format.
D3DFORMAT FormatOfChannels(int channels)
{
    switch (channels) {
    case 1: return D3DFMT_L8;
    case 2: return D3DFMT_A8L8;
    case 3: return D3DFMT_R8G8B8;
    default: return D3DFMT_A8R8G8B8;
    }
}

// Levels stay in the file's format here; blocks are expanded later, and only if the pixel path is
// taken.
bool DecodeDDS(const BYTE* data, size_t size, DecodedImage* image)
{
    if (!ReadDDS(data, size, &image->dds))
        return false;
    const DDSLevel& top = image->dds.levels[0];
    image->info = { top.width, top.height, 1, UINT(image->dds.levels.size()), image->dds.format, D3DRTYPE_TEXTURE,
                    D3DXIFF_DDS };
    return true;
}

// Reads the header first and decodes only when pixelsWanted is set, so an information query costs
// no pixel memory and also works for images above the texture size limit.
bool DecodeStb(const BYTE* data, size_t size, DecodedImage* image, bool pixelsWanted)
{
    // stb_image takes the length as an int, so a larger size would turn negative in the cast.
    if (size > size_t(INT_MAX))
        return false;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels))
        return false;
    image->info = { UINT(width), UINT(height), 1, 1, FormatOfChannels(channels), D3DRTYPE_TEXTURE,
                    FileFormatOf(data, size) };
    if (!pixelsWanted)
        return true;
    // No device holds a larger texture: a header that claims one must not make us decode gigabytes.
    if (UINT(width) > kMaxTextureSide || UINT(height) > kMaxTextureSide)
        return false;
    // The final 4 forces RGBA output whatever the file holds; channels still receives the file's
    // own count.
    stbi_uc* rgba = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!rgba)
        return false;
    image->pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const stbi_uc* p = rgba + 4 * i;
        // stb_image gives bytes in R, G, B, A order, while D3DCOLOR packs alpha highest: bytes 10
        // 20 30 FF (hex) become 0xFF102030.
        image->pixels[i] = D3DCOLOR_ARGB(p[3], p[0], p[1], p[2]);
    }
    stbi_image_free(rgba);
    return true;
}

// The DDS check comes first because DDS data needs its own reader; everything else is left to
// stb_image. pixelsWanted has no effect on a DDS file.
bool Decode(LPCVOID data, UINT size, DecodedImage* image, bool pixelsWanted)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (IsDDSFile(bytes, size))
        return DecodeDDS(bytes, size, image);
    return DecodeStb(bytes, size, image, pixelsWanted);
}

// Level 0 of the image as 0xAARRGGBB pixels, DDS levels decoded when they are blocks.
std::vector<D3DCOLOR> TopLevelPixels(const DecodedImage& image)
{
    if (image.dds.levels.empty())
        return image.pixels;
    const DDSLevel& top = image.dds.levels[0];
    // Both formats already store 4 bytes per pixel in D3DCOLOR layout, so the rows are copied as
    // one tightly packed run.
    if (image.dds.format == D3DFMT_A8R8G8B8 || image.dds.format == D3DFMT_X8R8G8B8) {
        std::vector<D3DCOLOR> pixels(size_t(top.width) * top.height);
        std::memcpy(pixels.data(), top.bytes.data(), pixels.size() * 4);
        return pixels;
    }
    return DecodeDXT(image.dds.format, top.width, top.height, top.bytes.data());
}

// Nearest-pixel scaling: each target coordinate maps to x * width / toWidth, rounded down. Going
// from 4 to 2 columns picks 0 and 2; going from 2 to 4 picks 0, 0, 1, 1. Since x is below toWidth
// the result stays inside the source, and the 64-bit products cannot overflow.
std::vector<D3DCOLOR> PointScaled(const std::vector<D3DCOLOR>& pixels, UINT width, UINT height, UINT toWidth,
                                  UINT toHeight)
{
    std::vector<D3DCOLOR> scaled(size_t(toWidth) * toHeight);
    for (UINT y = 0; y < toHeight; ++y)
        for (UINT x = 0; x < toWidth; ++x)
            scaled[size_t(y) * toWidth + x] =
                pixels[size_t(ULONGLONG(y) * height / toHeight) * width + ULONGLONG(x) * width / toWidth];
    return scaled;
}

// The next mip level: each pixel the average of (up to) four, channel by channel.
std::vector<D3DCOLOR> HalfSize(const std::vector<D3DCOLOR>& pixels, UINT width, UINT height)
{
    // Halving rounds down but never below 1, so a 5x1 level becomes 2x1 and the odd last column
    // goes unused.
    UINT w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
    std::vector<D3DCOLOR> half(size_t(w) * h);
    for (UINT y = 0; y < h; ++y) {
        for (UINT x = 0; x < w; ++x) {
            // The clamp matters when a side is 1: both samples then hit the same row or column,
            // which counts twice, and the divisor stays 4.
            UINT x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            UINT y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            D3DCOLOR quad[4] = { pixels[size_t(y0) * width + x0], pixels[size_t(y0) * width + x1],
                                 pixels[size_t(y1) * width + x0], pixels[size_t(y1) * width + x1] };
            D3DCOLOR out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 rounds to nearest: 1, 1, 1, 0 gives 5 / 4 = 1 instead of 0. The
                // largest sum, 4 * 255 + 2 = 1022, still divides to 255, so no channel spills into
                // the next.
                DWORD sum = 2;
                for (D3DCOLOR c : quad)
                    sum += (c >> shift) & 0xFF;
                out |= (sum / 4) << shift;
            }
            half[size_t(y) * w + x] = out;
        }
    }
    return half;
}

// Copies rows packed at rowBytes into the locked level. For block-compressed formats a row is a
// row of blocks, so callers pass the block row count, not the pixel height.
HRESULT UploadLevel(IDirect3DTexture9* texture, UINT level, const BYTE* bytes, UINT rowBytes, UINT rows)
{
    // Every row is written whole: the level's old pixels need not be read back.
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, D3DLOCK_DISCARD);
    if (FAILED(hr))
        return hr;
    BYTE* target = static_cast<BYTE*>(locked.pBits);
    // The target advances by the locked pitch and the source by rowBytes, as the two may differ.
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(target + size_t(row) * UINT(locked.Pitch), bytes + size_t(row) * rowBytes, rowBytes);
    return texture->UnlockRect(level);
}

// Uploads the DDS file's own levels unchanged; D3DERR_NOTAVAILABLE when the device lacks the format.
HRESULT CreateFromDDSLevels(IDirect3DDevice9* device, const DDSImage& dds, UINT levels, DWORD usage, D3DPOOL pool,
                            IDirect3DTexture9** texture)
{
    const DDSLevel& top = dds.levels[0];
    IDirect3DTexture9* made = nullptr;
    HRESULT hr = device->CreateTexture(top.width, top.height, levels, usage, dds.format, pool, &made, nullptr);
    if (FAILED(hr))
        return hr;
    const TextureFormat& format = *FindTextureFormat(dds.format);
    // levels must not exceed the file's level count; the caller checks this before choosing this
    // path.
    for (UINT i = 0; i < levels && SUCCEEDED(hr); ++i) {
        const DDSLevel& level = dds.levels[i];
        hr = UploadLevel(made, i, level.bytes.data(), TextureRowPitch(format, level.width),
                         TextureRowCount(format, level.height));
    }
    // The out-pointer is written only on success, so after a failure the caller still sees null
    // and can fall back to pixels.
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *texture = made;
    return D3D_OK;
}

// Takes the pixels by value because each pass replaces them with the next smaller level. The
// format must be a 32-bit one, as rows are uploaded at width * 4 bytes.
HRESULT CreateFromPixels(IDirect3DDevice9* device, std::vector<D3DCOLOR> pixels, UINT width, UINT height,
                         UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
    IDirect3DTexture9* made = nullptr;
    HRESULT hr = device->CreateTexture(width, height, levels, usage, format, pool, &made, nullptr);
    if (FAILED(hr))
        return hr;
    for (UINT i = 0; i < levels && SUCCEEDED(hr); ++i) {
        // HalfSize needs the size of the level it reads, so width and height are halved only after
        // the call.
        if (i > 0) {
            pixels = HalfSize(pixels, width, height);
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        hr = UploadLevel(made, i, reinterpret_cast<const BYTE*>(pixels.data()), width * 4, height);
    }
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *texture = made;
    return D3D_OK;
}

// Settles the mip count and caps it at the full chain of the target size, which can be shorter
// than the file's chain when the image is scaled down.
UINT LevelsWanted(UINT mipLevels, const D3DXIMAGE_INFO& info, UINT width, UINT height)
{
    UINT full = IDirect3DTexture9::FullChainLength(width, height);
    if (mipLevels == D3DX_FROM_FILE)
        return std::min(info.MipLevels, full);
    // A file with several levels keeps its count, while one with a single level gets a full chain:
    // a 256x256 PNG ends up with 9 levels.
    if (mipLevels == 0 || mipLevels == D3DX_DEFAULT)
        return info.MipLevels > 1 ? std::min(info.MipLevels, full) : full;
    return std::min(mipLevels, full);
}

// Picks one of the two 32-bit formats the pixel path can upload; any other requested format is
// replaced by the one that fits the file's alpha.
D3DFORMAT PixelFormatWanted(D3DFORMAT requested, const D3DXIMAGE_INFO& info, D3DCOLOR colorKey)
{
    if (requested == D3DFMT_A8R8G8B8 || requested == D3DFMT_X8R8G8B8)
        return requested;
    bool opaqueFile = info.Format == D3DFMT_X8R8G8B8 || info.Format == D3DFMT_R8G8B8 || info.Format == D3DFMT_L8;
    // A colour key needs the alpha channel even for an opaque file, because matching pixels become
    // transparent.
    return opaqueFile && colorKey == 0 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
}

// Takes over the file handle and closes it on success and failure alike; a null handle, from a
// failed open, simply gives false.
bool ReadWholeFile(FILE* file, std::vector<BYTE>* bytes)
{
    if (!file)
        return false;
    BYTE chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    // fread returns 0 at the end of the file and on an error, so ferror tells them apart. The size
    // limit keeps the callers' casts to UINT lossless.
    bool ok = !std::ferror(file) && bytes->size() <= size_t(UINT_MAX);
    std::fclose(file);
    return ok;
}

}

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info)
{
    if (!data || !info)
        return D3DERR_INVALIDCALL;
    DecodedImage image;
    if (!Decode(data, size, &image, false))
        return D3DXERR_INVALIDDATA;
    *info = image.info;
    return D3D_OK;
}

HRESULT D3DXGetImageInfoFromFileW(LPCWSTR path, D3DXIMAGE_INFO* info)
{
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(OpenGameFile(path, L"rb"), &bytes))
        return D3DERR_NOTFOUND;
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), info);
}

HRESULT D3DXGetImageInfoFromFileA(LPCSTR path, D3DXIMAGE_INFO* info)
{
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(OpenGameFile(path, "rb"), &bytes))
        return D3DERR_NOTFOUND;
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), info);
}

// The shared end point of every creation function. The two filter arguments and the palette are
// ignored: scaling always takes the nearest pixel and mips are always averaged.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture9** texture)
{
    if (!device || !data || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DecodedImage image;
    if (!Decode(data, size, &image, true))
        return D3DXERR_INVALIDDATA;
    UINT naturalWidth = image.info.Width, naturalHeight = image.info.Height;
    UINT targetWidth = IsSizeDefault(width) ? naturalWidth : width;
    UINT targetHeight = IsSizeDefault(height) ? naturalHeight : height;
    UINT levels = LevelsWanted(mipLevels, image.info, targetWidth, targetHeight);

    HRESULT hr = D3D_OK;
    // The file must hold at least as many levels as wanted. A one-level 256x256 DDS with the
    // default mip count wants 9, so it takes the pixel path to get the other 8.
    bool fileLevelsFit = !image.dds.levels.empty() && targetWidth == naturalWidth &&
                         targetHeight == naturalHeight && colorKey == 0 && levels <= image.dds.levels.size();
    bool formatFits = format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE || format == image.dds.format;
    if (fileLevelsFit && formatFits)
        hr = CreateFromDDSLevels(device, image.dds, levels, usage, pool, texture);
    // Tests the texture rather than hr, so a failed direct upload is retried from pixels and its
    // error code is overwritten by the second attempt.
    if (!*texture) {
        // Blocks the device cannot take, a colour key, a new size or a longer chain: work from level 0's pixels.
        std::vector<D3DCOLOR> pixels = TopLevelPixels(image);
        if (targetWidth != naturalWidth || targetHeight != naturalHeight)
            pixels = PointScaled(pixels, naturalWidth, naturalHeight, targetWidth, targetHeight);
        // The key is compared with all 32 bits, alpha included: 0xFF000000 removes opaque black
        // only. Scaling beforehand creates no new colours, so exact matches survive it, and keying
        // before the mips are built carries the transparency into the smaller levels.
        if (colorKey != 0)
            for (D3DCOLOR& pixel : pixels)
                if (pixel == colorKey)
                    pixel = 0;
        hr = CreateFromPixels(device, std::move(pixels), targetWidth, targetHeight, levels, usage,
                              PixelFormatWanted(format, image.info, colorKey), pool, texture);
    }
    // The caller's info is filled only on success, with the file's size and format even if the
    // texture differs.
    if (SUCCEEDED(hr) && info)
        *info = image.info;
    return hr;
}

// Defaults mean the file's own size, the default mip count, the managed pool and no colour key.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                          IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               nullptr, nullptr, texture);
}

// The wide and narrow versions differ only in how the path is opened; a file that cannot be read
// gives D3DERR_NOTFOUND before the other arguments are checked.
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture)
{
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(OpenGameFile(path, L"rb"), &bytes))
        return D3DERR_NOTFOUND;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, info, palette,
                                               texture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture)
{
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(OpenGameFile(path, "rb"), &bytes))
        return D3DERR_NOTFOUND;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, info, palette,
                                               texture);
}

HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, LPCWSTR path, IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR path, IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}
