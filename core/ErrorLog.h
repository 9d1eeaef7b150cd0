#pragma once
// A module's error log: numbered messages from the module's message table in the archive, written into the
// shared HTML log "LOG.html" in collapsible sections per module and function. Errors also show a message
// box; fatal ones ask the program to quit. The file lives from the first log's creation to the last's end.

#include <fstream>
#include <string>
#include <vector>

class ErrorLog
{
public:
    // Opens "LOG.html" when no log is alive, and reads the message table module + ".txt" from the archive.
    explicit ErrorLog(const char* module);

    // Closes "LOG.html" with "</html>" when this is the last live log.
    ~ErrorLog();

    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // Writes message code under this log's section and function; an error also shows a message box.
    void Log(int code, bool isError);

    // Logs code as an error, then posts the quit message.
    void Fatal(int code);

    // Logs code as an error with a detail line, then posts the quit message.
    void FatalDetail(int code, const std::string& detail);

    // Logs code as information with a detail line.
    void LogDetail(int code, const std::string& detail);

    // Reports a missing message table: a log line, a message box, the quit message.
    void CouldNotFind(const char* name);

    // 1 when this log's module differs from the last one written, else 2 when its function differs, else 0;
    // makes this log's names the last ones.
    int CheckScope();

    // Forgets the last module and function and this log's names, so the next message opens a new section.
    void ResetScope();

    // Sets the owner's current function, shown as a list item under the section.
    void SetFunction(const std::string& function) { m_functionName = function; }

private:
    std::string MessageText(int code) const;
    void ReadTable(const char* text, size_t length);
    static bool Writable();
    static void WriteHtml(const std::string& piece);

    std::vector<std::string> strTable;
    std::string m_moduleName;
    std::string m_functionName;

    static std::ofstream fsHtml;
    static bool s_opened;
    static int s_liveLogs;
    static int s_sectionCounter;
    static std::string s_lastModule;
    static std::string s_lastFunction;
};

// The exit code of a program that ends on an error.
const int kFailureExitCode = 1;

// Reports the missing archive name: a message box captioned "Not Found", then the quit message.
void NotFound(const char* name);

// Reports an archive that is there but cannot be read (cut short, a damaged directory): a message box
// captioned "Cannot Be Read" naming the file found, then the quit message.
void CannotRead(const char* foundPath);
