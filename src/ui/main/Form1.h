#pragma once

#include "ui/main/StartupSteps.h"
#include "ui/system/Services.h"

#include <QCursor>
#include <QWidget>
#include <optional>

class CommonDialog;
class Frame;
class PathBox;
class PushButton;

// The main window: two path boxes with their browse buttons, Help, the
// sample files and "Start Saving". Its load sequence runs before it first
// shows; closing it ends the program.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // Values of MousePointer: the pointer over the whole window.
    static constexpr int DefaultPointer = 0;
    static constexpr int Hourglass = 11;
    static constexpr int CustomPointer = 99; // MouseIcon, the hand

    explicit Form1(const Services &services, StartupSteps steps = {}, QWidget *parent = nullptr);

    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    // The picture of the custom pointer, when start-up installed one.
    std::optional<QCursor> MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QCursor &cursor);

    void setVisible(bool visible) override;
    // "Start Saving" is under way.
    bool running() const { return m_running; }

signals:
    // The window was closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void applyPointer();

    void Form_Load();
    void installHandCursor();
    QString companionPath(const QString &relative) const;

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void browse(const QString &handler, const QString &title, const QString &filter, PathBox *box);
    void acceptFileDrops();
    void fileDropped(PathBox *box, const QString &path);

    void PushButton1_MouseMove();
    void PushButton2_MouseMove();
    void PushButton3_MouseMove();
    void PushButton5_MouseMove();
    void PushButton6_MouseMove();
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame2_MouseMove();
    void Text1_MouseMove();
    void Text2_MouseMove();
    void pointerRule(int pointer);

    Services m_services;
    StartupSteps m_steps;
    bool m_loaded = false;
    bool m_running = false; // a batch save is under way
    int m_mousePointer = DefaultPointer;
    std::optional<QCursor> m_mouseIcon;

    PushButton *m_pushButton5 = nullptr;
    Frame *m_frame2 = nullptr;
    PathBox *m_text1 = nullptr;
    PushButton *m_pushButton1 = nullptr;
    Frame *m_frame1 = nullptr;
    PathBox *m_text2 = nullptr;
    PushButton *m_pushButton2 = nullptr;
    CommonDialog *m_commonDialog1 = nullptr;
    PushButton *m_pushButton3 = nullptr;
    PushButton *m_pushButton6 = nullptr;
};
