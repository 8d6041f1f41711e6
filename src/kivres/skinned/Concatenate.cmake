# cmake -DOUTPUT=<file> -DINPUTS=<a;b;...> -P Concatenate.cmake: writes the inputs one after the
# other into OUTPUT, and only when the result differs from what is there.
set(text "")
foreach(input ${INPUTS})
    file(READ ${input} part)
    string(APPEND text "${part}\n")
endforeach()
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE ${OUTPUT} "${text}")
