#pragma once

#include "shell/Clock.h"
#include "shell/SettingsStore.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

// A clock that moves on by `step` milliseconds at each reading, and posts each
// scheduled action to the event loop (as a user's click would arrive) once
// its time has come. Seconds since midnight start at `midnightOffset`.
class ScriptedClock : public Clock {
public:
    explicit ScriptedClock(qint64 step = 1000, double midnightOffset = 0)
        : m_step(step), m_midnightOffset(midnightOffset)
    {
    }
    void at(qint64 milliseconds, std::function<void()> action)
    {
        m_actions.emplace(milliseconds, std::move(action));
    }
    void setStep(qint64 step) { m_step = step; }
    // Back to 0 with nothing scheduled or pending.
    void restart()
    {
        m_now = m_reads = 0;
        m_actions.clear();
        m_context = std::make_unique<QObject>();
    }
    qint64 now() const { return m_now; }
    qint64 reads() const { return m_reads; }
    bool askedTimeOfDay = false;

    double secondsSinceMidnight() override
    {
        askedTimeOfDay = true;
        const double seconds = m_midnightOffset + double(advance()) / 1000.0;
        return seconds >= 86400 ? seconds - 86400 : seconds;
    }
    qint64 monotonicMilliseconds() override { return advance(); }

private:
    qint64 advance()
    {
        ++m_reads;
        const qint64 reading = m_now;
        m_now += m_step;
        while (!m_actions.empty() && m_actions.begin()->first <= reading) {
            // Posted with a context, so an action never outlives its test.
            QTimer::singleShot(0, m_context.get(), m_actions.begin()->second);
            m_actions.erase(m_actions.begin());
        }
        return reading;
    }

    qint64 m_step;
    double m_midnightOffset;
    qint64 m_now = 0;
    qint64 m_reads = 0;
    std::multimap<qint64, std::function<void()>> m_actions;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

// Settings in memory, every write kept in order as "app/section/key=value".
class MemorySettingsStore : public SettingsStore {
public:
    QHash<QString, QString> values;
    QStringList writes;

    QString GetSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        return values.value(app + '/' + section + '/' + key, defaultValue);
    }
    void SaveSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value) override
    {
        values.insert(app + '/' + section + '/' + key, value);
        writes << app + '/' + section + '/' + key + '=' + value;
    }
};
