#pragma once
// The Uniscribe script-string functions that the toolkit's edit box measures its text with, over the D3DX font
// layer's face metrics (the HDC is an ID3DXFont's GetDC()). Text runs left to right; each character is one glyph
// with the face's integer advance, as DrawText places it.

#include "win32/WinTypes.h"

typedef void* SCRIPT_STRING_ANALYSIS;

// Analysis flags (accepted; measuring is the same for all of them).
#define SSA_PASSWORD 0x00000001u
#define SSA_TAB 0x00000002u
#define SSA_CLIP 0x00000004u
#define SSA_FIT 0x00000008u
#define SSA_DZWG 0x00000010u
#define SSA_FALLBACK 0x00000020u
#define SSA_BREAK 0x00000040u
#define SSA_GLYPHS 0x00000080u
#define SSA_RTL 0x00000100u
#define SSA_GCP 0x00000200u
#define SSA_HOTKEY 0x00000400u
#define SSA_METAFILE 0x00000800u
#define SSA_LINK 0x00001000u

typedef struct tag_SCRIPT_CONTROL {
    DWORD uDefaultLanguage : 16;
    DWORD fContextDigits : 1;
    DWORD fInvertPreBoundDir : 1;
    DWORD fInvertPostBoundDir : 1;
    DWORD fLinkStringBefore : 1;
    DWORD fLinkStringAfter : 1;
    DWORD fNeutralOverride : 1;
    DWORD fNumericOverride : 1;
    DWORD fLegacyBidiClass : 1;
    DWORD fMergeNeutralItems : 1;
    DWORD fReserved : 7;
} SCRIPT_CONTROL;

typedef struct tag_SCRIPT_STATE {
    WORD uBidiLevel : 5;
    WORD fOverrideDirection : 1;
    WORD fInhibitSymSwap : 1;
    WORD fCharShape : 1;
    WORD fDigitSubstitute : 1;
    WORD fInhibitLigate : 1;
    WORD fDisplayZWG : 1;
    WORD fArabicNumContext : 1;
    WORD fGcpClusters : 1;
    WORD fReserved : 1;
    WORD fEngineReserved : 2;
} SCRIPT_STATE;

typedef struct tag_SCRIPT_DIGITSUBSTITUTE {
    DWORD NationalDigitLanguage : 16;
    DWORD TraditionalDigitLanguage : 16;
    DWORD DigitSubstitute : 8;
    DWORD dwReserved;
} SCRIPT_DIGITSUBSTITUTE;

// Per character: where a line may break, white space, caret stops and the starts of words.
typedef struct tag_SCRIPT_LOGATTR {
    BYTE fSoftBreak : 1;
    BYTE fWhiteSpace : 1;
    BYTE fCharStop : 1;
    BYTE fWordStop : 1;
    BYTE fInvalid : 1;
    BYTE fReserved : 3;
} SCRIPT_LOGATTR;

typedef struct tag_SCRIPT_TABDEF {
    int cTabStops;
    int iScale;
    int* pTabStops;
    int iTabOrigin;
} SCRIPT_TABDEF;

// Digits are never substituted: clears the digit-substitution fields of control and state. S_OK.
HRESULT ScriptApplyDigitSubstitution(const SCRIPT_DIGITSUBSTITUTE* substitute, SCRIPT_CONTROL* control,
                                     SCRIPT_STATE* state);

// Measures length characters of text with the font behind dc into a new analysis in *analysis.
// E_INVALIDARG for a null dc, text or analysis, or a length below 1; E_OUTOFMEMORY when memory runs out.
HRESULT ScriptStringAnalyse(HDC dc, const void* text, int length, int glyphs, int charset, DWORD flags,
                            int requiredWidth, SCRIPT_CONTROL* control, SCRIPT_STATE* state, const int* dx,
                            SCRIPT_TABDEF* tabs, const BYTE* inClass, SCRIPT_STRING_ANALYSIS* analysis);

// Frees the analysis and nulls the handle; E_INVALIDARG for a null handle.
HRESULT ScriptStringFree(SCRIPT_STRING_ANALYSIS* analysis);

// Sets *x to the leading (or, with trailing true, trailing) edge of character cp in pixels from the string's
// start; E_INVALIDARG for a cp outside 0 .. length - 1, leaving *x as it was.
HRESULT ScriptStringCPtoX(SCRIPT_STRING_ANALYSIS analysis, int cp, BOOL trailing, int* x);

// Finds the character under x and which half of it: left of the string gives -1 on its trailing edge, past the
// end gives length on its leading edge.
HRESULT ScriptStringXtoCP(SCRIPT_STRING_ANALYSIS analysis, int x, int* cp, int* trailing);

// The analysis's attributes, one per character; null for a null analysis.
const SCRIPT_LOGATTR* ScriptString_pLogAttr(SCRIPT_STRING_ANALYSIS analysis);

// The number of characters analysed; null for a null analysis.
const int* ScriptString_pcOutChars(SCRIPT_STRING_ANALYSIS analysis);

// The function of this layer called name (the names the edit box looks up in "usp10.dll"), or null.
void* ScriptEntryPoint(const char* name);
