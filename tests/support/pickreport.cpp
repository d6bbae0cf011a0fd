/*
 * Parses the text that picks leave behind and checks that its two halves agree. The constructor
 * first turns standard output into counts, then runs the debug messages through a small state
 * machine that builds one record per Level line, and last compares the sum of the counts with the
 * number of records. Parsing goes on after a mismatch and notes it in problems, so one report can
 * show several.
 */
#include "pickreport.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Each label, its separating space and the value: " Level :  1".
const QRegularExpression &recordLine()
{
    // The padding inside the labels is part of the match. The value may be any text without spaces
    // here; the constructor's number conversions reject what is not numeric.
    static const QRegularExpression line(QStringLiteral("^ (Level|Min  |Max  |ID   ) :  (\\S+)$"));
    return line;
}

} // namespace

PickReport::PickReport(const QByteArray &written, const QStringList &messages, int picks)
    : written(written), messages(messages)
{
    if (!written.isEmpty() && !written.endsWith('\n')) {
        problems << QStringLiteral("standard output ends within a line: \"%1\"")
                        .arg(QString::fromLatin1(written));
    }
    const QRegularExpression countLine(QStringLiteral("^(-?\\d+) hits$"));
    // Dropping the closing newline keeps split from yielding an empty last line, which would count
    // as a problem: "1 hits\n" gives just "1 hits".
    const QList<QByteArray> lines =
        written.isEmpty() ? QList<QByteArray>() : written.chopped(1).split('\n');
    for (const QByteArray &text : lines) {
        const QRegularExpressionMatch count = countLine.match(QString::fromLatin1(text));
        if (count.hasMatch()) {
            counts << count.captured(1).toInt();
        } else {
            problems << QStringLiteral("standard output: \"%1\"").arg(QString::fromLatin1(text));
        }
    }
    // With several picks hits stays at missingCount, and the numbers are in counts.
    if (counts.size() == 1) {
        hits = counts.first();
    }
    if (picks != anyNumberOfPicks && counts.size() != picks) {
        problems << QStringLiteral("%1 count lines for %2 picks: \"%3\"")
                        .arg(counts.size())
                        .arg(picks)
                        .arg(QString::fromLatin1(written));
    }

    Record *current = nullptr;
    int expected = 0; // 0 Level, 1 Min, 2 Max, 3 ID
    // Complete means that no record has begun, or that the current one is past Max and holds as
    // many IDs as its Level line announced. A record with Level 0 is therefore complete right
    // after Max.
    const auto complete = [&] {
        return current == nullptr ||
               (expected == 3 && uint(current->names.size()) == current->nameCount);
    };
    for (const QString &message : messages) {
        const QRegularExpressionMatch line = recordLine().match(message);
        const QString label = line.captured(1).trimmed();
        bool ok = line.hasMatch();
        if (ok && label == QLatin1String("Level")) {
            if (!complete()) {
                problems << QStringLiteral("a record is incomplete");
            }
            records.append(Record());
            // Set anew at each append, since growing the list may move the records.
            current = &records.last();
            current->nameCount = line.captured(2).toUInt(&ok);
            expected = 1;
        } else if (ok && label == QLatin1String("Min") && current && expected == 1) {
            current->minimumDepth = line.captured(2).toDouble(&ok);
            // Moves on even if the number did not parse, so a bad value is noted once and the Max
            // line after it is still accepted.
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
    int recorded = 0;
    // Counts of 2, -1 and 1 call for 3 records.
    for (const int count : counts) {
        recorded += std::max(count, 0);
    }
    if (recorded != records.size()) {
        problems << QStringLiteral("%1 hits, %2 records").arg(recorded).arg(records.size());
    }
}

QStringList PickReport::recordMessages(const QByteArray &errorStream)
{
    QStringList found;
    for (const QByteArray &line : errorStream.split('\n')) {
        const QString text = QString::fromLatin1(line);
        if (recordLine().match(text).hasMatch()) {
            found << text;
        }
    }
    return found;
}

QList<int> PickReport::names() const
{
    QList<int> found;
    for (const Record &record : records) {
        found << (record.names.isEmpty() ? 0 : int(record.names.first()));
    }
    return found;
}
