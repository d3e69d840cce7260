# A Debian package and a .tar.gz of the installed files: `cpack` in the build folder after building.
set(CPACK_PACKAGE_NAME tarvesta)
set(CPACK_PACKAGE_VENDOR "Tarvesta")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Office pool on a 64-team basketball tournament")
# One string (a list of strings would reach the package's Description joined by semicolons), in lines that
# fit the 80 columns a package's description may use.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tarvesta runs an office pool on a 64-team single-elimination basketball\n"
    "tournament: teams, players, each player's bracket, points per round, the\n"
    "master bracket as games are played, scores, coloured brackets, standings,\n"
    "printed brackets, who can still win, and picks in and out of spreadsheets.")
set(CPACK_PACKAGE_CONTACT "Tarvesta <${TARVESTA_SUPPORT_EMAIL}>")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARVESTA_HOMEPAGE})
# The libraries the programs link (Qt, SQLite, libxlsxwriter, ...) come from the binaries themselves; what
# they load at run time without linking is named here: Qt's platform plugins and the Liberation fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")

include(CPack)
