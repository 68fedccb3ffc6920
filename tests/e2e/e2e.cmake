# The end-to-end tests start the program, the demo store writer and the
# launch tests' argument recorder; they share the running server and the
# phone's routes, and the gateway test reads what Kannel compiled.
foreach(test e2e_test_running_server e2e_test_gateway e2e_test_typed_letters)
    target_sources(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/running_server.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/phone_routes.cpp)
    add_dependencies(${test} quillmoor_wap quillmoor_demo_store quillmoor_site launch_args_recorder)
    target_compile_definitions(${test} PRIVATE ARGS_RECORDER="$<TARGET_FILE:launch_args_recorder>")
endforeach()
target_sources(e2e_test_gateway PRIVATE ${CMAKE_CURRENT_LIST_DIR}/kannel_gateway.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/compiled_deck.cpp)
