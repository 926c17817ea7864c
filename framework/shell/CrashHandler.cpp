// The crash handler over the platform's unhandled-exception filter.
//
// What the filter needs is made ready at installation, because inside a
// fault nothing may take a lock or allocate: the dump path is built and
// handed to the platform, and DbgHelp stays loaded (loading a library takes
// the loader's lock). The filter itself only calls the platform's [fault]
// operations. The notice of the original's box goes to the standard error
// stream and into the report: a box shown from inside the fault can
// deadlock, and nobody may be there to close it.
#include "framework/shell/CrashHandler.h"

#include <cstring>

#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/System.h"
#include "platform/Threads.h"

namespace {

constexpr std::size_t kNameChars = 260; // 259 and the terminator

char g_crashName[kNameChars];
char g_dumpPath[kNameChars];
plat::HMODULE g_dbgHelp = nullptr;
MiniDumpWriteDumpFn g_writeDump = nullptr;

// The box's caption and text (GBK, as the system shows them) for the report;
// the same in UTF-8 for the terminal.
constexpr const char* kNoticeCaption = "异常警告";
constexpr const char* kNoticeText = "程序遇到未知问题即将被关闭, 对此给您带来的不便我们深感抱歉! #[";
constexpr const char8_t* kNoticeCaptionUtf8 = u8"异常警告";
constexpr const char8_t* kNoticeTextUtf8 = u8"程序遇到未知问题即将被关闭, 对此给您带来的不便我们深感抱歉! #[";

void CopyCut(char* out, const char* text)
{
    std::size_t n = strnlen(text, kNameChars - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Appends within the 260-character buffer; what does not fit is cut.
void AppendCut(char* out, const char* text)
{
    std::size_t used = std::strlen(out);
    std::size_t n = strnlen(text, kNameChars - 1 - used);
    std::memcpy(out + used, text, n);
    out[used + n] = '\0';
}

// "caption: text<number>]", built without any formatter that could
// allocate.
void Notice(char* out, std::size_t size, const char* caption, const char* text, long number)
{
    std::size_t used = 0;
    auto put = [&](char c) {
        if (used + 1 < size)
            out[used++] = c;
    };
    for (const char* p = caption; *p; ++p)
        put(*p);
    put(':');
    put(' ');
    for (const char* p = text; *p; ++p)
        put(*p);
    char digits[24];
    plat::FormatFaultNumber(number, digits, sizeof digits);
    for (const char* p = digits; *p; ++p)
        put(*p);
    put(']');
    out[used] = '\0';
}

} // namespace

const char* GetCrashName() { return g_crashName; }
const char* GetCrashDumpPath() { return g_dumpPath; }

void MakeCrashDumpName(const char* crashName, char* out)
{
    CopyCut(out, crashName ? crashName : "");
    for (char* p = out; *p; ++p) {
        if (*p == '.')
            *p = '-';
        else if (*p == ' ')
            *p = '_';
    }
    AppendCut(out, ".dmp");
}

plat::HMODULE LoadDbgHelp(MiniDumpWriteDumpFn* out, bool showErrors)
{
    *out = nullptr;
    plat::HMODULE module = plat::LoadLibraryA("DBGHELP.DLL");
    if (!module) {
        if (showErrors)
            plat::MessageBoxA(nullptr, "DBGHELP.DLL not found. Please install a DBGHELP.DLL.", g_crashName,
                              plat::MB_ICONERROR);
        return nullptr;
    }
    *out = plat::GetProcAs<MiniDumpWriteDumpFn>(module, "MiniDumpWriteDump");
    if (!*out && showErrors)
        plat::MessageBoxA(nullptr, "DBGHELP.DLL found is too old. Please upgrade to a newer version of DBGHELP.DLL.",
                          g_crashName, plat::MB_ICONERROR);
    return module;
}

void InstallCrashHandler(const char* name, bool showErrors)
{
    CopyCut(g_crashName, name ? name : "");
    MiniDumpWriteDumpFn entry = nullptr;
    plat::HMODULE module = LoadDbgHelp(&entry, showErrors);
    if (!module)
        return;
    if (!entry) {
        plat::FreeLibrary(module);
        return;
    }
    // The dump lies beside the program: its file name cut after the last '\'.
    char directory[kNameChars] = {};
    plat::DWORD n = plat::GetModuleFileNameA(nullptr, directory, kNameChars);
    if (n == 0 || n >= kNameChars)
        directory[0] = '\0';
    if (char* slash = std::strrchr(directory, '\\'))
        slash[1] = '\0';
    char file[kNameChars];
    MakeCrashDumpName(g_crashName, file);
    CopyCut(g_dumpPath, directory);
    AppendCut(g_dumpPath, file);
    if (!plat::PrepareFaultFile(g_dumpPath)) {
        plat::FreeLibrary(module);
        return;
    }
    g_dbgHelp = module; // kept: the filter cannot load it inside the fault
    g_writeDump = entry;
    plat::SetUnhandledExceptionFilter(CrashExceptionFilter);
    (void)LockExceptionFilter(); // answers 1; nothing to do either way
}

int LockExceptionFilter() { return plat::LockUnhandledExceptionFilter(); }

plat::LONG CrashExceptionFilter(plat::EXCEPTION_POINTERS* pointers)
{
    if (!g_writeDump) {
        plat::WriteFaultText("DBGHELP.DLL not found. Please install a DBGHELP.DLL.\n");
        return plat::EXCEPTION_CONTINUE_SEARCH;
    }
    plat::HANDLE file = plat::CreateFaultFile();
    if (file == plat::INVALID_HANDLE_VALUE)
        return plat::EXCEPTION_CONTINUE_SEARCH;
    const long lastError = static_cast<long>(plat::GetLastError());
    static char notice[256];
    Notice(notice, sizeof notice, kNoticeCaption, kNoticeText, lastError);
    static const plat::MINIDUMP_USER_STREAM streams[] = {
        {plat::CommentStreamA, sizeof notice, notice},
    };
    const plat::MINIDUMP_USER_STREAM_INFORMATION streamInfo{1, streams};
    plat::MINIDUMP_EXCEPTION_INFORMATION info{plat::GetCurrentThreadId(), pointers, 0};
    plat::BOOL written = g_writeDump(plat::GetCurrentProcess(), plat::GetCurrentProcessId(), file,
                                     plat::MiniDumpNormal, &info, &streamInfo, nullptr);
    plat::CloseFaultFile(file);
    if (written) {
        static char terminal[512];
        Notice(terminal, sizeof terminal, reinterpret_cast<const char*>(kNoticeCaptionUtf8),
               reinterpret_cast<const char*>(kNoticeTextUtf8), lastError);
        plat::WriteFaultText(terminal);
        plat::WriteFaultText("\n");
    }
    // The platform's handling follows: the signal's own end, never status 0.
    return plat::EXCEPTION_CONTINUE_SEARCH;
}
