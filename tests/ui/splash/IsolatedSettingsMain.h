#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A test main that puts the user's home and configuration folders in a
// scratch folder before anything reads them (QSettings keeps the first
// location it finds), so a test never touches the real user's settings.
#define KELVARRO_ISOLATED_SETTINGS_TEST_MAIN(TestClass)                                            \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QTemporaryDir scratch;                                                                     \
        if (!scratch.isValid())                                                                    \
            qFatal("no scratch folder for the settings");                                          \
        qputenv("HOME", QFile::encodeName(scratch.path()));                                        \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config")))); \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
