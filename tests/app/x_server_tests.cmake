# Escape in every secondary window, once more on a real X server.
quillmoor_add_x_server_test(app_gui_test_windows_x11 app_gui_test_windows FUNCTIONS escapeClosesEverySecondaryWindow)
