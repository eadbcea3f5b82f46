# cmake -DTOOL=quendra-cli -DOUTPUT=file.h2m -P commandhelp.cmake
# Writes the help text of every command of the tool as a section for help2man,
# so that the manual page tells each command's options as the tool does.
# The commands are the ones the tool's own help lists, two spaces in.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE tool RESULT_VARIABLE status)
string(REGEX MATCHALL "\n  [a-z]+" commands "${tool}")
string(REGEX REPLACE "\n  " "" commands "${commands}")
if(NOT status EQUAL 0 OR NOT commands)
    message(FATAL_ERROR "${TOOL} --help lists no commands")
endif()
set(page "[COMMANDS]\n")
foreach(command ${commands})
    execute_process(COMMAND ${TOOL} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${command} --help failed")
    endif()
    # roff: backslashes and dashes as themselves, no line read as a request.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND page ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${page}")
