# Resource modules, compiled from a resource source (.krc) by kivrc.
#
#   kiv_resource_module(<target> SOURCE <file.krc>... [APPLICATION] [OUTPUT_NAME <name>])
#
# Several sources make one table; each names its pictures relative to its own folder.
# Without APPLICATION: a shared object <name>.so (no "lib" prefix; <target> by default) in the
# build's bin folder, which LoadLibrary finds by plain name and whose only export is its resource
# table. With APPLICATION: an object library holding the executable's own small table; linking it
# into a program registers the table before main().
include_guard(GLOBAL)

if(NOT TARGET kivrc)
    add_subdirectory(${CMAKE_SOURCE_DIR}/src/platform/tools/kivrc ${CMAKE_BINARY_DIR}/tools/kivrc)
endif()

function(kiv_resource_module target)
    cmake_parse_arguments(ARG "APPLICATION" "OUTPUT_NAME" "SOURCE" ${ARGN})
    if(NOT ARG_SOURCE)
        message(FATAL_ERROR "kiv_resource_module(${target}): SOURCE is required")
    endif()
    set(sources)
    foreach(file ${ARG_SOURCE})
        get_filename_component(source ${file} ABSOLUTE)
        list(APPEND sources ${source})
    endforeach()
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    set(mode)
    if(ARG_APPLICATION)
        set(mode --application)
    endif()
    add_custom_command(
        OUTPUT ${generated}
        COMMAND kivrc ${mode} --output ${generated} --depfile ${generated}.d ${sources}
        DEPENDS kivrc ${sources}
        DEPFILE ${generated}.d
        COMMENT "Compiling resources ${ARG_SOURCE}"
        VERBATIM)
    if(ARG_APPLICATION)
        add_library(${target} OBJECT ${generated})
        target_link_libraries(${target} PUBLIC kiv_platform PRIVATE kiv_warnings)
    else()
        add_library(${target} MODULE ${generated})
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/include)
        target_link_libraries(${target} PRIVATE kiv_warnings)
        set(name ${target})
        if(ARG_OUTPUT_NAME)
            set(name ${ARG_OUTPUT_NAME})
        endif()
        set_target_properties(${target} PROPERTIES
            PREFIX "" SUFFIX ".so" OUTPUT_NAME ${name}
            CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
endfunction()
