#include "win32/WinText.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "win32/WinError.h"

namespace {

const wchar_t kReplacement = 0xFFFD;
const uint32_t kMaxCodePoint = 0x10FFFF;

bool IsUtf8CodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// The sequence length a lead byte starts and the range its second byte must lie in; the ranges exclude
// overlong forms, surrogates and code points past U+10FFFF. A length of 0 marks a byte that starts nothing.
struct Utf8Lead {
    int length;
    unsigned char secondLow, secondHigh;
};

Utf8Lead LeadOf(unsigned char byte)
{
    if (byte < 0x80)
        return { 1, 0, 0 };
    if (byte >= 0xC2 && byte <= 0xDF)
        return { 2, 0x80, 0xBF };
    if (byte == 0xE0)
        return { 3, 0xA0, 0xBF };
    if (byte == 0xED)
        return { 3, 0x80, 0x9F };
    if (byte >= 0xE1 && byte <= 0xEF)
        return { 3, 0x80, 0xBF };
    if (byte == 0xF0)
        return { 4, 0x90, 0xBF };
    if (byte >= 0xF1 && byte <= 0xF3)
        return { 4, 0x80, 0xBF };
    if (byte == 0xF4)
        return { 4, 0x80, 0x8F };
    return { 0, 0, 0 };
}

// Decodes one character at src[0..count) into *code with its byte length in *used. False for a broken
// sequence: the caller replaces its valid prefix (*used bytes), so the byte that broke it starts the next one.
bool DecodeOne(const unsigned char* src, size_t count, wchar_t* code, size_t* used)
{
    Utf8Lead lead = LeadOf(src[0]);
    *used = 1;
    if (lead.length == 0)
        return false;
    if (lead.length == 1) {
        *code = src[0];
        return true;
    }
    *code = src[0] & (0xFF >> (lead.length + 1));
    for (int i = 1; i < lead.length; i++) {
        unsigned char low = i == 1 ? lead.secondLow : 0x80;
        unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        if ((size_t)i >= count || src[i] < low || src[i] > high)
            return false;
        *code = (*code << 6) | (src[i] & 0x3F);
        *used = i + 1;
    }
    return true;
}

// Decodes the bytes; returns false when a replacement was needed.
bool DecodeUtf8(const unsigned char* src, size_t count, std::wstring& out)
{
    bool clean = true;
    size_t pos = 0;
    while (pos < count) {
        wchar_t code;
        size_t used;
        if (!DecodeOne(src + pos, count - pos, &code, &used)) {
            code = kReplacement;
            clean = false;
        }
        out.push_back(code);
        pos += used;
    }
    return clean;
}

bool IsEncodable(wchar_t code)
{
    uint32_t value = (uint32_t)code;
    return value <= kMaxCodePoint && !(value >= 0xD800 && value <= 0xDFFF);
}

void EncodeOne(wchar_t code, std::string& out)
{
    if (code < 0x80) {
        out.push_back((char)code);
    } else if (code < 0x800) {
        out.push_back((char)(0xC0 | (code >> 6)));
        out.push_back((char)(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back((char)(0xE0 | (code >> 12)));
        out.push_back((char)(0x80 | ((code >> 6) & 0x3F)));
        out.push_back((char)(0x80 | (code & 0x3F)));
    } else {
        out.push_back((char)(0xF0 | (code >> 18)));
        out.push_back((char)(0x80 | ((code >> 12) & 0x3F)));
        out.push_back((char)(0x80 | ((code >> 6) & 0x3F)));
        out.push_back((char)(0x80 | (code & 0x3F)));
    }
}

// Encodes the characters; returns false when a replacement was needed.
bool EncodeUtf8(const wchar_t* src, size_t count, std::string& out)
{
    bool clean = true;
    for (size_t i = 0; i < count; i++) {
        if (IsEncodable(src[i])) {
            EncodeOne(src[i], out);
        } else {
            EncodeOne(kReplacement, out);
            clean = false;
        }
    }
    return clean;
}

// Checks the arguments both directions share; sets the last error and returns false when they are unusable.
bool ValidArguments(UINT codePage, const void* src, int srcCount, const void* dst, int dstSize)
{
    if (!IsUtf8CodePage(codePage) || !src || srcCount == 0 || srcCount < -1 || dstSize < 0 || (dstSize > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Hands over a converted result the Windows way: its size when asked, a copy when it fits, else a failure.
template <typename Char>
int DeliverResult(const std::basic_string<Char>& result, Char* dst, int dstSize)
{
    if (dstSize == 0)
        return (int)result.size();
    if (result.size() > (size_t)dstSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(result.begin(), result.end(), dst);
    return (int)result.size();
}

}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int byteCount, LPWSTR dst, int dstSize)
{
    if (!ValidArguments(codePage, src, byteCount, dst, dstSize))
        return 0;
    if (flags & ~(MB_PRECOMPOSED | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t count = byteCount == -1 ? std::strlen(src) + 1 : (size_t)byteCount;
    std::wstring result;
    if (!DecodeUtf8((const unsigned char*)src, count, result) && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return DeliverResult(result, dst, dstSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int charCount, LPSTR dst, int dstSize,
                        LPCSTR, BOOL* usedDefaultChar)
{
    if (!ValidArguments(codePage, src, charCount, dst, dstSize))
        return 0;
    if (flags & ~WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t count = charCount == -1 ? std::wcslen(src) + 1 : (size_t)charCount;
    std::string result;
    bool clean = EncodeUtf8(src, count, result);
    if (!clean && (flags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (usedDefaultChar)
        *usedDefaultChar = clean ? FALSE : TRUE;
    return DeliverResult(result, dst, dstSize);
}

std::string WideToUtf8(LPCWSTR text)
{
    std::string result;
    if (text)
        EncodeUtf8(text, std::wcslen(text), result);
    return result;
}

std::wstring Utf8ToWide(LPCSTR text)
{
    std::wstring result;
    if (text)
        DecodeUtf8((const unsigned char*)text, std::strlen(text), result);
    return result;
}
