// How the program's own lines on the console begin, so that a reader tells
// them from the toolkit's and the GL driver's.
#ifndef CONSOLEPREFIX_H
#define CONSOLEPREFIX_H

inline constexpr char consolePrefix[] = "Quelmar Cad Cam: ";

#endif // CONSOLEPREFIX_H
