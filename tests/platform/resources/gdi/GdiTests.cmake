# The graphics tests: their resource module kivgditest.so, and the platform's private headers for
# the Qt-side seams (image-backed DCs, bitmaps as QImage).
include(KivResources)

kiv_resource_module(kivgditest SOURCE ${CMAKE_CURRENT_LIST_DIR}/gdi.krc)

file(GLOB gdi_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../../test_gdi_*.cpp)
foreach(src ${gdi_tests})
    get_filename_component(name ${src} NAME_WE)
    if(TARGET platform_${name})
        add_dependencies(platform_${name} kivgditest)
        target_include_directories(platform_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform)
        target_link_libraries(platform_${name} PRIVATE Qt6::Widgets)
        target_compile_definitions(platform_${name} PRIVATE KIV_GDI_PICTURES_DIR="${CMAKE_CURRENT_LIST_DIR}")
    endif()
endforeach()
