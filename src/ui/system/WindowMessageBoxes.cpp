#include "ui/system/WindowMessageBoxes.h"

namespace {

QMessageBox::StandardButtons buttonsOf(BoxStyle style)
{
    return style == BoxStyle::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
}

QMessageBox::Icon iconOf(BoxStyle style)
{
    return style == BoxStyle::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}

// The handlers' texts break lines the Windows way, with CR LF or a lone CR.
QString displayText(QString prompt)
{
    prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prompt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return prompt;
}

} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const QString &prompt, BoxStyle style,
                                             const QString &title, QWidget *owner)
{
    auto box = std::make_unique<QMessageBox>(iconOf(style),
                                             title.isEmpty() ? QStringLiteral("Kelvarro") : title,
                                             displayText(prompt), buttonsOf(style), owner);
    // Paths and failure texts may hold '<' or '&': never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

BoxAnswer MessageBoxAnswer(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    default:
        return BoxAnswer::Ok;
    }
}

BoxAnswer WindowMessageBoxes::MsgBox(const QString &prompt, BoxStyle style, const QString &title)
{
    const auto box = BuildMessageBox(prompt, style, title, m_owner);
    box->exec();
    return MessageBoxAnswer(box->standardButton(box->clickedButton()));
}
