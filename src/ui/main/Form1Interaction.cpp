// Browsing for the two files, Help, "Start Saving" and the pointer rule.
#include "engine/BatchSaveRun.h"
#include "kelvarro_config.h"
#include "ui/main/CommonDialog.h"
#include "ui/main/ErrorTrap.h"
#include "ui/main/Form1.h"
#include "ui/main/FormBatchSaveHost.h"
#include "ui/main/InputRefusal.h"
#include "ui/main/PathBox.h"
#include "ui/main/PushButton.h"
#include "ui/main/WindowThread.h"
#include "ui/system/MessageBoxes.h"
#include "ui/system/OpenFileDialog.h"

#include <QScopedValueRollback>

void Form1::PushButton1_Click()
{
    browse(QStringLiteral("PushButton1_Click"), QStringLiteral("Select File To Copy And Rename"),
           QStringLiteral("All Files (*.*)|*.*"), m_text1);
}

void Form1::PushButton2_Click()
{
    browse(QStringLiteral("PushButton2_Click"), QStringLiteral("Select Text File To Use"),
           QStringLiteral("Text Files (*.txt)|*.txt"), m_text2);
}

void Form1::browse(const QString &handler, const QString &title, const QString &filter,
                   PathBox *box)
{
    MessageBoxFailureReporter reporter(*m_services.boxes);
    ErrorTrap trap(handler, reporter);
    // Cleared first, so that a cancel leaves it empty and the box alone.
    trap.step(100, [&] { m_commonDialog1->setFileName(QString()); });
    trap.step(102, [&] { m_commonDialog1->setDialogTitle(title); });
    trap.step(104, [&] { m_commonDialog1->setFilter(filter); });
    trap.step(106, [&] { m_commonDialog1->ShowOpen(); });
    if (trap.test(108, [&] { return !m_commonDialog1->FileName().isEmpty(); }))
        trap.step(110, [&] { box->setText(m_commonDialog1->FileName()); });
}

// A file dropped on a box: as if chosen in the dialog, which opens next
// where the dropped file is.
void Form1::fileDropped(PathBox *box, const QString &path)
{
    box->setText(path);
    m_services.openFileDialog->rememberChoice(path);
}

void Form1::PushButton5_Click()
{
    MessageBoxFailureReporter reporter(*m_services.boxes);
    ErrorTrap trap(QStringLiteral("PushButton5_Click"), reporter);
    trap.step(100, [&] {
        m_services.boxes->MsgBox(QStringLiteral("Questions? Please contact Team Quintrel at ") +
                                     QStringLiteral(KELVARRO_CONTACT_PAGE),
                                 BoxStyle::OkOnly);
    });
}

// The run goes on off the window's thread, which keeps answering the
// window system and refuses the user's input until the run has ended.
void Form1::PushButton3_Click()
{
    const QScopedValueRollback running(m_running, true);
    const InputRefusal refusal(*this);
    FormBatchSaveHost host(
        *m_services.boxes, *m_services.clock, [this](int pointer) { setMousePointer(pointer); },
        m_services.taskbar, m_services.stopRequested);
    const QString source = m_text1->text(), list = m_text2->text();
    RunOffWindowThread([&] { RunBatchSave(source, list, host); });
}

// Over a push button the hand, elsewhere the arrow; a run's hourglass stays.
void Form1::pointerRule(int pointer)
{
    if (m_mousePointer == Hourglass)
        return;
    setMousePointer(pointer);
}

void Form1::PushButton1_MouseMove()
{
    pointerRule(CustomPointer);
}
void Form1::PushButton2_MouseMove()
{
    pointerRule(CustomPointer);
}
void Form1::PushButton3_MouseMove()
{
    pointerRule(CustomPointer);
}
void Form1::PushButton5_MouseMove()
{
    pointerRule(CustomPointer);
}
void Form1::PushButton6_MouseMove()
{
    pointerRule(CustomPointer);
}
void Form1::Form_MouseMove()
{
    pointerRule(DefaultPointer);
}
void Form1::Frame1_MouseMove()
{
    pointerRule(DefaultPointer);
}
void Form1::Frame2_MouseMove()
{
    pointerRule(DefaultPointer);
}
void Form1::Text1_MouseMove()
{
    pointerRule(DefaultPointer);
}
void Form1::Text2_MouseMove()
{
    pointerRule(DefaultPointer);
}
