# cmake -DOUTPUT=<file> -DINPUTS=<a;b;...> -P Concatenate.cmake: writes the inputs one after the
# other into OUTPUT, and only when the result differs from what is there. A string that a later
# input defines replaces the line of the same number in the inputs before it, so that a variant
# can give a string of its own (the resource compiler refuses a number defined twice).
set(text "")
foreach(input ${INPUTS})
    file(READ ${input} part)
    # String-table entries are the only lines that start with a number and a quoted text.
    string(REGEX MATCHALL "\n[ \t]*[0-9]+[ \t]+\"" entries "\n${part}")
    foreach(entry ${entries})
        string(REGEX REPLACE "^\n[ \t]*([0-9]+).*" "\\1" number "${entry}")
        string(REGEX REPLACE "\n[ \t]*${number}[ \t]+\"[^\n]*" "" text "${text}")
    endforeach()
    string(APPEND text "${part}\n")
endforeach()
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE ${OUTPUT} "${text}")
