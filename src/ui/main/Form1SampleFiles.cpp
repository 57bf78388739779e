// "Load Sample/Example Files": the sample pair from the installation folder
// into both boxes, and an offer to show the folder that holds them.
#include "ui/main/ErrorTrap.h"
#include "ui/main/Form1.h"
#include "ui/main/PathBox.h"
#include "ui/system/Desktop.h"
#include "ui/system/MessageBoxes.h"

void Form1::PushButton6_Click()
{
    MessageBoxFailureReporter reporter(*m_services.boxes);
    ErrorTrap trap(QStringLiteral("PushButton6_Click"), reporter);
    trap.step(100, [&] { m_text1->setText(companionPath(QStringLiteral("/Samples/sample.txt"))); });
    trap.step(102,
              [&] { m_text2->setText(companionPath(QStringLiteral("/Samples/filelist.txt"))); });
    const bool showFolder = trap.test(104, [&] {
        return m_services.boxes->MsgBox(
                   QStringLiteral("Would you like this software to open the folder where these "
                                  "sample files are stored (so that you can view them before "
                                  "working with them)?"),
                   BoxStyle::YesNo) == BoxAnswer::Yes;
    });
    if (!showFolder)
        return;
    // The desktop's own view of the folder; whether it managed is its affair.
    trap.step(106,
              [&] { m_services.desktop->showFolder(companionPath(QStringLiteral("/Samples/"))); });
}
