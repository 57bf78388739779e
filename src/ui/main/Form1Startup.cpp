// Form_Load: the start-up sequence, run once before the window first shows.
#include "base/Failure.h"
#include "engine/FileServices.h"
#include "kelvarro_config.h"
#include "ui/main/Form1.h"
#include "ui/startup/CenterForm.h"
#include "ui/startup/CursorFile.h"
#include "ui/startup/MaybeOpenHomePage.h"

#include <QDir>
#include <QtDebug>

void Form1::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        m_loaded = true;
        Form_Load();
        // Asked to stop during the splash: the program ends unseen.
        if (m_services.stopRequested && m_services.stopRequested())
            return;
    }
    QWidget::setVisible(visible);
}

void Form1::Form_Load()
{
    CenterForm(*this);
    const QRect centred = geometry();
    if (m_steps.applySkin)
        m_steps.applySkin(*this);
    installHandCursor();
    MaybeOpenHomePage(*m_services.clock, *m_services.random, *m_services.desktop,
                      QStringLiteral(KELVARRO_HOME_PAGE));
    if (m_steps.splashShow)
        m_steps.splashShow();
    setWindowTitle(QStringLiteral("Kelvarro"));
    if (!m_steps.applicationIcon.isNull())
        setWindowIcon(m_steps.applicationIcon);
    // While the splash waits, the window system's events reach this hidden
    // window too, among them a place the window manager gives it before it
    // has framed it: the window is centred again, by the same rule.
    if (geometry() != centred)
        CenterForm(*this);
}

QString Form1::companionPath(const QString &relative) const
{
    return QDir::toNativeSeparators(m_services.installationFolder + relative);
}

void Form1::installHandCursor()
{
    const QString path = companionPath(QStringLiteral("/HAND-M.CUR"));
    if (!FileExists(path))
        return;
    try {
        setMouseIcon(LoadCursorFile(path));
    } catch (const Failure &failure) {
        // A damaged companion file costs the hand, not the program.
        qWarning().noquote() << "kelvarro: ignoring the hand cursor:" << failure.description();
    }
}
