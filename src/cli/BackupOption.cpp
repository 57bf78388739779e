/*
 * Turns cp-style backup settings into a BackupNaming: ReadBackupOption takes the control word from
 * the option, else $VERSION_CONTROL, else existing, resolving it through controlOf against Words,
 * and takes the suffix from the option, else $SIMPLE_BACKUP_SUFFIX, keeping it only where
 * usableSuffix allows.
 */
#include "cli/BackupOption.h"

#include "cli/ShellQuote.h"

#include <QList>

namespace {

using Control = BackupNaming::Control;

struct Word {
    const char *text;
    Control control;
};
// In cp's order, which its message keeps.
const Word Words[] = {{"none", Control::None},         {"off", Control::None},
                      {"simple", Control::Simple},     {"never", Control::Simple},
                      {"existing", Control::Existing}, {"nil", Control::Existing},
                      {"numbered", Control::Numbered}, {"t", Control::Numbered}};

// Steps by two, so each control's two words must sit side by side in Words; the text reads "Valid
// arguments are:" then lines such as "  - 'none', 'off'".
QString wordsList()
{
    QString list = QStringLiteral("Valid arguments are:");
    for (std::size_t i = 0; i < std::size(Words); i += 2)
        list += QStringLiteral("\n  - '%1', '%2'")
                    .arg(QLatin1String(Words[i].text), QLatin1String(Words[i + 1].text));
    return list;
}

// The control `word` names, said by `context` when it names none.
Control controlOf(const QString &word, const QString &context, QString &misuse)
{
    // An exact word wins at once; otherwise each control a word begins counts once, so "nu" gives
    // Numbered, "n" begins none, never, nil and numbered and is ambiguous, and "x" is invalid.
    QList<Control> matches;
    for (const Word &known : Words) {
        if (word == QLatin1String(known.text))
            return known.control;
        if (QLatin1String(known.text).startsWith(word) && !matches.contains(known.control))
            matches.append(known.control);
    }
    if (matches.size() == 1)
        return matches.first();
    misuse = QStringLiteral("%1 argument %2 for %3\n%4")
                 .arg(matches.isEmpty() ? QStringLiteral("invalid") : QStringLiteral("ambiguous"),
                      ShellQuoted(word, Quoting::Always), ShellQuoted(context, Quoting::Always),
                      wordsList());
    // The control returned with a misuse is None, so callers must look at misuse.
    return Control::None;
}

bool usableSuffix(const QString &suffix)
{
#ifdef Q_OS_WIN
    if (suffix.contains(u'\\'))
        return false;
#endif
    return !suffix.isEmpty() && !suffix.contains(u'/');
}

} // namespace

BackupNaming ReadBackupOption(const QString &control, const QString *suffix, QString &misuse)
{
    BackupNaming naming;
    if (!control.isEmpty())
        naming.control = controlOf(control, QStringLiteral("backup type"), misuse);
    else if (const QString fromEnvironment = qEnvironmentVariable("VERSION_CONTROL");
             !fromEnvironment.isEmpty())
        naming.control = controlOf(fromEnvironment, QStringLiteral("$VERSION_CONTROL"), misuse);
    else
        naming.control = Control::Existing;
    // A suffix that would name another folder, or the file itself, is none.
    const QString asked = suffix ? *suffix : qEnvironmentVariable("SIMPLE_BACKUP_SUFFIX");
    // An explicitly empty --suffix falls back to BackupNaming's default suffix without reading
    // $SIMPLE_BACKUP_SUFFIX.
    if (usableSuffix(asked))
        naming.suffix = asked;
    return naming;
}
