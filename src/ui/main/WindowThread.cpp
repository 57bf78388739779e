#include "ui/main/WindowThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

void RunOffWindowThread(const std::function<void()> &work)
{
    std::atomic<bool> ended = false;
    QObject *app = QCoreApplication::instance();
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        work();
        ended = true;
        // Wakes the loop below, which may be waiting for more events.
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    }));
    thread->start();
    // Not a QEventLoop: the program quitting ends every event loop, and the
    // work must still be waited for, answering its calls meanwhile.
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    thread->wait();
}

void OnWindowThread(const std::function<void()> &call)
{
    QObject *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        call();
    else
        QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}
