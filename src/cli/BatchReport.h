#pragma once

#include <QSaveFile>
#include <QString>
#include <cstdio>

// The run's report for programs: one JSON object a line per list name, in
// list order, UTF-8: {"line": N, "target": "...", "status": "...",
// "reason": "..."}. A file is written whole or not at all: it takes its
// name only when the run has ended, interrupted runs included.
class BatchReport {
public:
    // Starts the report at `path`, StandardOutput for `out`. False, saying
    // why in `error`, when it cannot be written.
    bool open(const QString &path, std::FILE *out, QString &error);
    bool isOpen() const { return m_out != nullptr || m_file.isOpen(); }
    bool toStandardOutput() const { return m_out != nullptr; }

    // One name's outcome; `reason` is left out when empty. False when it
    // could not be written (errno says why).
    bool add(qsizetype line, const QString &target, const char *status, const QString &reason = {});

    // Gives the report its name. False, saying why in `error`, when some
    // of it could not be written.
    bool finish(QString &error);

    static constexpr char StandardOutput[] = "-";

private:
    QSaveFile m_file;
    std::FILE *m_out = nullptr;
    bool m_writeFailed = false;
};

// `text` as a JSON string, quotes included. Lone surrogates, which UTF-8
// cannot carry, are escaped as \uXXXX.
QString JsonString(const QString &text);
