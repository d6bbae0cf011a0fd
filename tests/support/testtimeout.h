// How long a test waits at most for something outside its own process: a
// window, a bus name, a compositor, a line on a stream. Every such wait
// waits for the event itself and ends as soon as it comes; the limit only
// turns a hang into a failure. QUELMAR_TEST_TIMEOUT_FACTOR (a positive
// number, 1 by default) scales every limit at once for slow or busy machines.
#ifndef TESTTIMEOUT_H
#define TESTTIMEOUT_H

// The limit for a wait that takes at most this long on an idle machine, in
// milliseconds, scaled by the factor.
int testTimeout(int milliseconds);

// The factor itself, for limits handed to other programs in seconds.
double testTimeoutFactor();

#endif // TESTTIMEOUT_H
