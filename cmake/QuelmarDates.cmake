# Dates derived from QUELMAR_RELEASE_DATE (YYYY-MM-DD):
#   QUELMAR_RELEASE_DATE_RFC2822  the release date as a Debian changelog writes it.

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
