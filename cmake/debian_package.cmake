# `cpack` in a build tree makes postpics_<version>_amd64.deb of what `cmake --install` puts into
# /usr (package.sh runs it on a Release build). Its Depends come from the libraries the program
# links, read by dpkg-shlibdeps; qt6-wayland is only recommended, as without it Qt runs the
# window through XWayland on a Wayland desktop.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME postpics)
set(CPACK_PACKAGE_VENDOR "The postpics developers")
set(CPACK_PACKAGE_CONTACT "The postpics developers <${FEEDBACK_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list and save every picture of a forum post")
set(CPACK_PACKAGE_DESCRIPTION
    "Paste the address of a forum post and press Analyse: postpics reads the\n"
    "page, pages through the forum's picture album and lists every picture of\n"
    "the post. One menu item saves them all into a folder named after the post\n"
    "title, in the pictures folder.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# Folders and files as Debian wants them whatever the umask of the one who builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
