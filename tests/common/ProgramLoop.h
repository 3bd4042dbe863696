#pragma once
// Runs the program's event loop around one user action, as the program's
// main does, to see whether the action ends the program.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

#include <functional>

// True when `action` ended the loop.
inline bool EndsProgram(const std::function<void()>& action)
{
    bool keptRunning = false;
    QMetaObject::Connection waiting;
    QTimer::singleShot(0, qApp, [&] {
        action();
        // A loop that goes on comes back to wait for events; an ended one does not.
        waiting = QObject::connect(QAbstractEventDispatcher::instance(),
                                   &QAbstractEventDispatcher::aboutToBlock, [&] {
                                       keptRunning = true;
                                       QCoreApplication::exit();
                                   });
    });
    QApplication::exec();
    QObject::disconnect(waiting);
    // The last window closing posts a quit of its own; it belongs to the run that ended.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    return !keptRunning;
}
