# Dates derived from QUELMAR_RELEASE_DATE (YYYY-MM-DD):
#   QUELMAR_RELEASE_DATE_RFC2822  the release date as a Debian changelog writes it.
#   QUELMAR_SOURCE_DATE_EPOCH     SOURCE_DATE_EPOCH if the caller set it, else
#                                 the time of the commit being built, else the
#                                 release date at midnight UTC: the one time
#                                 stamp of the package and the icon collection.

string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _quelmar_date
       "${QUELMAR_RELEASE_DATE}")
if(NOT _quelmar_date)
    message(FATAL_ERROR "QUELMAR_RELEASE_DATE '${QUELMAR_RELEASE_DATE}' is not YYYY-MM-DD")
endif()
set(_quelmar_year ${CMAKE_MATCH_1})
set(_quelmar_month_text ${CMAKE_MATCH_2})
set(_quelmar_day_text ${CMAKE_MATCH_3})
# math() would not take the leading zero of "08".
string(REGEX REPLACE "^0" "" _quelmar_month "${_quelmar_month_text}")
string(REGEX REPLACE "^0" "" _quelmar_day "${_quelmar_day_text}")

# Days since 1970-01-01 in the proleptic Gregorian calendar, counting years
# from March so that the leap day comes last.
set(_quelmar_y ${_quelmar_year})
if(_quelmar_month LESS_EQUAL 2)
    math(EXPR _quelmar_y "${_quelmar_y} - 1")
    math(EXPR _quelmar_shifted_month "${_quelmar_month} + 9")
else()
    math(EXPR _quelmar_shifted_month "${_quelmar_month} - 3")
endif()
math(EXPR _quelmar_era "${_quelmar_y} / 400")
math(EXPR _quelmar_year_of_era "${_quelmar_y} - ${_quelmar_era} * 400")
math(EXPR _quelmar_day_of_year "(153 * ${_quelmar_shifted_month} + 2) / 5 + ${_quelmar_day} - 1")
math(EXPR _quelmar_days "${_quelmar_era} * 146097 + ${_quelmar_year_of_era} * 365 \
    + ${_quelmar_year_of_era} / 4 - ${_quelmar_year_of_era} / 100 + ${_quelmar_day_of_year} \
    - 719468")

# 1970-01-01 was a Thursday.
math(EXPR _quelmar_weekday "(${_quelmar_days} + 4) % 7")
set(_quelmar_weekday_names Sun Mon Tue Wed Thu Fri Sat)
list(GET _quelmar_weekday_names ${_quelmar_weekday} _quelmar_weekday_name)
set(_quelmar_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR _quelmar_month_index "${_quelmar_month} - 1")
list(GET _quelmar_month_names ${_quelmar_month_index} _quelmar_month_name)
set(QUELMAR_RELEASE_DATE_RFC2822 "${_quelmar_weekday_name}, ${_quelmar_day_text} \
${_quelmar_month_name} ${_quelmar_year} 00:00:00 +0000")

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', "
                "not a count of seconds since 1970-01-01 00:00 UTC")
    endif()
    set(QUELMAR_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    math(EXPR QUELMAR_SOURCE_DATE_EPOCH "${_quelmar_days} * 86400")
    find_package(Git QUIET)
    if(Git_FOUND)
        # Only a checkout of this project counts, not a tarball unpacked
        # inside some other repository.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE _quelmar_toplevel OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE _quelmar_git_result ERROR_QUIET)
        if(_quelmar_git_result EQUAL 0 AND _quelmar_toplevel)
            file(REAL_PATH "${_quelmar_toplevel}" _quelmar_toplevel)
            file(REAL_PATH "${PROJECT_SOURCE_DIR}" _quelmar_source_dir)
        endif()
        if(_quelmar_git_result EQUAL 0 AND _quelmar_toplevel STREQUAL _quelmar_source_dir)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            OUTPUT_VARIABLE _quelmar_commit_time
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(_quelmar_commit_time MATCHES "^[0-9]+$")
                set(QUELMAR_SOURCE_DATE_EPOCH ${_quelmar_commit_time})
            endif()
            # The reference log of HEAD changes with every commit and checkout:
            # configuring again then lets the date follow the commit.
            execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            OUTPUT_VARIABLE _quelmar_head_log OUTPUT_STRIP_TRAILING_WHITESPACE
                            ERROR_QUIET)
            get_filename_component(_quelmar_head_log "${_quelmar_head_log}" ABSOLUTE
                                   BASE_DIR ${PROJECT_SOURCE_DIR})
            if(EXISTS "${_quelmar_head_log}")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                             "${_quelmar_head_log}")
            endif()
        endif()
    endif()
endif()
