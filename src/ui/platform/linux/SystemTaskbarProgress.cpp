#include "ui/platform/SystemTaskbarProgress.h"

#include "kelvarro_config.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>
#include <optional>

namespace {

// Task managers match the signal's application to the desktop file by id.
constexpr auto kApplication = "application://" KELVARRO_APP_ID ".desktop";
constexpr auto kPath = "/kelvarro/LauncherEntry"; // any path will do
constexpr auto kInterface = "com.canonical.Unity.LauncherEntry";

// A session bus to speak to: named in the environment, or at its usual
// place. Without either none is started for us (the bus library would
// launch one of its own).
bool sessionBusExists()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

} // namespace

struct SystemTaskbarProgress::Entry {
    std::optional<QDBusConnection> bus; // connected on first use

    void update(const QVariantMap &properties)
    {
        if (!bus) {
            if (!sessionBusExists())
                return;
            bus = QDBusConnection::sessionBus();
        }
        if (!bus->isConnected())
            return;
        QDBusMessage signal = QDBusMessage::createSignal(
            QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("Update"));
        signal << QString::fromLatin1(kApplication) << properties;
        bus->send(signal); // queued; a bus that went away costs nothing
    }
};

SystemTaskbarProgress::SystemTaskbarProgress() : m_entry(std::make_unique<Entry>()) {}

SystemTaskbarProgress::~SystemTaskbarProgress() = default;

void SystemTaskbarProgress::setProgress(qsizetype done, qsizetype total)
{
    if (total <= 0)
        return;
    m_entry->update({{QStringLiteral("progress"), double(done) / double(total)},
                     {QStringLiteral("progress-visible"), true}});
}

void SystemTaskbarProgress::setPaused() {}

void SystemTaskbarProgress::clear()
{
    m_entry->update({{QStringLiteral("progress-visible"), false}});
}
