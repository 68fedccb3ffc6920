# cpack -G DEB builds a Debian package of the program, installed under /usr.
# Its dependencies are computed from the binary by dpkg-shlibdeps, never
# typed by hand.
set(CPACK_PACKAGE_NAME quillmoor-wap)
set(CPACK_PACKAGE_VENDOR "Quillmoor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "WAP server for WML phones on your own PC")
set(CPACK_PACKAGE_CONTACT "Quillmoor maintainers <maintainers@quillmoor.invalid>"
    CACHE STRING "Maintainer named in the packages")
# The install rules see the package's prefix (/usr) with the staging folder as
# DESTDIR, so what they write at install time names the installed paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The WAP gateway that WAP 1.x phones need (data/kannel.conf), and setcap for
# the right to low ports.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kannel, libcap2-bin")
# The maintainer script gives the program the right to low ports again after
# an upgrade, when the owner asked for it by creating the request file.
set(QUILLMOOR_PACKAGE_PROGRAM ${CPACK_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillmoor_wap)
set(QUILLMOOR_LOW_PORTS_REQUEST /etc/quillmoor-wap/bind-low-ports)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/postinst.in ${CMAKE_BINARY_DIR}/debian/postinst @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the first line of the package's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillmoor answers WAP phones and WAP gateways over HTTP with WML decks,
pictures and files from a page directory, and with cards built from the
owner's contacts, mail, tasks, notes and calendar, kept as vCard, iCalendar
and Maildir files that the Linux PIM tools share. Forms add items under a
PIN code, a launch center starts configured programs, and a paging server
e-mails meeting reminders and a daily schedule.
.
It runs with a main window or headless as a systemd user service.")

include(CPack)
