/*
 * Numbered messages are looked up in a module's table, read from the archive on construction, and
 * written as HTML to one file that all live logs share. A static count of live logs decides when
 * that file is opened and ended. Log does the common work: it asks CheckScope which heading the
 * line needs, writes heading and message, and shows a box for errors. The fatal variants build on
 * it and then post the quit message. When the file cannot be written, text goes to the standard
 * error instead. The two free functions at the end use no log.
 */
#include "core/ErrorLog.h"

#include <cstdio>

#include "core/ResourceArchive.h"
#include "core/TextConversion.h"
#include "win32/WinMessageBox.h"
#include "win32/WinPath.h"
#include "win32/WinQuit.h"

namespace {

const char* const kLogFileName = "LOG.html";
const char* const kTableExtension = ".txt";
const UINT kErrorBoxStyle = MB_ICONERROR | MB_SYSTEMMODAL;

const char* const kHead =
    "<html><script type=\"text/javascript\"> function toggleSub(submenu) { if (document.getElementById"
    "\t\t\t\t(submenu).style.display == 'none') {document.getElementById(submenu).style.display = 'block'} else"
    "\t\t\t\t\t{document.getElementById(submenu).style.display = 'none'}} </script>";
const char* const kEnd = "</html>";

// Messages, details and names are text, not markup: a '<' in a message must not open a tag.
std::string Escape(const std::string& text)
{
    // Each source character is replaced once, so the '&' of an inserted entity is not escaped
    // again: "a<b" gives "a&lt;b".
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string FunctionItem(const std::string& function)
{
    return "<li><font color=blue>" + Escape(function) + "()</font></li>";
}

std::string SectionHeader(const std::string& module, const std::string& function, int section)
{
    std::string n = std::to_string(section);
    // The leading "</ul>" ends the previous section's list. The number ties the link to its list:
    // in section 3, toggleSub('3') shows or hides the list whose id is 3.
    return "</ul><a href=\"#\">" + Escape(module) +
           "<span class=\"expandLink\"><a href=\"#\" onclick=\"toggleSub('" + n +
           "'); return false\"> <b>[+]</b></a></span>" + "<br><ul id=\"" + n + "\" style=\"display: block;\">" +
           FunctionItem(function);
}

}  // namespace

std::ofstream ErrorLog::fsHtml;
// Set once the first log has tried to open the file; whether writing works is for Writable to
// tell.
bool ErrorLog::s_opened = false;
int ErrorLog::s_liveLogs = 0;
int ErrorLog::s_sectionCounter = 0;
std::string ErrorLog::s_lastModule;
std::string ErrorLog::s_lastFunction;

ErrorLog::ErrorLog(const char* module)
{
    ResetScope();
    ++s_liveLogs;
    if (!s_opened) {
        fsHtml.open(NativePath(kLogFileName), std::ios::out | std::ios::binary | std::ios::trunc);
        WriteHtml(kHead);
        s_opened = true;
    }
    // Must follow ResetScope, which clears this name too.
    m_moduleName = module ? module : "";

    std::string tableName = m_moduleName + kTableExtension;
    ResourceArchive* archive = ResourceArchive::Instance();
    u32 size = 0;
    const u8* table = archive ? archive->GetFile(tableName.c_str(), &size) : nullptr;
    // A missing archive counts as a missing table. The log stays usable with an empty table, and
    // MessageText then supplies numbers.
    if (!table) {
        CouldNotFind(tableName.c_str());
        return;
    }
    ReadTable(reinterpret_cast<const char*>(table), size);

    // Another attempt at a file that failed earlier. It appends, so lines already written stay,
    // and clear drops the failure flags that close may have set.
    if (!fsHtml.good()) {
        fsHtml.close();
        fsHtml.clear();
        fsHtml.open(NativePath(kLogFileName), std::ios::out | std::ios::binary | std::ios::app);
    }
}

ErrorLog::~ErrorLog()
{
    if (--s_liveLogs > 0)
        return;
    fsHtml << kEnd;
    fsHtml.close();
    fsHtml.clear();
    s_opened = false;
    // The next log to be created truncates the file, so its section ids can start from 1 again.
    s_sectionCounter = 0;
    s_liveLogs = 0;
    s_lastModule.clear();
    s_lastFunction.clear();
}

// One message per '\n'-ended line, a '\r' staying part of its line; text after the last '\n', even none,
// is one more message. Lines of any length are kept whole.
void ErrorLog::ReadTable(const char* text, size_t length)
{
    // A line's position is its message code: "a\nb" makes "a" code 0 and "b" code 1.
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            strTable.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    strTable.emplace_back(text + start, length - start);
}

std::string ErrorLog::MessageText(int code) const
{
    // A code outside the table still leaves a trace, such as "message 12".
    if (code >= 0 && size_t(code) < strTable.size())
        return strTable[size_t(code)];
    return "message " + std::to_string(code);
}

bool ErrorLog::Writable()
{
    // A stream that was never opened still reports good, so both tests are needed.
    return fsHtml.is_open() && fsHtml.good();
}

void ErrorLog::WriteHtml(const std::string& piece)
{
    fsHtml << piece << '\n';
    // Flushing each piece keeps it in the file if the program crashes later, and lets the next
    // Writable call notice a failed write.
    fsHtml.flush();
}

void ErrorLog::Log(int code, bool isError)
{
    std::string message = MessageText(code);
    if (Writable()) {
        // Asked only when the file can be written, because CheckScope records the names as shown.
        // A result of 0 needs no heading.
        switch (CheckScope()) {
        case 1:
            ++s_sectionCounter;
            WriteHtml(SectionHeader(m_moduleName, m_functionName, s_sectionCounter));
            break;
        case 2:
            WriteHtml(FunctionItem(m_functionName));
            break;
        }
        WriteHtml(isError ? "<font color=red>" + Escape(message) + "</font><br>" : Escape(message) + "<br>");
    } else {
        // Without a log file the message still reaches someone, as a plain line.
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    if (isError)
        MessageBoxW(nullptr, StringToWide(message).c_str(), StringToWide(m_functionName).c_str(), kErrorBoxStyle);
}

void ErrorLog::Fatal(int code)
{
    Log(code, true);
    PostQuitMessage(kFailureExitCode);
}

void ErrorLog::FatalDetail(int code, const std::string& detail)
{
    Log(code, true);
    // Tested again, since the writes inside Log may have failed.
    if (Writable())
        WriteHtml("<ul><font color=green>&nbsp;" + Escape(detail) + "</font><br></ul>");
    else
        std::fprintf(stderr, "  %s\n", detail.c_str());
    PostQuitMessage(kFailureExitCode);
}

void ErrorLog::LogDetail(int code, const std::string& detail)
{
    Log(code, false);
    if (Writable())
        WriteHtml("<ul><font color=green>&nbsp;" + Escape(detail) + "</font></ul>");
    else
        std::fprintf(stderr, "  %s\n", detail.c_str());
}

void ErrorLog::CouldNotFind(const char* name)
{
    // Leaves the scope untouched, so the next message still gets its section heading.
    if (Writable())
        WriteHtml("<ul><font color=red>&nbsp;Could Not Find " + Escape(name) + "</font></ul>");
    else
        std::fprintf(stderr, "Could Not Find %s\n", name);
    MessageBoxW(nullptr, CStrToWide(name).c_str(), L"Could Not Find ", kErrorBoxStyle);
    PostQuitMessage(kFailureExitCode);
}

int ErrorLog::CheckScope()
{
    if (m_moduleName != s_lastModule) {
        s_lastModule = m_moduleName;
        // The new section's header already lists the function, so it is recorded here too;
        // otherwise the next message would list it again. Modules A, B, A writing in turn open
        // three sections.
        s_lastFunction = m_functionName;
        return 1;
    }
    if (m_functionName != s_lastFunction) {
        s_lastFunction = m_functionName;
        return 2;
    }
    return 0;
}

void ErrorLog::ResetScope()
{
    // These two are shared, so creating one log also makes the next message of every other named
    // log open a new section.
    s_lastModule.clear();
    s_lastFunction.clear();
    m_moduleName.clear();
    m_functionName.clear();
}

namespace {

// A failure that ends the program at its start: the line also goes to the standard error when the box is a
// window, so that a start from a terminal or a script says why it ended.
void ReportStartFailure(const std::string& text, const char* caption)
{
    if (MessageBoxShowsWindow())
        std::fprintf(stderr, "%s: %s\n", caption, text.c_str());
    MessageBoxW(nullptr, CStrToWide(text.c_str()).c_str(), CStrToWide(caption).c_str(), kErrorBoxStyle);
    PostQuitMessage(kFailureExitCode);
}

}  // namespace

void NotFound(const char* name)
{
    ReportStartFailure(name, "Not Found");
}

void CannotRead(const char* foundPath)
{
    ReportStartFailure(std::string(foundPath) + " is there but damaged", "Cannot Be Read");
}
