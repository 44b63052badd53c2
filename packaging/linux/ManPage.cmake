# Makes a program's manual page from its template and its --help, so that the page lists
# exactly what the program takes.
#   cmake -DPROGRAM=... -DTEMPLATE=....1.in -DOUTPUT=....1 -DVERSION=... -DDATE=... -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help ended with ${result}")
endif()
string(REGEX REPLACE "\n$" "" help "${help}")
# roff's own characters: the backslash as \e, a minus as \- (a hyphen otherwise), and a line
# that begins with a dot or an apostrophe kept as text.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
set(HELP "${help}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
