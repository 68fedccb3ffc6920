# The hardening tests run the whole program core in the test process, fill
# its store with the demo generator and start the argument recorder of the
# launch tests as their launch command.
file(GLOB hardening_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.cpp)
foreach(file ${hardening_tests})
    get_filename_component(name ${file} NAME_WE)
    target_link_libraries(hardening_${name} PRIVATE quillmoor_demo_generator)
    add_dependencies(hardening_${name} launch_args_recorder quillmoor_wap quillmoor_demo_store)
    target_compile_definitions(hardening_${name} PRIVATE ARGS_RECORDER="$<TARGET_FILE:launch_args_recorder>")
endforeach()
