# Runs at install time: writes the systemd user unit for the prefix being
# installed into (cmake --install --prefix, a package build), so that its
# ExecStart names the program of that prefix, and installs it there.
# Set by the install rule: QUILLMOOR_UNIT_TEMPLATE, QUILLMOOR_UNIT_FOLDER (in
# the build tree) and QUILLMOOR_BINDIR (the install layout's bindir).
if(IS_ABSOLUTE "${QUILLMOOR_BINDIR}")
    set(QUILLMOOR_PROGRAM "${QUILLMOOR_BINDIR}/quillmoor_wap")
else()
    set(QUILLMOOR_PROGRAM "${CMAKE_INSTALL_PREFIX}/${QUILLMOOR_BINDIR}/quillmoor_wap")
endif()
# A folder of its own for each destination, so that installs into different
# places at the same time do not share one file; removed once installed.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(folder "${QUILLMOOR_UNIT_FOLDER}/${destination}")
configure_file("${QUILLMOOR_UNIT_TEMPLATE}" "${folder}/quillmoor_wap.service" @ONLY)
file(INSTALL "${folder}/quillmoor_wap.service" DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
file(REMOVE_RECURSE "${folder}")
