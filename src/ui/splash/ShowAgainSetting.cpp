/*
 * Reads and writes the stored splash choice through SettingsStore under fixed application, section
 * and key names. Writing stores "1" or "0". Reading parses the text as a C-locale number and wants
 * the splash only when it is zero; text that is not a number counts as zero and logs one warning.
 */
#include "ui/splash/ShowAgainSetting.h"

#include "ui/system/SettingsStore.h"

#include <QDebug>
#include <QLocale>
#include <cmath>

namespace {

QString text(const char *fixed)
{
    return QString::fromLatin1(fixed);
}

// The stored text as it can stand in one warning line: control characters
// shown as '?', and cut short when long.
QString oneLine(QString stored)
{
    // E.g. a 50-character value shows as its first 40 characters followed by "...".
    constexpr qsizetype Longest = 40;
    for (QChar &c : stored) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return stored.size() > Longest ? stored.left(Longest) + QStringLiteral("...") : stored;
}

} // namespace

bool SplashWanted(SettingsStore &settings)
{
    // The default "0" makes an absent setting show the splash.
    const QString stored = settings.GetSetting(text(ShowAgainAppName), text(ShowAgainSection),
                                               text(ShowAgainKey), QStringLiteral("0"));
    bool isNumber = false;
    // The C locale reads "0.0" as zero whatever the system locale, and trimming lets " 1 " parse
    // as 1, which hides the splash.
    const double number = QLocale::c().toDouble(stored.trimmed(), &isNumber);
    // A value that parses but is infinite or NaN is treated like text that is not a number.
    if (!isNumber || !std::isfinite(number)) {
        qWarning().noquote() << QStringLiteral("kelvarro: the stored ShowAgain value \"%1\" is "
                                               "not a number; taken as 0")
                                    .arg(oneLine(stored));
        return true;
    }
    return number == 0;
}

void SaveShowAgain(SettingsStore &settings, bool ticked)
{
    settings.SaveSetting(text(ShowAgainAppName), text(ShowAgainSection), text(ShowAgainKey),
                         ticked ? QStringLiteral("1") : QStringLiteral("0"));
}
