# Escape in every secondary window, once more on a real X server.
quillmoor_add_x_server_test(app_gui_test_windows_x11 app_gui_test_windows FUNCTIONS escapeClosesEverySecondaryWindow)
# A second start raises the running window, minimised first; a windowed start
# beside a headless one answers its message box.
quillmoor_add_x_server_test(app_test_single_instance_x11 app_test_single_instance)
# The quit question and its "Don't ask again" box as the desktop shows them.
quillmoor_add_x_server_test(app_gui_test_quit_question_x11 app_gui_test_quit_question)
