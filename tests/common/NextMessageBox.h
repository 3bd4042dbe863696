#pragma once
// Acts on the next message box the program opens modally, from within the
// event loop that shows it, as the user would.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

class NextMessageBox
{
public:
    static constexpr int PollMs = 10;

    // Starts watching at once; `act` runs once, on the first box that shows.
    explicit NextMessageBox(std::function<void(QMessageBox&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_poll.stop();
            m_act(*box);
        });
        m_poll.start(PollMs);
    }

private:
    std::function<void(QMessageBox&)> m_act;
    QTimer m_poll;
};
