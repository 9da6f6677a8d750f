# Writes the Debian changelog of the package from CHANGELOG.md:
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=solvane
#         -DMAINTAINER="Name <address>" -P DebianChangelog.cmake
# Each "## VERSION (YYYY-MM-DD)" entry becomes one Debian entry, its "- "
# items the entry's "  * " items, their continuation lines kept as they
# stand. Any other line inside an entry is an error, so a changelog that
# the package could not show faithfully fails the build.
foreach(var IN ITEMS IN OUT PACKAGE MAINTAINER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DebianChangelog.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS "${IN}" lines ENCODING UTF-8)
set(out "")
set(entry "")   # the version of the entry being read
set(date "")

# The trailer line that closes an entry: " -- MAINTAINER  RFC 2822 date".
function(trailer day result)
  execute_process(COMMAND date -u -R -d "${day}" OUTPUT_VARIABLE stamp
    RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${IN}: not a date: ${day}")
  endif()
  set(${result} "\n -- ${MAINTAINER}  ${stamp}\n" PARENT_SCOPE)
endfunction()

set(items 0)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    set(version "${CMAKE_MATCH_1}")
    set(day "${CMAKE_MATCH_2}")
    if(entry)
      if(items EQUAL 0)
        message(FATAL_ERROR "${IN}: entry ${entry} has no items")
      endif()
      trailer("${date}" end)
      string(APPEND out "${end}\n")
    endif()
    set(entry "${version}")
    set(date "${day}")
    set(items 0)
    string(APPEND out "${PACKAGE} (${entry}) unstable; urgency=medium\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${IN}:${number}: an entry's heading is \"## VERSION (YYYY-MM-DD)\"")
  elseif(NOT entry)
    # The file's own heading and introduction.
  elseif(line STREQUAL "")
  elseif(line MATCHES "^- (.*)$")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
    math(EXPR items "${items} + 1")
  elseif(line MATCHES "^  ([^ ].*)$" AND items GREATER 0)
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${IN}:${number}: inside an entry, a line is an item (\"- \") or its continuation (two spaces)")
  endif()
  string(LENGTH "${line}" length)
  if(entry AND length GREATER 76)
    message(FATAL_ERROR "${IN}:${number}: longer than 76 columns")
  endif()
endforeach()
if(NOT entry)
  message(FATAL_ERROR "${IN}: no entry")
endif()
if(items EQUAL 0)
  message(FATAL_ERROR "${IN}: entry ${entry} has no items")
endif()
trailer("${date}" end)
string(APPEND out "${end}")
file(WRITE "${OUT}" "${out}")
