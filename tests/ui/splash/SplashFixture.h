#pragma once

#include "SplashTestSeams.h"
#include "shell/Services.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

// An installation folder in a scratch place, with pictures in "Splash" as
// a test needs them, and the seams the splash reaches through.
struct SplashFixture {
    std::unique_ptr<QTemporaryDir> install = std::make_unique<QTemporaryDir>();
    MemorySettingsStore settings;
    ScriptedClock clock{1000};
    bool developmentRun = false;

    QString splashFolder() const { return install->filePath(QStringLiteral("Splash")); }
    QString path(const QString &name) const
    {
        QDir().mkpath(splashFolder());
        return splashFolder() + QLatin1Char('/') + name;
    }
    bool writePicture(const QString &name, QSize size, const QColor &colour,
                      const char *format = "PNG")
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(path(name), format);
    }
    bool writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    void store(const QString &value)
    {
        settings.values.insert(MemorySettingsStore::where(QStringLiteral("Quintrel"),
                                                          QStringLiteral("Kelvarro"),
                                                          QStringLiteral("ShowAgain")),
                               value);
    }
    QStringList showAgainWrites() const
    {
        QStringList values;
        for (const QString &write : settings.writes) {
            if (write.startsWith(QStringLiteral("Quintrel/Kelvarro/ShowAgain=")))
                values << write.section(QLatin1Char('='), 1);
        }
        return values;
    }
    Services services()
    {
        Services s;
        s.settings = &settings;
        s.clock = &clock;
        s.installationFolder = install->path();
        s.developmentRun = developmentRun;
        return s;
    }
};
