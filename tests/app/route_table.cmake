# The route table test runs the whole program core in the test process with
# a store filled by the demo generator.
target_link_libraries(app_test_route_table PRIVATE quillmoor_demo_generator)
