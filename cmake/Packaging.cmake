# Packages: `cpack --config build/CPackConfig.cmake` makes a Debian package of the installed game,
# `cpack --config build/CPackSourceConfig.cmake` a source tarball without the history or any build.
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VENDOR Tobrisk)
set(CPACK_PACKAGE_CONTACT "Tobrisk <kelvane@tobrisk.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-touch rhythm game")
set(CPACK_PACKAGE_DESCRIPTION "Blocks fall in time with the music; one press jumps or crosses the centre line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages come from dpkg-shlibdeps; the font is opened by path at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME kelvane-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build[^/]*/" "/\\.cache/" "\\.swp$")
# The tarball has no history: the commit it was made from goes into its cmake/commit.txt.
set(CPACK_KELVANE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/SourceCommit.cmake)
include(CPack)
