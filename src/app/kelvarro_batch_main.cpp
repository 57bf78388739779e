#include "cli/BatchCommandLine.h"
#include "platform/ProcessSetup.h"

#include <QFile>

// No QCoreApplication: the tool needs no event loop, and this keeps it
// silent in any locale.
int main(int argc, char **argv)
{
    PrepareProcessForCopying();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return RunBatchCommandLine(arguments, stdout, stderr,
                               {StandardOutputIsTerminal(), StandardErrorIsTerminal()});
}
