#include "ui/system/WindowMessageBoxes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QRegularExpression>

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

// A box wraps a line wider than about 500 pixels (Qt's limit, margins and
// icon included) and may then break a web address at a '/'. Such an
// address starts a line of its own instead, so it stays whole.
constexpr int kWrapsBeyond = 400;

QString keepAddressesWhole(const QString &text, const QFont &font)
{
    static const QRegularExpression address(QStringLiteral(R"(\s(\w+://\S+))"));
    const QFontMetrics metrics(font);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (metrics.horizontalAdvance(line) <= kWrapsBeyond)
            continue;
        line.replace(address, QStringLiteral("\n\\1"));
    }
    return lines.join(QLatin1Char('\n'));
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
    // The window's font, and buttons without icons: Qt's fallback style puts
    // icons on them wherever no desktop style of its own is found, a look
    // most desktops left long ago.
    if (owner)
        box->setFont(owner->font());
    for (QAbstractButton *button : box->buttons())
        button->setIcon(QIcon());
    box->setText(keepAddressesWhole(box->text(), box->font()));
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
