// The view state variables by name, for tests that compare or vet them all.
#ifndef VIEWSTATE_H
#define VIEWSTATE_H

#include <QPair>
#include <QStringList>
#include <QVector>

// Every view state variable, the GL viewport's four ints last.
QVector<QPair<const char *, double>> viewStateVariables();

// "name = value" for each variable that is NaN or infinite.
QStringList nonFiniteViewState();

#endif // VIEWSTATE_H
