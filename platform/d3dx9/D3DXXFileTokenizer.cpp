/*
 * Turns the text into tokens on demand, with one token of lookahead. Peek scans into m_peeked and
 * Next hands that token over, so a Next after a Peek returns the same token. ReadFloat, ReadCount
 * and Expect skip separators, test the kind through Peek and leave a token of another kind in
 * place; a number that then fails its conversion is already consumed. m_position stands after a
 * peeked token, so Remaining() leaves that token's bytes out.
 */
#include "d3dx9/D3DXXFileTokenizer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool IsNameChar(char c)
{
    // Brackets belong to names so that template declarations ("array Vector vertices[nVertices];") scan.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '[' || c == ']';
}

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

bool IsNumberStart(char c, char next)
{
    // A sign or a point starts a number only before a digit or another point, so "-.5" is a number
    // while "-x" scans as a name.
    return (c >= '0' && c <= '9') || ((c == '-' || c == '+' || c == '.') && ((next >= '0' && next <= '9') || next == '.'));
}

}

void XFileTokenizer::SkipSpaceAndComments()
{
    while (m_position < m_size) {
        char c = m_text[m_position];
        bool lineComment = c == '#' || (c == '/' && m_position + 1 < m_size && m_text[m_position + 1] == '/');
        if (lineComment) {
            while (m_position < m_size && m_text[m_position] != '\n')
                ++m_position;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++m_position;
        } else {
            return;
        }
    }
}

XFileTokenizer::Token XFileTokenizer::ScanWhile(Kind kind, bool (*accepts)(char))
{
    size_t start = m_position;
    while (m_position < m_size && accepts(m_text[m_position]))
        ++m_position;
    return { kind, std::string(m_text + start, m_position - start) };
}

XFileTokenizer::Token XFileTokenizer::ScanDelimited(Kind kind, char close)
{
    size_t start = ++m_position;
    while (m_position < m_size && m_text[m_position] != close && m_text[m_position] != '\n')
        ++m_position;
    if (m_position >= m_size || m_text[m_position] != close)
        return { kInvalid, std::string() };
    // For a quoted ab at position 0, start is 1 and the loop stops at 3: the length is 3 - 1 = 2,
    // and the increment then steps past the closing delimiter.
    return { kind, std::string(m_text + start, m_position++ - start) };
}

XFileTokenizer::Token XFileTokenizer::Scan()
{
    SkipSpaceAndComments();
    if (m_position >= m_size)
        return { kEnd, std::string() };
    char c = m_text[m_position];
    char next = m_position + 1 < m_size ? m_text[m_position + 1] : '\0';
    switch (c) {
    case '{': ++m_position; return { kOpenBrace, "{" };
    case '}': ++m_position; return { kCloseBrace, "}" };
    case ',': ++m_position; return { kComma, "," };
    case ';': ++m_position; return { kSemicolon, ";" };
    case '"': return ScanDelimited(kString, '"');
    case '<': return ScanDelimited(kGuid, '>');
    default: break;
    }
    // Digits, '-' and '.' are name characters too, so the number test must come first.
    if (IsNumberStart(c, next))
        return ScanWhile(kNumber, IsNumberChar);
    if (IsNameChar(c))
        return ScanWhile(kName, IsNameChar);
    // The character is not consumed, so later scans return kInvalid again; a loop over tokens must
    // end on it as well as on kEnd.
    return { kInvalid, std::string(1, c) };
}

const XFileTokenizer::Token& XFileTokenizer::Peek()
{
    if (!m_hasPeeked) {
        m_peeked = Scan();
        m_hasPeeked = true;
    }
    return m_peeked;
}

XFileTokenizer::Token XFileTokenizer::Next()
{
    Peek();
    m_hasPeeked = false;
    return m_peeked;
}

void XFileTokenizer::SkipSeparators()
{
    while (Peek().kind == kComma || Peek().kind == kSemicolon)
        Next();
}

bool XFileTokenizer::ReadFloat(float* value)
{
    SkipSeparators();
    if (Peek().kind != kNumber)
        return false;
    Token token = Next();
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(token.text.c_str(), &end);
    // The scan takes "1-2" as one number token; strtof stops at the second sign, so the end check
    // refuses it.
    if (end != token.text.c_str() + token.text.size() || errno == ERANGE || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool XFileTokenizer::ReadCount(unsigned limit, unsigned* value)
{
    SkipSeparators();
    if (Peek().kind != kNumber)
        return false;
    Token token = Next();
    char* end = nullptr;
    errno = 0;
    unsigned long parsed = std::strtoul(token.text.c_str(), &end, 10);
    // strtoul accepts a minus sign and wraps the value, so the sign has to be refused separately.
    if (token.text[0] == '-' || end != token.text.c_str() + token.text.size() || errno == ERANGE || parsed > limit)
        return false;
    *value = unsigned(parsed);
    return true;
}

// Separators are skipped first, so kComma and kSemicolon can never match here.
bool XFileTokenizer::Expect(Kind kind)
{
    SkipSeparators();
    if (Peek().kind != kind)
        return false;
    Next();
    return true;
}
