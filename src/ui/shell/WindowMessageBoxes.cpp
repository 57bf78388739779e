/*
 * Shows MsgBox-style message boxes with QMessageBox. The style's low four bits pick the buttons
 * and the next three bits pick the icon. The box is modal to the whole application, and the
 * pressed button comes back as the numeric MsgBox answer.
 */
#include "ui/shell/WindowMessageBoxes.h"

namespace {

QMessageBox::StandardButtons buttonsOf(int style)
{
    // Low four bits choose the button set; e.g. style 33 gives 33 & 0xF = 1, OK and Cancel. A
    // value other than 1, 2, 3, 5 or YesNo falls back to OK alone.
    switch (style & 0xF) {
    case 1:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case 2:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageBoxes::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case 5:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(int style)
{
    // Bits 4 to 6 choose the icon, so the button bits never affect it; e.g. 33 & 0x70 = 32,
    // Question. An unmatched value shows no icon.
    switch (style & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case MessageBoxes::Exclamation:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The handlers' texts break lines the Windows way, with CR LF or a lone CR.
QString displayText(QString prompt)
{
    // CR LF is replaced first, so each pair becomes one line break, not two.
    prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prompt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return prompt;
}

} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const QString &prompt, int style, const QString &title,
                                             QWidget *owner)
{
    auto box = std::make_unique<QMessageBox>(iconOf(style),
                                             title.isEmpty() ? QStringLiteral("Kelvarro") : title,
                                             displayText(prompt), buttonsOf(style), owner);
    // Paths and failure texts may hold '<' or '&': never read them as markup.
    box->setTextFormat(Qt::PlainText);
    // Application-modal blocks input to every window of the program, not only the owner, while the
    // box is open.
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

int MessageBoxAnswer(QMessageBox::StandardButton button)
{
    // NoButton, as when no button was recorded as clicked, and any other button not listed answer
    // OK.
    switch (button) {
    case QMessageBox::Cancel:
        return 2;
    case QMessageBox::Abort:
        return 3;
    case QMessageBox::Retry:
        return 4;
    case QMessageBox::Ignore:
        return 5;
    case QMessageBox::Yes:
        return MessageBoxes::Yes;
    case QMessageBox::No:
        return MessageBoxes::No;
    default:
        return MessageBoxes::Ok;
    }
}

int WindowMessageBoxes::MsgBox(const QString &prompt, int style, const QString &title)
{
    const auto box = BuildMessageBox(prompt, style, title, m_owner);
    // exec blocks until the box closes; the box is still alive while its clicked button is read,
    // and it is destroyed on return.
    box->exec();
    return MessageBoxAnswer(box->standardButton(box->clickedButton()));
}
