/*
 * Builds a scratch installation folder, in-memory settings and a scripted clock, and bundles them
 * into a Services value for the splash under test. Files land in the folder's Splash subfolder.
 * services() copies developmentRun, so set it first. It passes settings and clock by address, so
 * the fixture must outlive any Services it returns.
 */
#pragma once

#include "SplashTestSeams.h"
#include "shell/Services.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// An installation folder in a scratch place, with files in "Splash" as a
// test needs them, and the seams the splash reaches through.
struct SplashFixture {
    QTemporaryDir install;
    MemorySettingsStore settings;
    ScriptedClock clock;
    bool developmentRun = false;

    QString path(const QString &name) const
    {
        // mkpath runs on every call, so a writer never has to create Splash first; its result is
        // not checked.
        QDir(install.path()).mkpath(QStringLiteral("Splash"));
        return install.filePath(QStringLiteral("Splash/") + name);
    }
    bool writePicture(const QString &name, QSize size, const QColor &colour,
                      const char *format = "PNG") const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(path(name), format);
    }
    bool writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        // False when the file cannot be opened or when fewer bytes were written than given.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    void storeShowAgain(const QString &value)
    {
        settings.values.insert(QStringLiteral("Quintrel/Kelvarro/ShowAgain"), value);
    }
    Services services()
    {
        Services s;
        s.settings = &settings;
        s.clock = &clock;
        s.installationFolder = install.path();
        s.developmentRun = developmentRun;
        return s;
    }
};
