// The three standard descriptors, which the program's console output and the
// toolkit's display connection must never share.
#ifndef STANDARDSTREAMS_H
#define STANDARDSTREAMS_H

// Opens /dev/null on whichever of descriptors 0, 1 and 2 the program was
// started without. Call before anything opens a file: the next file opened
// would take the lowest free number, and a console line written there would
// land in it.
void openClosedStandardStreams();

#endif // STANDARDSTREAMS_H
