#pragma once

#include "ui/skin/SkinFramework.h"

#include <QObject>

// Our skin component. A skin file is a Qt style sheet in UTF-8 (a byte-order
// mark is allowed), at most 1 MiB, checked by SkinSheetProblem before use.
// Rules name controls by kind (QGroupBox, QLineEdit, PushButton, QMessageBox)
// or by object name (#Form1, #Frame1); "palette(button)" is the button-face
// colour. Nothing but the sheet is read: no images, no other files.
class StyleSheetSkinFramework : public QObject, public SkinFramework {
    Q_OBJECT

public:
    static constexpr qint64 MaximumFileSize = 1024 * 1024;

    explicit StyleSheetSkinFramework(QObject *parent = nullptr);

    void LoadSkin(const QString &path, const QString &extraRules) override;
    int Options() const override { return m_options; }
    void SetOptions(int options) override { m_options = options; }
    void SetApplyToDialogs(bool on) override { m_applyToDialogs = on; }
    void SetLockMetrics(bool on) override { m_lockMetrics = on; }
    void ApplyWindow(QWidget &window) override;

private:
    QString m_sheet;
    bool m_loaded = false;
    int m_options = 0;
    bool m_applyToDialogs = false;
    bool m_lockMetrics = false;
};
