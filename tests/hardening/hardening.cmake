# The hardening tests run the whole program core in the test process (the
# sources of the program that are not in the core library) and start the
# argument recorder of the launch tests as their launch command.
file(GLOB hardening_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.cpp)
foreach(file ${hardening_tests})
    get_filename_component(name ${file} NAME_WE)
    target_sources(hardening_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/app/program_core.cpp
                                             ${PROJECT_SOURCE_DIR}/src/tools/demo_store_generator.cpp)
    add_dependencies(hardening_${name} launch_args_recorder quillmoor_wap quillmoor_demo_store)
    target_compile_definitions(hardening_${name} PRIVATE ARGS_RECORDER="$<TARGET_FILE:launch_args_recorder>")
endforeach()
