# The windows test builds the program's windows over the program's own core.
target_sources(app_gui_test_windows PRIVATE ${PROJECT_SOURCE_DIR}/src/app/program_core.cpp)
