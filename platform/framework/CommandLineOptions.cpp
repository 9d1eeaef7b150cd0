/*
 * Turns command line words into option fields. ProcessCommandLine rebuilds the arguments as one
 * string, Parse cuts such a string into names and values, and ApplyOption stores each in its
 * field. Parse ignores ApplyOption's result, so an unknown or malformed option does not stop the
 * ones after it.
 */
#include "framework/CommandLineOptions.h"

#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "win32/WinText.h"

namespace {

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// A whole decimal integer, or false.
bool ParseInt(const std::wstring& text, int* out)
{
    // Empty text needs its own test, since wcstol would stop at the terminator at once and pass
    // the check below as 0.
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    long value = std::wcstol(text.c_str(), &end, 10);
    if (*end != L'\0')
        return false;
    *out = int(value);
    return true;
}

bool ParseFloat(const std::wstring& text, float* out)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    float value = std::wcstof(text.c_str(), &end);
    // Written as a negated comparison so that NaN is refused along with negative numbers; out is
    // untouched on failure.
    if (*end != L'\0' || !(value >= 0.0f))
        return false;
    *out = value;
    return true;
}

}

void CommandLineOptions::Parse(const std::wstring& commandLine)
{
    std::wistringstream words(commandLine);
    std::wstring word;
    // Splitting is on white space alone and quotes have no meaning, so a value cannot contain a
    // space.
    while (words >> word) {
        if (word.size() < 2 || (word[0] != L'-' && word[0] != L'/'))
            continue;
        // The first colon divides the word: "-Width:800" has it at 6, giving the name "width" and
        // the value "800". Later colons stay in the value.
        size_t colon = word.find(L':');
        std::wstring name = Lower(word.substr(1, colon == std::wstring::npos ? std::wstring::npos : colon - 1));
        std::wstring value = colon == std::wstring::npos ? L"" : word.substr(colon + 1);
        ApplyOption(name, value);
    }
}

bool CommandLineOptions::ApplyOption(const std::wstring& name, const std::wstring& value)
{
    struct Flag { const wchar_t* name; bool CommandLineOptions::*member; };
    static const Flag kFlags[] = {
        { L"windowed", &CommandLineOptions::windowed }, { L"fullscreen", &CommandLineOptions::fullScreen },
        { L"forcehal", &CommandLineOptions::forceHAL }, { L"forceref", &CommandLineOptions::forceREF },
        { L"forcepurehwvp", &CommandLineOptions::forcePureHWVP },
        { L"forcehwvp", &CommandLineOptions::forceHWVP }, { L"forceswvp", &CommandLineOptions::forceSWVP },
        { L"noerrormsgboxes", &CommandLineOptions::noErrorMsgBoxes },
    };
    // Flags are matched by name alone, and a value given with one is not looked at.
    for (const Flag& flag : kFlags) {
        if (name == flag.name) {
            this->*flag.member = true;
            return true;
        }
    }
    if (name == L"adapter")
        return ParseInt(value, &adapter);
    if (name == L"width")
        return ParseInt(value, &width);
    if (name == L"height")
        return ParseInt(value, &height);
    // The have field is set only after a good number, so a start position of 0 can be told from
    // none given. A bad number falls through to the final false.
    if (name == L"startx" && ParseInt(value, &startX))
        return haveStartX = true;
    if (name == L"starty" && ParseInt(value, &startY))
        return haveStartY = true;
    if (name == L"quitafterframe")
        return ParseInt(value, &quitAfterFrame);
    if (name == L"constantframetime") {
        // Without a value the option still turns on and frameTime keeps what it held; a bad value
        // leaves both fields unchanged.
        if (!value.empty() && !ParseFloat(value, &frameTime))
            return false;
        constantFrameTime = true;
        return true;
    }
    return false;
}

std::wstring ProcessCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Linux ends each argument with a zero byte, so the first one closes the program name. If the
    // file cannot be read there is none, and the result is empty.
    size_t programEnd = bytes.find('\0');
    if (programEnd == std::string::npos)
        return L"";
    std::string arguments = bytes.substr(programEnd + 1);
    for (char& c : arguments)
        if (c == '\0')
            c = ' ';
    return Utf8ToWide(arguments.c_str());
}
