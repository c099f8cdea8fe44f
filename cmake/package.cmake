# The Debian package: cpack -G DEB in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr gives syzygy_<version>_<arch>.deb.

set(CPACK_PACKAGE_NAME syzygy)
set(CPACK_PACKAGE_VENDOR "Syzygy developers")
set(CPACK_PACKAGE_CONTACT "Syzygy developers <syzygy@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "positions of the Sun, the Moon and the planets")
set(CPACK_PACKAGE_DESCRIPTION
  "Syzygy is a C++20 library that computes the apparent places of the Sun, the
Moon and the planets, time scales, nutation, aberration, precession, lunar
phases, eclipses, seasons, rising and setting, Keplerian orbits and physical
ephemerides, with the programs gravity (the combined pull of the Sun and the
Moon at a site, per dated record of a data file) and almanac.
This package holds the static library, its headers, its CMake and pkg-config
files, the two programs, their manual pages and the planetary terms files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# A package installs under /usr; the library's fallback terms folder and the
# multiarch library folder follow CMAKE_INSTALL_PREFIX, so package a build
# configured with /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Time zones: the date library's runtime and the database it reads; the static
# library and the CMake package link against the date library's development files.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libdate-tz3, tzdata")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhowardhinnant-date-dev")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

# Debian's own documents: the copyright file and the changelog, compressed.
set(SYZYGY_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(STRIP "${license_text}" license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_debian "${license_text}")
string(REGEX REPLACE "\n" "\n " license_debian "${license_debian}")
file(CONFIGURE OUTPUT ${SYZYGY_DEBIAN_DIR}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: syzygy

Files: *
Copyright: Syzygy developers
License: Expat
 ${license_debian}

Files: data/vsop87/*
Copyright: P. Bretagnon, G. Francou, Bureau des Longitudes
License: other
 The VSOP87 series files of catalogue VI/81 of the
 Centre de Donnees astronomiques de Strasbourg, and the terms files
 /usr/share/syzygy/PLANETS.NDX and PLANETS.DAT made from them; see NOTICE
 in this folder.
")
set(changelog_date "Wed, 16 Dec 2026 12:00:00 +0000")  # release date of this version
file(CONFIGURE OUTPUT ${SYZYGY_DEBIAN_DIR}/changelog @ONLY CONTENT
"syzygy (${PROJECT_VERSION}) unstable; urgency=medium

  * First packaged version.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}
")
if(SYZYGY_GZIP)
  add_custom_command(OUTPUT ${SYZYGY_DEBIAN_DIR}/changelog.gz
    COMMAND ${SYZYGY_GZIP} -9 -n -c ${SYZYGY_DEBIAN_DIR}/changelog > ${SYZYGY_DEBIAN_DIR}/changelog.gz
    DEPENDS ${SYZYGY_DEBIAN_DIR}/changelog)
  add_custom_target(syzygy_debian_changelog ALL DEPENDS ${SYZYGY_DEBIAN_DIR}/changelog.gz)
  install(FILES ${SYZYGY_DEBIAN_DIR}/changelog.gz DESTINATION ${SYZYGY_INSTALL_DOCDIR})
endif()
install(FILES ${SYZYGY_DEBIAN_DIR}/copyright DESTINATION ${SYZYGY_INSTALL_DOCDIR})

include(CPack)
