# cpack builds the tree's preinstall target in the build folder itself, so two
# tests that build the package at once would build that folder at once.
set_tests_properties(install_test_installed_program install_test_package_lint PROPERTIES RESOURCE_LOCK build_folder)
