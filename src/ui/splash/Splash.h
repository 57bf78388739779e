#pragma once

#include "ui/system/Services.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class SplashLine;

// The splash window: a picture from the "Splash" folder beside the program,
// framed by four one-pixel lines, with "Hide this at next startup" near its
// lower edge. No title bar, no border, no taskbar button.
class Splash : public QWidget {
    Q_OBJECT

public:
    explicit Splash(const Services &services, QWidget *parent = nullptr);

    // Shows the splash for its time, then hides it (the window stays for the
    // process's life), unless the stored choice or the missing picture says
    // no. Returns when the splash is hidden again, or at once.
    void SplashShow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Check1_Click();
    bool loadPicture(const QString &path);
    void placeLines(float width, float height);

    Services m_services;
    QLabel *m_image;
    QCheckBox *m_check;
    QList<SplashLine *> m_lines;
    QWidget *m_lineLayer;
};
