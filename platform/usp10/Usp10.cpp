/*
 * Measures a string once and answers caret and hit-test questions from the stored result.
 * ScriptStringAnalyse adds up the font's advances into pixel edges and classifies the characters;
 * the other calls read that analysis through an opaque handle until ScriptStringFree deletes it.
 * The caller owns the handle, and pointers obtained from the two ScriptString_p functions die with
 * it.
 */
#include "usp10/Usp10.h"

#include <cstring>
#include <cwctype>
#include <new>
#include <vector>

#include "d3dx9/FontFace.h"

namespace {

// One analysed string: the left edge of every character and one past the last, and the attributes.
struct Analysis {
    int length = 0;
    // Character i spans edges[i] to edges[i + 1]; advances of 7, 5 and 8 give 0, 7, 12, 20.
    std::vector<int> edges;              // length + 1 pixel offsets
    std::vector<SCRIPT_LOGATTR> attributes;
};

Analysis* AnalysisOf(SCRIPT_STRING_ANALYSIS handle)
{
    return static_cast<Analysis*>(handle);
}

// Word stops come where a run of letters and digits, or of other visible characters, begins.
enum class CharClass { Blank, Word, Other };

// The underscore joins words, so "a_b" is one run. A NUL inside the text counts as Other, not as
// blank.
CharClass ClassOf(WCHAR c)
{
    if (c != 0 && std::iswspace(wint_t(c)))
        return CharClass::Blank;
    if (std::iswalnum(wint_t(c)) || c == L'_')
        return CharClass::Word;
    return CharClass::Other;
}

// For "ab, c" word stops fall on 0, 2 and 4, because the comma starts a run of its own; the blank
// is 3, and the one soft break is 4, the first visible character after it.
void FillAttributes(const WCHAR* text, Analysis* analysis)
{
    analysis->attributes.assign(size_t(analysis->length), SCRIPT_LOGATTR{});
    for (int i = 0; i < analysis->length; ++i) {
        SCRIPT_LOGATTR& attribute = analysis->attributes[size_t(i)];
        CharClass here = ClassOf(text[i]);
        CharClass before = i > 0 ? ClassOf(text[i - 1]) : CharClass::Blank;
        attribute.fCharStop = 1;
        attribute.fWhiteSpace = here == CharClass::Blank;
        attribute.fWordStop = here != CharClass::Blank && (i == 0 || before != here);
        // The first character is excluded by i > 0, since its missing predecessor is treated as
        // blank and would otherwise offer a break before the text.
        attribute.fSoftBreak = i > 0 && here != CharClass::Blank && before == CharClass::Blank;
    }
}

}

HRESULT ScriptApplyDigitSubstitution(const SCRIPT_DIGITSUBSTITUTE*, SCRIPT_CONTROL* control, SCRIPT_STATE* state)
{
    if (control)
        control->fContextDigits = 0;
    if (state)
        state->fDigitSubstitute = 0;
    return S_OK;
}

HRESULT ScriptStringAnalyse(HDC dc, const void* text, int length, int, int, DWORD, int, SCRIPT_CONTROL*,
                            SCRIPT_STATE*, const int*, SCRIPT_TABDEF*, const BYTE*, SCRIPT_STRING_ANALYSIS* analysis)
{
    // Checked first so that the handle can be nulled before the remaining checks; a caller whose
    // call fails on them holds null, not a stale handle.
    if (!analysis)
        return E_INVALIDARG;
    *analysis = nullptr;
    FontFace* face = FontFace::FromDC(dc);
    if (!face || !text || length < 1)
        return E_INVALIDARG;
    const WCHAR* chars = static_cast<const WCHAR*>(text);
    Analysis* made = new (std::nothrow) Analysis;
    if (!made)
        return E_OUTOFMEMORY;
    made->length = length;
    // resize zero-fills, which gives the first edge its 0; the loop builds each later edge on the
    // one before.
    made->edges.resize(size_t(length) + 1);
    for (int i = 0; i < length; ++i)
        made->edges[size_t(i) + 1] = made->edges[size_t(i)] + face->Advance(chars[i]);
    FillAttributes(chars, made);
    *analysis = made;
    return S_OK;
}

HRESULT ScriptStringFree(SCRIPT_STRING_ANALYSIS* analysis)
{
    if (!analysis || !*analysis)
        return E_INVALIDARG;
    // Nulling the caller's handle makes a second call with the same variable return E_INVALIDARG,
    // but other copies of the handle are left dangling.
    delete AnalysisOf(*analysis);
    *analysis = nullptr;
    return S_OK;
}

HRESULT ScriptStringCPtoX(SCRIPT_STRING_ANALYSIS handle, int cp, BOOL trailing, int* x)
{
    const Analysis* analysis = AnalysisOf(handle);
    // The end of the string is asked for as the last character's trailing edge, not as cp ==
    // length. With edges 0, 7, 12, character 1 leads at 7 and trails at 12.
    if (!analysis || !x || cp < 0 || cp >= analysis->length)
        return E_INVALIDARG;
    *x = analysis->edges[size_t(cp) + (trailing ? 1 : 0)];
    return S_OK;
}

HRESULT ScriptStringXtoCP(SCRIPT_STRING_ANALYSIS handle, int x, int* cp, int* trailing)
{
    const Analysis* analysis = AnalysisOf(handle);
    if (!analysis || !cp || !trailing)
        return E_INVALIDARG;
    // In each outcome cp + trailing is the nearest caret position: here -1 + 1 = 0, and past the
    // end length + 0.
    if (x < 0) {
        *cp = -1;
        *trailing = 1;
        return S_OK;
    }
    for (int i = 0; i < analysis->length; ++i) {
        int left = analysis->edges[size_t(i)], right = analysis->edges[size_t(i) + 1];
        // The first right edge beyond x wins, so a character of zero width is never hit. For one
        // from 7 to 12 the middle is 7 + 6 / 2 = 10: 9 is its leading half, 10 its trailing half.
        if (x < right) {
            *cp = i;
            *trailing = x >= left + (right - left + 1) / 2 ? 1 : 0;
            return S_OK;
        }
    }
    *cp = analysis->length;
    *trailing = 0;
    return S_OK;
}

const SCRIPT_LOGATTR* ScriptString_pLogAttr(SCRIPT_STRING_ANALYSIS handle)
{
    const Analysis* analysis = AnalysisOf(handle);
    return analysis ? analysis->attributes.data() : nullptr;
}

const int* ScriptString_pcOutChars(SCRIPT_STRING_ANALYSIS handle)
{
    const Analysis* analysis = AnalysisOf(handle);
    // Points at the analysis's own length field, not at a copy.
    return analysis ? &analysis->length : nullptr;
}

void* ScriptEntryPoint(const char* name)
{
    struct Entry { const char* name; void* function; };
    // A function is found by name only if it is listed here, and the caller must cast the pointer
    // back to that function's exact signature.
    static const Entry kEntries[] = {
        { "ScriptApplyDigitSubstitution", reinterpret_cast<void*>(&ScriptApplyDigitSubstitution) },
        { "ScriptStringAnalyse", reinterpret_cast<void*>(&ScriptStringAnalyse) },
        { "ScriptStringCPtoX", reinterpret_cast<void*>(&ScriptStringCPtoX) },
        { "ScriptStringXtoCP", reinterpret_cast<void*>(&ScriptStringXtoCP) },
        { "ScriptStringFree", reinterpret_cast<void*>(&ScriptStringFree) },
        { "ScriptString_pLogAttr", reinterpret_cast<void*>(&ScriptString_pLogAttr) },
        { "ScriptString_pcOutChars", reinterpret_cast<void*>(&ScriptString_pcOutChars) },
    };
    for (const Entry& entry : kEntries)
        if (name && std::strcmp(entry.name, name) == 0)
            return entry.function;
    return nullptr;
}
