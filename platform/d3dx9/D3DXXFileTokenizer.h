#pragma once
// Splits the body of a text .x file into tokens: names, numbers, strings, braces, GUIDs, and the ',' and ';'
// separators. Every read is bounded by the end of the given bytes; past the end every read fails.

#include <cstddef>
#include <string>

class XFileTokenizer
{
public:
    enum Kind { kEnd, kName, kNumber, kString, kOpenBrace, kCloseBrace, kGuid, kComma, kSemicolon, kInvalid };

    struct Token {
        Kind kind = kEnd;
        std::string text;
    };

    // Reads text[0, size) (not owned; it must outlive the tokenizer).
    XFileTokenizer(const char* text, size_t size) : m_text(text), m_size(size) {}

    // The next token without consuming it.
    const Token& Peek();

    // Consumes and returns the next token.
    Token Next();

    // Skips any ',' and ';' tokens: the text format uses them loosely between values.
    void SkipSeparators();

    // Reads a number after any separators; false when the next token is not one.
    bool ReadFloat(float* value);

    // Reads a whole number in 0..limit after any separators; false otherwise.
    bool ReadCount(unsigned limit, unsigned* value);

    // Reads the token kind after any separators; false when the next token is another.
    bool Expect(Kind kind);

    // The number of bytes not yet read: no list in the rest of the file can have more entries than this.
    size_t Remaining() const { return m_size - m_position; }

private:
    Token Scan();
    void SkipSpaceAndComments();
    Token ScanWhile(Kind kind, bool (*accepts)(char));
    Token ScanDelimited(Kind kind, char close);

    const char* m_text;
    size_t m_size;
    size_t m_position = 0;
    Token m_peeked;
    bool m_hasPeeked = false;
};
