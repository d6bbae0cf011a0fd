// The main function of every in-process test: the process is prepared with
// the very call the program's own main makes, then the test class runs.
#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "startup.h"

#include <QApplication>
#include <QTest>

#include <type_traits>

namespace testmain {

template <typename T, typename = void>
struct HasInitMain : std::false_type
{
};

template <typename T>
struct HasInitMain<T, std::void_t<decltype(T::initMain())>> : std::true_type
{
};

// A test class's static initMain(), if it has one, runs after the program's
// own preparation and before the application exists, on any Qt version.
template <typename TestClass>
int run(int argc, char *argv[])
{
    prepareApplication();
    if constexpr (HasInitMain<TestClass>::value) {
        TestClass::initMain();
    }
    QApplication application(argc, argv);
    // As QTEST_MAIN does: fonts measure the same on every screen.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace testmain

#define QUELMAR_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return testmain::run<TestClass>(argc, argv);                                               \
    }

#endif // TESTMAIN_H
