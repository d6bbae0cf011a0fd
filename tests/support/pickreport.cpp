#include "pickreport.h"

#include <QRegularExpression>

#include <algorithm>

PickReport::PickReport(const QByteArray &written, const QStringList &messages)
    : written(written), messages(messages)
{
    const QRegularExpression countLine(QStringLiteral("^(-?\\d+) hits\\n$"));
    const QRegularExpressionMatch count = countLine.match(QString::fromLatin1(written));
    if (count.hasMatch()) {
        hits = count.captured(1).toInt();
    } else {
        problems << QStringLiteral("standard output: \"%1\"").arg(QString::fromLatin1(written));
    }

    // Each label, its separating space and the value: " Level :  1".
    const QRegularExpression recordLine(QStringLiteral("^ (Level|Min  |Max  |ID   ) :  (\\S+)$"));
    Record *current = nullptr;
    int expected = 0; // 0 Level, 1 Min, 2 Max, 3 ID
    const auto complete = [&] {
        return current == nullptr ||
               (expected == 3 && uint(current->names.size()) == current->nameCount);
    };
    for (const QString &message : messages) {
        const QRegularExpressionMatch line = recordLine.match(message);
        const QString label = line.captured(1).trimmed();
        bool ok = line.hasMatch();
        if (ok && label == QLatin1String("Level")) {
            if (!complete()) {
                problems << QStringLiteral("a record is incomplete");
            }
            records.append(Record());
            current = &records.last();
            current->nameCount = line.captured(2).toUInt(&ok);
            expected = 1;
        } else if (ok && label == QLatin1String("Min") && current && expected == 1) {
            current->minimumDepth = line.captured(2).toDouble(&ok);
            expected = 2;
        } else if (ok && label == QLatin1String("Max") && current && expected == 2) {
            current->maximumDepth = line.captured(2).toDouble(&ok);
            expected = 3;
        } else if (ok && label == QLatin1String("ID") && current && expected == 3 &&
                   uint(current->names.size()) < current->nameCount) {
            current->names << line.captured(2).toUInt(&ok);
        } else {
            ok = false;
        }
        if (!ok) {
            problems << QStringLiteral("message: \"%1\"").arg(message);
        }
    }
    if (!complete()) {
        problems << QStringLiteral("a record is incomplete");
    }
    // An overflow reports -1 and dumps nothing.
    if (hits != missingCount && std::max(hits, 0) != records.size()) {
        problems << QStringLiteral("%1 hits, %2 records").arg(hits).arg(records.size());
    }
}

QList<int> PickReport::names() const
{
    QList<int> found;
    for (const Record &record : records) {
        found << (record.names.isEmpty() ? 0 : int(record.names.first()));
    }
    return found;
}
