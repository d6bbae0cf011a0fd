// A toolkit that reaches no display: one line and exit status 1, where the
// toolkit itself would print its platform plugin message and abort.
#ifndef DISPLAYFAILURE_H
#define DISPLAYFAILURE_H

#include "heldmessages.h"

#include <QByteArray>

// Lives from before the application object is made until just after: the
// toolkit opens its display connection in between. Gives up only on the
// toolkit's own fatal message, so the platform is whichever it chose.
class DisplayFailureReport
{
public:
    DisplayFailureReport(int argc, char *argv[]);
    // The application object exists: what the toolkit said on the way goes
    // on to the console.
    void release();

private:
    // The arguments are read now: the application object takes out the
    // toolkit's own options.
    static QByteArray lineFor(int argc, char *argv[]);

    QByteArray line;
    HeldMessages held;
};

#endif // DISPLAYFAILURE_H
