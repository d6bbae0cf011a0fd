// What the process sets up before its application object exists.
#ifndef STARTUP_H
#define STARTUP_H

// Called by main before the application object is built, and by the tests'
// main too, so that they run under the very settings the program uses.
void prepareApplication();

#endif // STARTUP_H
