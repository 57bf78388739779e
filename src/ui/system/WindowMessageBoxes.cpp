#include "ui/system/WindowMessageBoxes.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <climits>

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

// A box wraps a line wider than about 500 pixels and may then break a web
// address at a '/'. The line that holds an address gets the room it needs
// instead, as far as the screen's width allows beside the box's margins,
// icon and frame; where even that is too narrow (a small screen at 200 %),
// the line breaks at the space before its address, so the address shows
// whole on a line of its own.
constexpr int kFrameAllowance = 16; // about what Windows and window managers draw

int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line) + 1);
    return widest;
}

void makeRoomForAddresses(QMessageBox &box, QLabel &label)
{
    static const QRegularExpression address(QStringLiteral(R"(\w+://\S+)"));
    const QFontMetrics metrics = label.fontMetrics();
    const QScreen *screen = box.screen();
    const int besides = std::max(0, box.sizeHint().width() - label.sizeHint().width());
    const int room =
        screen ? screen->availableGeometry().width() - besides - kFrameAllowance : INT_MAX;
    QStringList lines = label.text().split(QLatin1Char('\n'));
    int widest = 0;
    for (QString &line : lines) {
        const qsizetype at = address.match(line).capturedStart();
        if (at < 0)
            continue;
        if (metrics.horizontalAdvance(line) + 1 > room && at > 0 && line[at - 1] == u' ')
            line[at - 1] = u'\n';
        widest = std::max(widest, std::min(widestLine(metrics, line), room));
    }
    if (const QString shown = lines.join(QLatin1Char('\n')); shown != label.text())
        label.setText(shown);
    if (widest > label.minimumWidth())
        label.setMinimumWidth(widest);
}

// The text's room is measured once the box is about to show, in the font
// and on the screen it will be drawn with (the style and the screen's
// resolution may change both after the box is built).
class RoomForAddresses : public QObject {
public:
    RoomForAddresses(QMessageBox &box, QLabel &label) : QObject(&box), m_box(box), m_label(label)
    {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            makeRoomForAddresses(m_box, m_label);
        return false;
    }

private:
    QMessageBox &m_box;
    QLabel &m_label;
};

// The window manager draws the title beside an icon and up to three
// buttons about as wide as the title bar is high; a box narrower than all
// that shows its title cut ("Kel…", or only "…").
constexpr int kTitleBarPadding = 8; // above and below the title's text

void makeRoomForTitle(QMessageBox &box)
{
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int width =
        title.horizontalAdvance(box.windowTitle()) + 4 * (title.height() + kTitleBarPadding);
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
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
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text() == box->text())
            new RoomForAddresses(*box, *label);
    }
    makeRoomForTitle(*box);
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
