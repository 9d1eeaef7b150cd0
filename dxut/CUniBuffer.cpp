/*
 * Holds the edit text and measures it through Uniscribe functions bound at run time. Inserts and
 * removals check the index, grow the buffer through SetBufferSize where needed, move the
 * characters together with the terminator and then call Changed. That only sets a flag: the next
 * measuring call runs Analyse, and its result in m_Analysis serves until text or font changes
 * again. The length is not stored but counted by GetTextSize up to the first NUL, so the buffer
 * must stay terminated.
 */
#include "dxut/CUniBuffer.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "d3dx9/D3DXFont.h"

namespace {

// The script library's entry points, failing stand-ins until Initialize finds the real ones.
HRESULT NoDigitSubstitution(const SCRIPT_DIGITSUBSTITUTE*, SCRIPT_CONTROL*, SCRIPT_STATE*) { return E_NOTIMPL; }
HRESULT NoAnalyse(HDC, const void*, int, int, int, DWORD, int, SCRIPT_CONTROL*, SCRIPT_STATE*, const int*,
                  SCRIPT_TABDEF*, const BYTE*, SCRIPT_STRING_ANALYSIS*)
{
    return E_NOTIMPL;
}
HRESULT NoCPtoX(SCRIPT_STRING_ANALYSIS, int, BOOL, int*) { return E_NOTIMPL; }
HRESULT NoXtoCP(SCRIPT_STRING_ANALYSIS, int, int*, int*) { return E_NOTIMPL; }
HRESULT NoFree(SCRIPT_STRING_ANALYSIS*) { return E_NOTIMPL; }
// A null table makes the word searches return the position they were given.
const SCRIPT_LOGATTR* NoLogAttr(SCRIPT_STRING_ANALYSIS) { return nullptr; }
const int* NoOutChars(SCRIPT_STRING_ANALYSIS) { return nullptr; }

decltype(&ScriptApplyDigitSubstitution) s_ScriptApplyDigitSubstitution = NoDigitSubstitution;
decltype(&ScriptStringAnalyse) s_ScriptStringAnalyse = NoAnalyse;
decltype(&ScriptStringCPtoX) s_ScriptStringCPtoX = NoCPtoX;
decltype(&ScriptStringXtoCP) s_ScriptStringXtoCP = NoXtoCP;
decltype(&ScriptStringFree) s_ScriptStringFree = NoFree;
decltype(&ScriptString_pLogAttr) s_ScriptString_pLogAttr = NoLogAttr;
decltype(&ScriptString_pcOutChars) s_ScriptString_pcOutChars = NoOutChars;

template <typename Function>
void Bind(Function& entry, const char* name)
{
    // A name that is not found leaves the entry as it was, so each function falls back on its own.
    if (void* found = ScriptEntryPoint(name))
        entry = reinterpret_cast<Function>(found);
}

// The toolkit takes the script library at program start and lets it go at exit.
struct ScriptLibrary {
    ScriptLibrary() { CUniBuffer::Initialize(); }
    ~ScriptLibrary() { CUniBuffer::Uninitialize(); }
} s_scriptLibrary;

} // namespace

void CUniBuffer::Initialize()
{
    Bind(s_ScriptApplyDigitSubstitution, "ScriptApplyDigitSubstitution");
    Bind(s_ScriptStringAnalyse, "ScriptStringAnalyse");
    Bind(s_ScriptStringCPtoX, "ScriptStringCPtoX");
    Bind(s_ScriptStringXtoCP, "ScriptStringXtoCP");
    Bind(s_ScriptStringFree, "ScriptStringFree");
    Bind(s_ScriptString_pLogAttr, "ScriptString_pLogAttr");
    Bind(s_ScriptString_pcOutChars, "ScriptString_pcOutChars");
}

void CUniBuffer::Uninitialize()
{
    s_ScriptApplyDigitSubstitution = NoDigitSubstitution;
    s_ScriptStringAnalyse = NoAnalyse;
    s_ScriptStringCPtoX = NoCPtoX;
    s_ScriptStringXtoCP = NoXtoCP;
    s_ScriptStringFree = NoFree;
    s_ScriptString_pLogAttr = NoLogAttr;
    s_ScriptString_pcOutChars = NoOutChars;
}

CUniBuffer::CUniBuffer(int nInitialSize)
{
    // At least 1, so that the terminator of an empty text has room.
    const int capacity = std::clamp(nInitialSize, 1, DXUT_MAX_EDITBOXLENGTH);
    m_pwszBuffer = new WCHAR[size_t(capacity)];
    m_pwszBuffer[0] = 0;
    m_nBufferSize = capacity;
}

CUniBuffer::~CUniBuffer()
{
    delete[] m_pwszBuffer;
    if (m_Analysis)
        s_ScriptStringFree(&m_Analysis);
}

bool CUniBuffer::SetBufferSize(int nNewSize)
{
    if (m_nBufferSize == DXUT_MAX_EDITBOXLENGTH)
        return false;
    int allocate;
    // -1 asks for plain doubling. From a capacity of 10, a request for 25 allocates 50 and a
    // request for 15 allocates 20, so the result covers the request unless the maximum cuts it
    // short.
    if (nNewSize != -1 && nNewSize >= m_nBufferSize * 2)
        allocate = nNewSize * 2;
    else
        allocate = m_nBufferSize ? m_nBufferSize * 2 : 256;
    allocate = std::min(allocate, DXUT_MAX_EDITBOXLENGTH);

    // Allocates before the old buffer is released, so a failure leaves text and capacity
    // untouched.
    WCHAR* buffer = new (std::nothrow) WCHAR[size_t(allocate)];
    if (!buffer)
        return false;
    // The extra character is the terminator.
    wmemcpy(buffer, m_pwszBuffer, size_t(GetTextSize()) + 1);
    delete[] m_pwszBuffer;
    m_pwszBuffer = buffer;
    m_nBufferSize = allocate;
    return true;
}

int CUniBuffer::GetTextSize() const { return int(wcslen(m_pwszBuffer)); }

bool CUniBuffer::InsertChar(int nIndex, WCHAR wChar)
{
    const int length = GetTextSize();
    if (nIndex < 0 || nIndex > length || length + 1 >= DXUT_MAX_EDITBOXLENGTH)
        return false;
    // The new text needs length + 2 places, counting the new character and the terminator.
    if (length + 1 >= m_nBufferSize && !SetBufferSize(-1))
        return false;
    // Moves the tail with its terminator: inserting at 1 in "abc" shifts three characters, b, c
    // and the NUL.
    wmemmove(m_pwszBuffer + nIndex + 1, m_pwszBuffer + nIndex, size_t(length - nIndex) + 1);
    m_pwszBuffer[nIndex] = wChar;
    Changed();
    return true;
}

bool CUniBuffer::RemoveChar(int nIndex)
{
    const int length = GetTextSize();
    if (length == 0 || nIndex < 0 || nIndex >= length)
        return false;
    // The count covers the characters after nIndex and the terminator: removing index 1 of "abc"
    // moves c and the NUL.
    wmemmove(m_pwszBuffer + nIndex, m_pwszBuffer + nIndex + 1, size_t(length - nIndex));
    Changed();
    return true;
}

bool CUniBuffer::InsertString(int nIndex, const WCHAR* pStr, int nCount)
{
    const int length = GetTextSize();
    if (!pStr || nIndex < 0 || nIndex > length)
        return false;
    if (nCount == -1)
        nCount = int(wcslen(pStr));
    if (nCount < 0 || length + nCount >= DXUT_MAX_EDITBOXLENGTH)
        return false;
    // Passes the full size needed, because a long string may want more than one doubling.
    if (length + nCount >= m_nBufferSize && !SetBufferSize(length + nCount + 1))
        return false;
    // Opens the gap first, then fills it. pStr must not point into this buffer, since growing
    // frees the old storage and this move shifts the text. Exactly nCount characters are copied,
    // with no check for an earlier NUL in pStr.
    wmemmove(m_pwszBuffer + nIndex + nCount, m_pwszBuffer + nIndex, size_t(length - nIndex) + 1);
    wmemcpy(m_pwszBuffer + nIndex, pStr, size_t(nCount));
    Changed();
    return true;
}

bool CUniBuffer::SetText(const WCHAR* wszText)
{
    // Counts the terminator; a null text is treated as empty.
    const int required = int(wcslen(wszText ? wszText : L"")) + 1;
    if (required >= DXUT_MAX_EDITBOXLENGTH)
        return false;
    // Doubles until the text fits: from a capacity of 1, "hello" needs 6 and passes through 2 and
    // 4 to 8. The old text is overwritten only after this succeeds.
    while (m_nBufferSize < required)
        if (!SetBufferSize(-1))
            return false;
    wmemcpy(m_pwszBuffer, wszText ? wszText : L"", size_t(required));
    Changed();
    return true;
}

void CUniBuffer::SetChar(int nIndex, WCHAR wChar)
{
    // The index is not checked here. Writing a NUL would shorten the text, as its length is
    // counted up to the first one.
    m_pwszBuffer[nIndex] = wChar;
    Changed();
}

void CUniBuffer::SetFontNode(DXUTFontNode* pFontNode)
{
    // Setting the same font again keeps the current analysis.
    if (pFontNode != m_pFontNode)
        Changed();
    m_pFontNode = pFontNode;
}

HRESULT CUniBuffer::Analyse()
{
    if (m_Analysis)
        s_ScriptStringFree(&m_Analysis);
    // Cleared at once, so that a failure below cannot leave a freed handle for the destructor to
    // free again.
    m_Analysis = nullptr;
    SCRIPT_CONTROL control = {};
    SCRIPT_STATE state = {};
    s_ScriptApplyDigitSubstitution(nullptr, &control, &state);
    if (!m_pFontNode)
        return E_FAIL;
    HDC dc = m_pFontNode->pFont ? m_pFontNode->pFont->GetDC() : nullptr;
    const int length = GetTextSize();
    // The terminator is analysed as a character too, which gives the caret position after the last
    // character a measurable place. The glyph room grows with the text: 10 characters get 31. The
    // -1 marks the text as Unicode.
    const HRESULT hr = s_ScriptStringAnalyse(dc, m_pwszBuffer, length + 1, length * 3 / 2 + 16, -1,
                                             SSA_BREAK | SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0, &control, &state,
                                             nullptr, nullptr, nullptr, &m_Analysis);
    // A failed analysis leaves the flag set, so the next measuring call tries again.
    if (SUCCEEDED(hr))
        m_bAnalyseRequired = false;
    return hr;
}

bool CUniBuffer::AnalyseIfRequired() { return !m_bAnalyseRequired || SUCCEEDED(Analyse()); }

HRESULT CUniBuffer::CPtoX(int nCP, BOOL bTrail, int* pX)
{
    *pX = 0;
    if (m_bAnalyseRequired) {
        const HRESULT hr = Analyse();
        if (FAILED(hr))
            return hr;
    }
    return s_ScriptStringCPtoX(m_Analysis, nCP, bTrail, pX);
}

HRESULT CUniBuffer::XtoCP(int nX, int* pCP, int* pnTrail)
{
    *pCP = 0;
    *pnTrail = FALSE;
    if (m_bAnalyseRequired) {
        const HRESULT hr = Analyse();
        if (FAILED(hr))
            return hr;
    }
    const HRESULT hr = s_ScriptStringXtoCP(m_Analysis, nX, pCP, pnTrail);
    // A point left of the text comes back as -1 trailing and becomes the leading edge of character
    // 0. A leading result past the terminator is pulled back to it: in a text of 5 characters, 6
    // leading becomes 5 trailing.
    if (*pCP == -1 && *pnTrail) {
        *pCP = 0;
        *pnTrail = FALSE;
    } else if (*pCP > GetTextSize() && !*pnTrail) {
        *pCP = GetTextSize();
        *pnTrail = TRUE;
    }
    return hr;
}

void CUniBuffer::GetPriorItemPos(int nCP, int* pPrior)
{
    *pPrior = nCP;
    if (!AnalyseIfRequired())
        return;
    const SCRIPT_LOGATTR* attributes = s_ScriptString_pLogAttr(m_Analysis);
    const int* count = s_ScriptString_pcOutChars(m_Analysis);
    if (!attributes || !count)
        return;
    // Walks back from the character before nCP to a word stop or to a non-blank that follows a
    // blank. In "one two", position 7 leads to 4, and running out of characters leads to 0.
    for (int i = std::min(*count, nCP - 1); i > 0; --i)
        if (attributes[i].fWordStop || (!attributes[i].fWhiteSpace && attributes[i - 1].fWhiteSpace)) {
            *pPrior = i;
            return;
        }
    *pPrior = 0;
}

void CUniBuffer::GetNextItemPos(int nCP, int* pPrior)
{
    *pPrior = nCP;
    if (!AnalyseIfRequired())
        return;
    const SCRIPT_LOGATTR* attributes = s_ScriptString_pLogAttr(m_Analysis);
    const int* count = s_ScriptString_pcOutChars(m_Analysis);
    if (!attributes || !count)
        return;
    // The count includes the terminator, so *count - 1 is the end of the text and reading i + 1
    // stays inside the table.
    for (int i = std::min(*count, nCP + 1); i < *count - 1; ++i) {
        if (attributes[i].fWordStop) {
            *pPrior = i;
            return;
        }
        // The last blank before a word puts the result on the word itself: in "one two", position
        // 0 finds the blank at 3 and returns 4.
        if (attributes[i].fWhiteSpace && !attributes[i + 1].fWhiteSpace) {
            *pPrior = i + 1;
            return;
        }
    }
    *pPrior = *count - 1;
}
