// How desktops recognise the program: its desktop entry and its icon.
#ifndef DESKTOPIDENTITY_H
#define DESKTOPIDENTITY_H

// Called by main once the application object exists.
void applyDesktopIdentity();

#endif // DESKTOPIDENTITY_H
