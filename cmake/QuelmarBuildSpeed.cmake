# What makes a build cheaper without changing what it builds. Included
# before the first target.
#   QUELMAR_CCACHE  compile through ccache where it is installed
#
# The toolkit's headers, parsed once a build instead of once a unit: most of
# a unit's compile time went on Qt's headers, which no change of ours
# touches. Every unit still includes what it uses; the precompiled headers
# only come first. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
#   quelmar_add_precompiled(target [TESTS] [EXECUTABLES])  makes a copy:
#                                        the program's headers, or with TESTS
#                                        the tests' (the program's and Qt
#                                        Test's); for libraries, or with
#                                        EXECUTABLES for executables
#   quelmar_reuse_precompiled(target from)  compiles target's units with
#                                        from's copy; GCC takes a copy only
#                                        where every macro it was made with
#                                        is defined the same
# Measured on clean test builds at 8 jobs beside other builds, in CPU
# seconds (user and system) without and with them: Qt 5 177 and 140, Qt 6
# 229 and 170, the sanitizer builds 201 and 164 (Qt 5), 305 and 233 (Qt 6).
# The units' front end alone, in the Qt 5 build, went from 97 to 36.

# A developer's repeated builds compile again only what changed, even in a
# build folder made anew: a Qt 5 test build took 8 s instead of 35 from a
# filled cache. Not required, and no help to a first build on a new machine.
# Told nothing, ccache compiles every unit that uses the precompiled headers
# itself; it caches them once it may overlook their macros and time stamps.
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

# A copy is a target of its own, which links the toolkit alone: it is made
# while the libraries build, not after them, and it is made with only the
# definitions that every target reusing it has too. Its units are compiled
# as a library's, position-independent code, or as an executable's, PIE
# where the build makes them so; GCC takes no copy across the two (Qt 5
# makes every unit position-independent code, Debian 13's Qt 6 does not).
function(quelmar_add_precompiled target)
    cmake_parse_arguments(ARG "TESTS;EXECUTABLES" "" "" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers are this target's output.\n")
    add_library(${target} OBJECT ${source})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    get_target_property(position_independent ${target} POSITION_INDEPENDENT_CODE)
    if(ARG_EXECUTABLES AND position_independent)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    if(ARG_TESTS)
        target_link_libraries(${target} PRIVATE ${QUELMAR_QT_LIBRARIES} ${QUELMAR_QT}::Test)
        target_precompile_headers(${target} PRIVATE ${QUELMAR_PRECOMPILED_QT_TESTS})
    else()
        target_link_libraries(${target} PRIVATE ${QUELMAR_QT_LIBRARIES})
        target_precompile_headers(${target} PRIVATE ${QUELMAR_PRECOMPILED_QT})
    endif()
endfunction()

function(quelmar_reuse_precompiled target from)
    target_precompile_headers(${target} REUSE_FROM ${from})
    quelmar_precompiled_units(${target})
endfunction()
