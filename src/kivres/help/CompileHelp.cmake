# Compiles the help project into a CHM file. Run with cmake -P and the variables
#   CHMCMD      the compiler (fp-utils' chmcmd)
#   SOURCE_DIR  the folder holding kiv.hhp and every file it names
#   WORK_DIR    a scratch folder of the build tree
#   OUTPUT      the CHM file to produce
# The compiler reads and writes in the project's own folder, so the sources are copied into a
# scratch folder first and the source tree stays clean. The compiler only warns about a page that
# a link names but that does not exist, and it leaves a partial file behind when a listed file is
# missing; both must fail the build instead of shipping a help file with holes in it.

foreach(var CHMCMD SOURCE_DIR WORK_DIR OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompileHelp.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB sources "${SOURCE_DIR}/*.htm" "${SOURCE_DIR}/*.css" "${SOURCE_DIR}/*.png"
     "${SOURCE_DIR}/*.hhp" "${SOURCE_DIR}/*.hhc" "${SOURCE_DIR}/*.hhk")
file(COPY ${sources} DESTINATION "${WORK_DIR}")

execute_process(
    COMMAND "${CHMCMD}" --html-scan kiv.hhp
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)

set(log "${out}${err}")
if(NOT result EQUAL 0 OR log MATCHES "(Warning|Error|exception)" OR NOT EXISTS "${WORK_DIR}/kiv.chm")
    message(FATAL_ERROR "The help file could not be compiled (exit status ${result}):\n${log}")
endif()

# Replace the old file in one step, so that a viewer never opens half a file.
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${WORK_DIR}/kiv.chm" "${OUTPUT}.tmp")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
