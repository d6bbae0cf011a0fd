// The view state variables by name: snapshots to compare, closeness with a
// tolerance, and what a resize must leave behind.
#ifndef VIEWSTATE_H
#define VIEWSTATE_H

#include <QPair>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <QtTest>

using ViewState = QVector<QPair<const char *, double>>;

// Every view state variable as it is now, the GL viewport's four ints last.
ViewState viewStateVariables();

// "name = value" for each variable that is NaN or infinite.
QStringList nonFiniteViewState();

// "name: before -> after" for each variable that moved by more than the
// relative tolerance (0: any change at all).
QStringList viewStateChanges(const ViewState &before, const ViewState &after, double tolerance = 0);

// Equal up to rounding: the values are updated in place, so they may drift
// in the last bits.
bool closeTo(double actual, double expected, double tolerance = 1e-9);

// What a resize to this viewport size in logical pixels leaves: the
// variables that differ from 1000 CAD units across, centred on the origin,
// with square pixels. Empty when the view is the reset view of that size.
QStringList differencesFromResetView(const QSize &size);

// The distances from the origin to the view's edges, in CAD units.
struct Extents
{
    double left;
    double right;
    double top;
    double bottom;
};
Q_DECLARE_METATYPE(Extents)

Extents currentExtents();
void setExtents(const Extents &extents);

// Empty if the view's extents are these, each compared as QCOMPARE compares
// doubles; otherwise all four as they are and as expected.
QString extentsMismatch(const Extents &expected);

// QUELMAR_COMPARE_EXTENTS(left, right, top, bottom), or an Extents.
#define QUELMAR_COMPARE_EXTENTS(...)                                                               \
    do {                                                                                           \
        const QString extentsMismatchFound = extentsMismatch(Extents{__VA_ARGS__});                \
        QVERIFY2(extentsMismatchFound.isEmpty(), qPrintable(extentsMismatchFound));                \
    } while (false)

#define QUELMAR_COMPARE_CLOSE(actual, expected)                                                    \
    QVERIFY2(closeTo((actual), (expected)), qPrintable(QStringLiteral("%1 is %2, expected %3")     \
                                                           .arg(QLatin1String(#actual))            \
                                                           .arg((actual), 0, 'g', 17)              \
                                                           .arg((expected), 0, 'g', 17)))

#endif // VIEWSTATE_H
