# Installation and the Debian packages, built with `cpack -G DEB` in the build folder:
# - biomemap: the command-line tool, its man pages, its bash completion and the service unit that
#   serves a world's web map;
# - biomeviewer: the desktop viewer, its desktop entry, icons, AppStream metadata and man page.
# Two packages, so that a server installs the map server without the desktop integration and
# without Qt (biomemap links none of it), and a desktop installs the viewer without a service unit. Their dependencies are
# those of the built programs, found by dpkg-shlibdeps.
# Included from the top-level CMakeLists.txt after the programs' targets are defined.

include(GNUInstallDirs)

# The desktop application's id (reverse-DNS): it names the desktop entry, the icon and the
# AppStream component, which refer to one another.
set(BIOMEVIEWER_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence expression of the programs, for the AppStream metadata")
set(BIOMEVIEWER_PROJECT_LICENSE_TEXT "No licence has been granted yet: all rights are reserved."
    CACHE STRING "Licence text (or a reference to it) for the packages' copyright files")
set(BIOMEVIEWER_PACKAGE_MAINTAINER "Biome Viewer maintainers <maintainers@biomeviewer.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(BIOMEVIEWER_PACKAGE_RELEASE 1)

find_program(HELP2MAN_EXECUTABLE help2man REQUIRED)
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

set(package_source ${PROJECT_SOURCE_DIR}/deploy/package)
set(package_build ${PROJECT_BINARY_DIR}/deploy/package)

# biomemap's man pages come from its help, so they are made once the program is built.
file(GLOB man_includes CONFIGURE_DEPENDS ${package_source}/*.h2m)
add_custom_command(
    OUTPUT ${package_build}/man.stamp
    COMMAND ${CMAKE_COMMAND}
        -DBIOMEMAP=$<TARGET_FILE:biomemap>
        -DHELP2MAN=${HELP2MAN_EXECUTABLE}
        -DHELP_FOR_MAN=${package_source}/help-for-man
        -DINCLUDE_DIR=${package_source}
        -DOUTPUT_DIR=${package_build}/man
        -P ${PROJECT_SOURCE_DIR}/cmake/BuildManPages.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${package_build}/man.stamp
    DEPENDS biomemap ${package_source}/help-for-man ${PROJECT_SOURCE_DIR}/cmake/BuildManPages.cmake
        ${man_includes}
    COMMENT "Writing biomemap's man pages from its help"
    VERBATIM)

# biomeviewer takes no arguments and has no help to make a page from; its page is written by hand.
configure_file(${package_source}/biomeviewer.1.in ${package_build}/biomeviewer.1 @ONLY)
add_custom_command(
    OUTPUT ${package_build}/biomeviewer.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9n -f -k ${package_build}/biomeviewer.1
    DEPENDS ${package_build}/biomeviewer.1
    VERBATIM)

# The icon is drawn as SVG; the PNG sizes serve desktops and menus that do not scale SVG.
# Not every generator makes the folders of a command's outputs, so each command makes its own.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_files "")
foreach(size IN LISTS icon_sizes)
    set(png ${package_build}/icons/${size}x${size}/${BIOMEVIEWER_APP_ID}.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${package_build}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT_EXECUTABLE} --width=${size} --height=${size}
            --output=${png} ${package_source}/biomeviewer.svg
        DEPENDS ${package_source}/biomeviewer.svg
        VERBATIM)
    list(APPEND icon_files ${png})
endforeach()

# Each package's copyright file and Debian changelog, as Debian requires of every package.
set(package_docs "")
foreach(PACKAGE biomemap biomeviewer)
    set(PACKAGE_RELEASE ${BIOMEVIEWER_PACKAGE_RELEASE})
    configure_file(${package_source}/copyright.in ${package_build}/doc/${PACKAGE}/copyright @ONLY)
    configure_file(${package_source}/changelog.Debian.in ${package_build}/doc/${PACKAGE}/changelog.Debian
        @ONLY)
    add_custom_command(
        OUTPUT ${package_build}/doc/${PACKAGE}/changelog.Debian.gz
        COMMAND ${GZIP_EXECUTABLE} -9n -f -k ${package_build}/doc/${PACKAGE}/changelog.Debian
        DEPENDS ${package_build}/doc/${PACKAGE}/changelog.Debian
        VERBATIM)
    list(APPEND package_docs ${package_build}/doc/${PACKAGE}/changelog.Debian.gz)
    install(FILES ${package_build}/doc/${PACKAGE}/copyright
            ${package_build}/doc/${PACKAGE}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE} COMPONENT ${PACKAGE})
endforeach()

# The packages' files that need no built program, then all of them.
add_custom_target(package_assets DEPENDS ${package_build}/biomeviewer.1.gz ${icon_files} ${package_docs})
add_custom_target(package_files ALL DEPENDS ${package_build}/man.stamp)
add_dependencies(package_files package_assets)

configure_file(${package_source}/biomeviewer.desktop.in
    ${package_build}/${BIOMEVIEWER_APP_ID}.desktop @ONLY)
configure_file(${package_source}/biomeviewer.metainfo.xml.in
    ${package_build}/${BIOMEVIEWER_APP_ID}.metainfo.xml @ONLY)

# biomemap
install(TARGETS biomemap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT biomemap)
install(DIRECTORY ${package_build}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR} COMPONENT biomemap
    FILES_MATCHING PATTERN "*.gz")
install(FILES ${package_source}/biomemap.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME biomemap
    COMPONENT biomemap)
# The service unit names the program by its installed path, which is known only at install time
# (the package installs into /usr, a plain `cmake --install` into the configured prefix).
install(CODE "
    set(bindir \"${CMAKE_INSTALL_BINDIR}\")
    if(NOT IS_ABSOLUTE \"\${bindir}\")
        set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
    endif()
    set(BIOMEMAP_PATH \"\${bindir}/biomemap\")
    set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/biomemap-serve@.service\")
    message(STATUS \"Installing: \${unit}\")
    configure_file(\"${package_source}/biomemap-serve@.service.in\" \"\${unit}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${unit}\")
    " COMPONENT biomemap)

# biomeviewer
install(TARGETS biomeviewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT biomeviewer)
install(FILES ${package_build}/${BIOMEVIEWER_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT biomeviewer)
install(FILES ${package_build}/${BIOMEVIEWER_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT biomeviewer)
install(FILES ${package_source}/biomeviewer.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${BIOMEVIEWER_APP_ID}.svg COMPONENT biomeviewer)
foreach(size IN LISTS icon_sizes)
    install(FILES ${package_build}/icons/${size}x${size}/${BIOMEVIEWER_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        COMPONENT biomeviewer)
endforeach()
install(FILES ${package_build}/biomeviewer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT biomeviewer)

# The Debian packages. Only the two components above are packaged.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME biomeviewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL biomemap biomeviewer)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BIOMEVIEWER_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BIOMEVIEWER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_BIOMEMAP_PACKAGE_NAME biomemap)
set(CPACK_COMPONENT_BIOMEMAP_DESCRIPTION
    "render, dump and serve the biome maps of terrain generator configurations
biomemap reads the world seed and the biome generator settings of a world.ini
and, without a display, renders the map as a PNG picture, dumps the biome ids
of a range of chunks as text, CSV or JSON, lists the biome catalogue, writes a
static web map as a tile pyramid, or serves a live web map over HTTP that
redraws when the file is edited.

The service unit biomemap-serve@.service serves the world file that its
instance names, as a transient user, on the loopback address.")

set(CPACK_DEBIAN_BIOMEVIEWER_PACKAGE_NAME biomeviewer)
set(CPACK_DEBIAN_BIOMEVIEWER_PACKAGE_SUGGESTS biomemap)
set(CPACK_COMPONENT_BIOMEVIEWER_DESCRIPTION
    "desktop viewer of the biome maps of terrain generator configurations
Biome Viewer opens a world.ini, reads its world seed and biome generator
settings and paints the biome map around the centre of the world, one pixel
per block column, each biome in its own colour. Chunks are generated on
worker threads. Six generator kinds are supported: constant, checkerboard,
Voronoi, distorted Voronoi, multi-step map and two-level.")

include(CPack)
