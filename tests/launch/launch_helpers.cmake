# The program that the launch tests start: it records the arguments it gets.
add_executable(launch_args_recorder ${CMAKE_CURRENT_LIST_DIR}/args_recorder.cpp)
foreach(test launch_test_launch_center)
    add_dependencies(${test} launch_args_recorder)
    target_compile_definitions(${test} PRIVATE ARGS_RECORDER="$<TARGET_FILE:launch_args_recorder>")
endforeach()
