#pragma once
// The edit box's text: a growable, NUL-terminated UTF-16 buffer that measures itself with the script
// library (Uniscribe): character positions to pixels and back, and word stops. The analysis is redone
// lazily after every change of text or font.

#include "dxut/CDXUTDialogResourceManager.h"
#include "usp10/Usp10.h"

// The largest capacity of a buffer, terminator included.
const int DXUT_MAX_EDITBOXLENGTH = 0xFFFF;

class CUniBuffer
{
public:
    // An empty text with room for nInitialSize characters, terminator included.
    explicit CUniBuffer(int nInitialSize = 1);
    // Frees the text and the analysis.
    ~CUniBuffer();

    // Takes the script library's entry points; one that is missing measures nothing and fails.
    static void Initialize();
    // Puts the failing stand-ins back.
    static void Uninitialize();

    // Grows the capacity (doubling, at most DXUT_MAX_EDITBOXLENGTH); false when it cannot grow.
    bool SetBufferSize(int nNewSize);
    int GetBufferSize() const { return m_nBufferSize; }

    // Inserts or removes one character at nIndex; false when refused (outside the text, or full).
    bool InsertChar(int nIndex, WCHAR wChar);
    bool RemoveChar(int nIndex);
    // Inserts nCount characters of pStr (-1: all of it) at nIndex; false when refused.
    bool InsertString(int nIndex, const WCHAR* pStr, int nCount = -1);
    // Replaces the text; false (the old text kept) when it would not fit.
    bool SetText(const WCHAR* wszText);

    int GetTextSize() const;
    const WCHAR* GetBuffer() const { return m_pwszBuffer; }
    // Replaces the character at nIndex, which lies inside the text.
    void SetChar(int nIndex, WCHAR wChar);

    DXUTFontNode* GetFontNode() const { return m_pFontNode; }
    // Measures with this font from now on.
    void SetFontNode(DXUTFontNode* pFontNode);

    // Analyses the text with the font; E_FAIL without a font.
    HRESULT Analyse();
    // The leading (or trailing) pixel edge of character nCP; fails, leaving 0, beyond the text.
    HRESULT CPtoX(int nCP, BOOL bTrail, int* pX);
    // The character under pixel nX and whether on its trailing half; kept within 0 .. length.
    HRESULT XtoCP(int nX, int* pCP, int* pnTrail);
    // The start of the word before, or after, nCP; nCP itself when the text cannot be measured.
    void GetPriorItemPos(int nCP, int* pPrior);
    void GetNextItemPos(int nCP, int* pPrior);

private:
    WCHAR* m_pwszBuffer;
    int m_nBufferSize;
    DXUTFontNode* m_pFontNode = nullptr;
    bool m_bAnalyseRequired = true;
    SCRIPT_STRING_ANALYSIS m_Analysis = nullptr;

    // The text has changed since the last analysis.
    void Changed() { m_bAnalyseRequired = true; }
    bool AnalyseIfRequired();
};
