// Collects the messages sent to Qt's message stream while it lives.
#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include <QStringList>
#include <QtGlobal>

class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    // Debug-level messages only, in the order they were sent.
    QStringList debugMessages() const;
    // Every message, of any level.
    QStringList allMessages() const;
    // The messages of one level only.
    QStringList messagesOfType(QtMsgType type) const;
    // Everything above debug level: warnings from the program, Qt or GL.
    QStringList nonDebugMessages() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler previous;
};

#endif // MESSAGECAPTURE_H
