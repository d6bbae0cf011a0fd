// What one pick wrote, parsed: the count line on standard output and the hit
// records among the debug messages.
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

    PickReport() = default;
    PickReport(const QByteArray &written, const QStringList &messages);

    // Exactly what reached standard output and the message stream.
    QByteArray written;
    QStringList messages;

    // The count line's number, or missingCount without exactly one such line.
    static constexpr int missingCount = -2;
    int hits = missingCount;
    QList<Record> records;
    // Whatever did not parse as a count line or a record, or a count that
    // differs from the number of records; empty for a well-formed report.
    QStringList problems;

    // One entry per record: its name, or 0 for the origin marker's record,
    // which carries none.
    QList<int> names() const;
};

#endif // PICKREPORT_H
