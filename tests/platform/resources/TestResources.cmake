# The resource modules that the platform's resource and module tests load: kivtestres.so, a
# resource library found beside the test programs, and an application table compiled into
# the resource test itself.
include(KivResources)

kiv_resource_module(kivtestres SOURCE ${CMAKE_CURRENT_LIST_DIR}/test.krc)
kiv_resource_module(kiv_test_application_resources SOURCE ${CMAKE_CURRENT_LIST_DIR}/testapp.krc APPLICATION)

foreach(test platform_test_resources platform_test_modules)
    if(TARGET ${test})
        add_dependencies(${test} kivtestres kivrc)
        target_compile_definitions(${test} PRIVATE
            KIVRC_PATH="$<TARGET_FILE:kivrc>"
            KIV_TEST_RESOURCES_DIR="${CMAKE_CURRENT_LIST_DIR}")
    endif()
endforeach()
# The menu and dialog tests load menus and templates of kivtestres.so too.
foreach(test platform_test_menu platform_test_dialog)
    if(TARGET ${test})
        add_dependencies(${test} kivtestres)
    endif()
endforeach()
if(TARGET platform_test_resources)
    target_link_libraries(platform_test_resources PRIVATE kiv_test_application_resources)
endif()
if(TARGET platform_test_modules AND TARGET kivres)
    add_dependencies(platform_test_modules kivres) # its copy is the decoy of the search-order test
endif()
