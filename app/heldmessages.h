// The toolkit's messages of one start-up step, held back until the step
// has shown whether it worked.
#ifndef HELDMESSAGES_H
#define HELDMESSAGES_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class HeldMessages
{
public:
    // Called with the held texts and the fatal one when the toolkit gives up
    // during the step. If it returns, the messages go on as they would have.
    using FatalReport = std::function<void(const QStringList &held, const QString &fatal)>;

    explicit HeldMessages(FatalReport fatalReport = FatalReport());
    // Hands on whatever is still held.
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // The step worked: every held message goes to the handler that was
    // there before, in order, and messages pass straight through again.
    void release();
    // The step failed and says so itself: the held texts, and nothing is
    // handed on.
    QStringList take();

private:
    struct Message
    {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void stopHolding();
    QStringList texts() const;

    static HeldMessages *active;
    FatalReport fatalReport;
    QtMessageHandler previous = nullptr;
    QList<Message> held;
};

#endif // HELDMESSAGES_H
