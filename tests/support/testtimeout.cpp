/*
 * Scales wait limits by a factor read once and kept for the process.
 */
#include "testtimeout.h"

#include <QString>

#include <limits>

double testTimeoutFactor()
{
    static const double factor = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("QUELMAR_TEST_TIMEOUT_FACTOR").toDouble(&ok);
        return ok && value > 0 ? value : 1.0;
    }();
    return factor;
}

int testTimeout(int milliseconds)
{
    const double scaled = milliseconds * testTimeoutFactor();
    // Compared before converting, since a double beyond int's range has no defined conversion.
    return scaled < std::numeric_limits<int>::max() ? int(scaled) : std::numeric_limits<int>::max();
}
