/*
 * Diverts Qt's messages into a list from construction to destruction, without passing them on to
 * the handler it replaced, and filters that list by type on request.
 */
#include "messagecapture.h"

#include <QPair>
#include <QVector>

namespace {
// At file scope because Qt takes a plain function pointer as its handler, which carries no object.
// Each new capture empties the list.
QVector<QPair<QtMsgType, QString>> capturedMessages;
}

MessageCapture::MessageCapture() : previous(qInstallMessageHandler(&MessageCapture::handler))
{
    capturedMessages.clear();
}

MessageCapture::~MessageCapture()
{
    // Puts back what the constructor replaced, so captures that overlap must be destroyed in
    // reverse order of construction.
    qInstallMessageHandler(previous);
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append({type, message});
}

QStringList MessageCapture::debugMessages() const
{
    return messagesOfType(QtDebugMsg);
}

QStringList MessageCapture::messagesOfType(QtMsgType type) const
{
    QStringList messages;
    for (const auto &entry : capturedMessages) {
        if (entry.first == type) {
            messages << entry.second;
        }
    }
    return messages;
}

QStringList MessageCapture::nonDebugMessages() const
{
    QStringList messages;
    for (const auto &entry : capturedMessages) {
        if (entry.first != QtDebugMsg) {
            messages << entry.second;
        }
    }
    return messages;
}

QStringList MessageCapture::allMessages() const
{
    QStringList messages;
    for (const auto &entry : capturedMessages) {
        messages << entry.second;
    }
    return messages;
}

void MessageCapture::clear()
{
    capturedMessages.clear();
}
