/*
 * Implements the skin component with a Qt style sheet. LoadSkin reads, decodes and checks the file
 * and keeps the sheet. ApplyWindow later sets that sheet on the application or on one window,
 * according to the options set in between. With metrics locked, the geometry and size limits of
 * the window and its own child widgets are recorded before the sheet goes on and put back after
 * polishing, so only colours and drawing change.
 */
#include "ui/skin/SkinFrameworkStyleSheet.h"

#include "base/Failure.h"
#include "ui/skin/SkinSheetCheck.h"

#include <QApplication>
#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QWidget>

namespace {

struct Metrics {
    QWidget *widget;
    QRect geometry;
    QSize minimum;
    QSize maximum;
};

QList<Metrics> metricsOf(QWidget &window)
{
    QList<Metrics> all{{&window, window.geometry(), window.minimumSize(), window.maximumSize()}};
    for (QWidget *child : window.findChildren<QWidget *>()) {
        // Widgets that belong to another top-level window, such as a dialog parented here, are
        // left out.
        if (child->window() == &window)
            all.append({child, child->geometry(), child->minimumSize(), child->maximumSize()});
    }
    return all;
}

void restore(const QList<Metrics> &all, const QWidget &window)
{
    for (const Metrics &m : all) {
        m.widget->setMinimumSize(m.minimum);
        m.widget->setMaximumSize(m.maximum);
        if (m.widget == &window)
            m.widget->resize(m.geometry.size()); // the position is not the skin's business
        else
            m.widget->setGeometry(m.geometry);
    }
}

} // namespace

StyleSheetSkinFramework::StyleSheetSkinFramework(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SkinFramework1"));
}

void StyleSheetSkinFramework::LoadSkin(const QString &path, const QString &extraRules)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // Read one byte past the limit so that an oversized file is noticed
    // without reading all of it.
    const QByteArray bytes = file.read(MaximumFileSize + 1);
    // Exactly MaximumFileSize bytes still passes; one byte more means the file is too large.
    if (bytes.size() > MaximumFileSize)
        throw Failure(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(MaximumFileSize));
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // hasError reports an invalid UTF-8 sequence anywhere in the bytes, and the whole load then
    // fails.
    if (decoder.hasError())
        throw Failure(QStringLiteral("%1 is not UTF-8 text").arg(path));
    // The extra rules start on a line of their own, so line numbers reported for the file's own
    // text match the file.
    const QString sheet = text + QLatin1Char('\n') + extraRules;
    try {
        CheckSkinSheet(sheet);
    } catch (const Failure &problem) {
        throw Failure(
            QStringLiteral("%1 is not a style sheet: %2").arg(path, problem.description()));
    }
    // The state changes only after every check has passed, so a failed load leaves any earlier
    // sheet in place.
    m_sheet = sheet;
    m_loaded = true;
}

void StyleSheetSkinFramework::ApplyWindow(QWidget &window)
{
    // With the skin-on bit clear nothing happens at all, not even the check that a skin was
    // loaded.
    if ((m_options & OptionSkinOn) == 0)
        return;
    if (!m_loaded)
        throw Failure(QStringLiteral("no skin file was loaded"));

    const QList<Metrics> before = m_lockMetrics ? metricsOf(window) : QList<Metrics>{};
    // The application-wide sheet also reaches dialogs and message boxes that are created later.
    if (m_applyToDialogs)
        qApp->setStyleSheet(m_sheet);
    else
        window.setStyleSheet(m_sheet);
    if (m_lockMetrics) {
        window.ensurePolished(); // the sheet's sizes take effect here; undo them after
        restore(before, window);
    }
}
