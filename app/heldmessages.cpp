#include "heldmessages.h"

HeldMessages *HeldMessages::active = nullptr;

HeldMessages::HeldMessages(FatalReport fatalReport) : fatalReport(std::move(fatalReport))
{
    active = this;
    previous = qInstallMessageHandler(&HeldMessages::hold);
}

HeldMessages::~HeldMessages()
{
    release();
}

void HeldMessages::release()
{
    if (active != this) {
        return;
    }
    stopHolding();
    for (const Message &message : held) {
        // The handler formats file, function and category as the toolkit
        // gave them; the copies keep them alive until it has.
        const QMessageLogContext context(
            message.file.isNull() ? nullptr : message.file.constData(), message.line,
            message.function.isNull() ? nullptr : message.function.constData(),
            message.category.constData());
        previous(message.type, context, message.text);
    }
    held.clear();
}

QStringList HeldMessages::take()
{
    stopHolding();
    const QStringList result = texts();
    held.clear();
    return result;
}

void HeldMessages::stopHolding()
{
    if (active == this) {
        qInstallMessageHandler(previous);
        active = nullptr;
    }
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
    HeldMessages *const self = active;
    if (type == QtFatalMsg) {
        if (self->fatalReport) {
            self->fatalReport(self->texts(), text);
        }
        // Not reported after all: everything as it would have been, and the
        // toolkit ends the process when the handler returns.
        const QtMessageHandler previous = self->previous;
        self->release();
        previous(type, context, text);
        return;
    }
    self->held.append({type, QByteArray(context.file), context.line, QByteArray(context.function),
                       QByteArray(context.category), text});
}
