#include "heldmessages.h"

#include <mutex>

namespace {

// The toolkit's other threads may send messages too.
std::mutex heldLock;
// Where a message goes that was on its way while the holding ended.
QtMessageHandler passOn = nullptr;

} // namespace

HeldMessages *HeldMessages::active = nullptr;

HeldMessages::HeldMessages(FatalReport fatalReport) : fatalReport(std::move(fatalReport))
{
    const std::lock_guard<std::mutex> lock(heldLock);
    active = this;
    previous = qInstallMessageHandler(&HeldMessages::hold);
    passOn = previous;
}

HeldMessages::~HeldMessages()
{
    release();
}

void HeldMessages::release()
{
    QList<Message> messages;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        if (active != this) {
            return;
        }
        stopHolding();
        messages.swap(held);
    }
    for (const Message &message : messages) {
        // The handler formats file, function and category as the toolkit
        // gave them; the copies keep them alive until it has.
        const QMessageLogContext context(
            message.file.isNull() ? nullptr : message.file.constData(), message.line,
            message.function.isNull() ? nullptr : message.function.constData(),
            message.category.constData());
        previous(message.type, context, message.text);
    }
}

QStringList HeldMessages::take()
{
    const std::lock_guard<std::mutex> lock(heldLock);
    if (active == this) {
        stopHolding();
    }
    const QStringList result = texts();
    held.clear();
    return result;
}

void HeldMessages::stopHolding()
{
    qInstallMessageHandler(previous);
    active = nullptr;
}

QStringList HeldMessages::texts() const
{
    QStringList result;
    for (const Message &message : held) {
        result << message.text;
    }
    return result;
}

void HeldMessages::hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock<std::mutex> lock(heldLock);
    HeldMessages *const self = active;
    if (self == nullptr) {
        lock.unlock();
        passOn(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        self->held.append({type, QByteArray(context.file), context.line,
                           QByteArray(context.function), QByteArray(context.category), text});
        return;
    }

    const QStringList heldTexts = self->texts();
    lock.unlock();
    if (self->fatalReport) {
        self->fatalReport(heldTexts, text);
    }
    // Not reported after all: everything as it would have been, and the
    // toolkit ends the process when the handler returns.
    self->release();
    self->previous(type, context, text);
}
