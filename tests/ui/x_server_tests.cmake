# What a desktop user expects of the windows (menus and their keys, Escape,
# the paging window's boxes, where and how large windows open, the client
# window that leaves the focus alone) once more on a real X server, at 1x and 2x.
quillmoor_add_x_server_test(ui_gui_test_client_window_focus_x11 ui_gui_test_client_window_focus)
quillmoor_add_x_server_test(ui_gui_test_window_geometry_x11 ui_gui_test_window_geometry)
quillmoor_add_x_server_test(ui_gui_test_window_geometry_x11_scale2 ui_gui_test_window_geometry SCALE 2)
quillmoor_add_x_server_test(ui_gui_test_main_window_x11 ui_gui_test_main_window FUNCTIONS
    menusOfADesktopProgram menuAccessKeysOpenTheirMenus quitKeyClosesTheMainWindow helpMenuOpensTheAboutWindows
    escapeLeavesTheMainWindowOpen)
quillmoor_add_x_server_test(ui_gui_test_paging_window_x11 ui_gui_test_paging_window FUNCTIONS
    invalidTimeIsRefusedAndKeepsTheFocus untouchedTimeLetsTheKeyboardPass
    intervalBoxTakesDigitsAndShowsTheIntervalInUse escapeClosesTheWindow)
