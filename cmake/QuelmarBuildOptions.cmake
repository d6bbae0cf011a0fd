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
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
else()
    # Compiled and linked as Debian's own packages are: a strong stack
    # protector, checked libc calls (which need the optimiser), a read-only
    # relocation table bound at start-up, and a position-independent
    # executable.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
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
