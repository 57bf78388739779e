#include "cli/BatchCommandLine.h"
#include "platform/NarrowNames.h"
#include "platform/ProcessSetup.h"
#include "platform/StopRequests.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#endif

// No QCoreApplication: the tool needs no event loop, and this keeps it
// silent in any locale.
int main(int argc, char **argv)
{
    PrepareProcessForCopying();
    WatchStopRequests();
    QStringList arguments;
#ifdef Q_OS_WIN
    // argv holds the ANSI code page's rendering, which loses every character
    // outside it; the command line itself is UTF-16.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        ::LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(NarrowNameText(argv[i])); // bytes that are not UTF-8 kept
#endif
    return RunBatchCommandLine(arguments, stdout, stderr,
                               {StandardOutputIsTerminal(), StandardErrorIsTerminal()});
}
