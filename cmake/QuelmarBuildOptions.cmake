# How every target of the project is compiled and linked: warnings,
# hardening or sanitizers, and what makes two builds of the same sources
# give the same bytes. Included before the first target.
#   QUELMAR_WERROR    treat warnings as errors (CI does)
#   QUELMAR_SANITIZE  AddressSanitizer and UndefinedBehaviorSanitizer instead
#                     of the hardening; the tests read it for their runtime

# Every target of ours is warning-clean. CI makes warnings errors; other
# builds do not, so a newer compiler's new warnings break nobody's build.
option(QUELMAR_WERROR "Treat compiler warnings as errors" OFF)
# The test tree's one C file, Wayland protocol code, gets the options C knows.
add_compile_options(-Wall -Wextra -Wpedantic -Wcast-qual -Wformat=2 -Wundef
                    -Wmissing-declarations
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor;-Woverloaded-virtual>"
                    "$<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast;-Wzero-as-null-pointer-constant>")
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-Wduplicated-cond -Wlogical-op)
elseif(CMAKE_CXX_COMPILER_ID MATCHES Clang)
    # QSKIP's variadic part is meant to be left out.
    add_compile_options(-Wno-gnu-zero-variadic-macro-arguments)
endif()
if(QUELMAR_WERROR)
    add_compile_options(-Werror)
endif()

option(QUELMAR_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUELMAR_SANITIZE)
    # No recovery: any report ends the process, so it fails the test that hit it.
    # At -O1, the sanitizers' own advice: fast enough to run, and a seventh
    # quicker to compile than -O2.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
else()
    # Compiled and linked as Debian's own packages are, with the hardening
    # of the release that builds it, as its dpkg-buildflags gives it
    # (Debian 13 adds stack clash and control flow protection to Debian
    # 12's): a strong stack protector, checked libc calls (which need the
    # optimiser), a read-only relocation table bound at start-up, and a
    # position-independent executable. Without dpkg, the same by name.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    set(hardening_compile -fstack-protector-strong -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
        list(APPEND hardening_compile -fcf-protection)
    endif()
    set(hardening_fortify 2)
    set(hardening_link LINKER:-z,relro LINKER:-z,now)
    find_program(QUELMAR_DPKG_BUILDFLAGS dpkg-buildflags)
    if(QUELMAR_DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                    ${QUELMAR_DPKG_BUILDFLAGS} --get ${kind}
                            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
            separate_arguments(${kind} UNIX_COMMAND "${flags}")
        endforeach()
        set(hardening_compile ${CXXFLAGS})
        list(FILTER hardening_compile INCLUDE
             REGEX "^-f(stack-protector|stack-clash-protection|cf-protection)")
        list(FILTER CPPFLAGS INCLUDE REGEX "^-D_FORTIFY_SOURCE=")
        string(REGEX REPLACE "^-D_FORTIFY_SOURCE=" "" hardening_fortify "${CPPFLAGS}")
        set(hardening_link ${LDFLAGS})
        list(FILTER hardening_link INCLUDE REGEX "^-Wl,-z,(relro|now)$")
    endif()
    add_compile_options(${hardening_compile})
    if(hardening_fortify)
        add_compile_definitions(
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=${hardening_fortify}>)
    endif()
    add_link_options(${hardening_link})
endif()

# Reproducible builds: no build path in what the compiler writes (the
# binary directory is named last, so it wins when it lies inside the source
# tree), and one time stamp for everything (QuelmarDates), kept in a file
# that changes only with it, so what depends on it is built again. Installed
# folders get the same permissions whatever the umask.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
file(CONFIGURE OUTPUT source-date-epoch CONTENT "${QUELMAR_SOURCE_DATE_EPOCH}\n")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
