# What makes a build cheaper without changing what it builds. Included
# before the first target.
#   QUELMAR_CCACHE  compile through ccache where it is installed
#
# The toolkit's headers, parsed once a build instead of once a unit: most of
# a unit's compile time went on Qt's headers, which no change of ours
# touches. Every unit still includes what it uses; the precompiled headers
# only come first. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
#   quelmar_precompile_qt(target)        makes the program's copy on target
#   quelmar_precompile_qt_tests(target)  makes the tests' copy (the program's
#                                        headers and Qt Test's) on target
#   quelmar_reuse_precompiled(target from)  compiles target's units with
#                                        from's copy; GCC takes a copy only
#                                        where every macro it was made with
#                                        is defined the same
# Measured on a clean Qt 5 test build, 8 jobs: @@@

# A developer's repeated builds compile again only what changed, with or
# without the build folder they had. Not required, and no help to a first
# build on a new machine. The precompiled headers are made and used through
# ccache only where it may ignore their macros and time stamps.
option(QUELMAR_CCACHE "Compile through ccache where it is installed" ON)
find_program(QUELMAR_CCACHE_PROGRAM ccache)
if(QUELMAR_CCACHE AND QUELMAR_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                 ${QUELMAR_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# The headers the program's library and the tests, the benchmarks with them,
# mostly include, and those their own headers reach; not the module headers
# (<QtWidgets>), whose copy would be larger to load than the units need.
set(QUELMAR_PRECOMPILED_QT
    <QApplication>
    <QCoreApplication>
    <QDebug>
    <QEvent>
    <QGuiApplication>
    <QIcon>
    <QImage>
    <QMainWindow>
    <QMouseEvent>
    <QOpenGLContext>
    <QOpenGLWidget>
    <QPixmap>
    <QPoint>
    <QPointF>
    <QScreen>
    <QString>
    <QStringList>
    <QSurfaceFormat>
    <QTimer>
    <QWheelEvent>
    <QWidget>
    <QWindow>)
# The tests' own: Qt Test, which brings all of Qt Core, and what their
# fixtures start and read.
set(QUELMAR_PRECOMPILED_QT_TESTS
    ${QUELMAR_PRECOMPILED_QT}
    <QtTest>
    <QByteArray>
    <QDir>
    <QFile>
    <QFileInfo>
    <QProcess>
    <QRegularExpression>
    <QSignalSpy>
    <QTemporaryDir>)

# A target whose sources name no header has an empty moc unit, which would
# only load the copy.
function(quelmar_precompiled_units target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    if(NOT sources)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                                    TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

function(quelmar_precompile_qt target)
    target_precompile_headers(${target} PRIVATE ${QUELMAR_PRECOMPILED_QT})
    quelmar_precompiled_units(${target})
endfunction()

function(quelmar_precompile_qt_tests target)
    target_precompile_headers(${target} PRIVATE ${QUELMAR_PRECOMPILED_QT_TESTS})
    quelmar_precompiled_units(${target})
endfunction()

function(quelmar_reuse_precompiled target from)
    target_precompile_headers(${target} REUSE_FROM ${from})
    quelmar_precompiled_units(${target})
endfunction()
