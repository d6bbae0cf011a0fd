// What picks wrote, parsed: a count line on standard output for each, and
// their hit records, in order, among the debug messages.
#ifndef PICKREPORT_H
#define PICKREPORT_H

#include <QByteArray>
#include <QList>
#include <QStringList>

class PickReport
{
public:
    struct Record
    {
        uint nameCount = 0;
        double minimumDepth = -1;
        double maximumDepth = -1;
        QList<uint> names;
    };

    // For runs of input whose picks may have had nothing to pick from.
    static constexpr int anyNumberOfPicks = -1;

    PickReport() = default;
    PickReport(const QByteArray &written, const QStringList &messages, int picks = 1);

    // The lines of a separate program's error stream that belong to hit
    // records; the stream carries the platform's own messages too.
    static QStringList recordMessages(const QByteArray &errorStream);

    // Exactly what reached standard output and the message stream.
    QByteArray written;
    QStringList messages;

    // Each count line's number, in order.
    QList<int> counts;
    // The count line's number, or missingCount without exactly one such line.
    static constexpr int missingCount = -2;
    int hits = missingCount;
    QList<Record> records;
    // Whatever did not parse as a count line or a record, another number of
    // count lines than of picks, or counts that differ from the number of
    // records; empty for a well-formed report.
    QStringList problems;

    // One entry per record: its name, or 0 for the origin marker's record,
    // which carries none.
    QList<int> names() const;
};

#endif // PICKREPORT_H
