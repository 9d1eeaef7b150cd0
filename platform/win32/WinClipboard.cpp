/*
 * Carries clipboard text between callers and SDL in heap blocks whose handle is the MemoryBlock
 * pointer itself. Setting turns a block's wide text into UTF-8 for SDL, and getting builds a new
 * block from SDL's UTF-8. In both directions the block ends up in s_heldBlock, and the one held
 * before is deleted. Either call needs OpenClipboard first, since s_open gates them.
 */
#include "win32/WinClipboard.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include <SDL.h>

#include "win32/WinText.h"

namespace {

struct MemoryBlock {
    std::vector<BYTE> bytes;
    int locks = 0;
};

// The clipboard runs on the main thread with the window, like the edit box that uses it.
bool s_open;
// The last block handed to or taken from the clipboard: the clipboard's own, valid until its contents change.
MemoryBlock* s_heldBlock;

MemoryBlock* BlockOf(HGLOBAL handle)
{
    return static_cast<MemoryBlock*>(handle);
}

void HoldBlock(MemoryBlock* block)
{
    delete s_heldBlock;
    s_heldBlock = block;
}

// The block's characters up to its terminator or its end, whichever comes first.
std::wstring BlockText(const MemoryBlock& block)
{
    const WCHAR* characters = reinterpret_cast<const WCHAR*>(block.bytes.data());
    // The division drops a partial last character when the size is no multiple of WCHAR.
    size_t count = block.bytes.size() / sizeof(WCHAR);
    size_t length = 0;
    // The bound is tested first, so a block without a terminator is not read past its end.
    while (length < count && characters[length] != 0)
        ++length;
    return std::wstring(characters, length);
}

}

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    if (bytes == 0)
        return nullptr;
    MemoryBlock* block = new (std::nothrow) MemoryBlock;
    if (!block)
        return nullptr;
    // The block already exists when its bytes fail to allocate, so it is deleted here before null
    // is returned.
    try {
        block->bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        return nullptr;
    }
    return block;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    MemoryBlock* block = BlockOf(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    MemoryBlock* block = BlockOf(handle);
    if (!block || block->locks == 0)
        return FALSE;
    return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    // HoldBlock deletes the held block later, so freeing it here too would delete it twice.
    if (handle && handle == s_heldBlock)
        return handle;
    delete BlockOf(handle);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    MemoryBlock* block = BlockOf(handle);
    return block ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND)
{
    if (s_open || !SDL_WasInit(SDL_INIT_VIDEO))
        return FALSE;
    s_open = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!s_open)
        return FALSE;
    s_open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!s_open)
        return FALSE;
    HoldBlock(nullptr);
    return SDL_SetClipboardText("") == 0;
}

HANDLE SetClipboardData(UINT format, HANDLE handle)
{
    MemoryBlock* block = BlockOf(handle);
    if (!s_open || format != CF_UNICODETEXT || !block)
        return nullptr;
    std::wstring text = BlockText(*block);
    if (SDL_SetClipboardText(WideToUtf8(text.c_str()).c_str()) != 0)
        return nullptr;
    HoldBlock(block);
    return handle;
}

HANDLE GetClipboardData(UINT format)
{
    if (!s_open || format != CF_UNICODETEXT || !SDL_HasClipboardText())
        return nullptr;
    char* utf8 = SDL_GetClipboardText();
    std::wstring text = Utf8ToWide(utf8);
    SDL_free(utf8);
    // The extra character is the terminator, which GlobalAlloc has already zeroed: "abc" takes 4
    // WCHARs. Empty text therefore still gets a block.
    MemoryBlock* block = BlockOf(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR)));
    if (!block)
        return nullptr;
    std::copy(text.begin(), text.end(), reinterpret_cast<WCHAR*>(block->bytes.data()));
    // The old block goes only once the new one is filled, so a failed allocation leaves earlier
    // pointers valid.
    HoldBlock(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return format == CF_UNICODETEXT && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText();
}
