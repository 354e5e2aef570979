# CPack's Debian package (`make package`).
set(PETARI_MAINTAINER "The Petaricons developers <petaricons@petaricons.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
# The game's version and the revision of its packaging: a packaging fix alone
# raises the revision. The file is named after the game's version.
set(PETARI_DEB_REVISION 1)
set(PETARI_DEB_VERSION ${PROJECT_VERSION}-${PETARI_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_NAME petaricons)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PETARI_DEB_REVISION})
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_dpkg)
if(no_dpkg OR NOT deb_arch)
  set(deb_arch amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_FILE_NAME petaricons_${PROJECT_VERSION}_${deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PETARI_MAINTAINER})
# Libraries from dpkg-shlibdeps, plus what the game loads by name at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm, fonts-vlgothic | fonts-noto-cjk")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents these lines
# and turns the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two fighters are dealt at random on the field, a short duel window opens,
and whoever strikes first settles the round: a strike from close enough
knocks the other fighter across the field, one from too far costs the
striker life. The match ends with a victory banner as soon as one life
runs out.

Two players share one keyboard (Q and P), or one player takes on the
computer at three levels.")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# With the web build's site/ folder given (`make package` does), a second
# package beside the game's: petaricons-server. The game's package keeps its
# name, file name, fields and files.
set(PETARI_WEB_SITE "" CACHE PATH "The web build's site/ folder, for the petaricons-server package")
if(PETARI_WEB_SITE)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified server)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME petaricons)
  set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME ${CPACK_DEBIAN_FILE_NAME})
  # Each package's synopsis heads its own description.
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME petaricons-server)
  set(CPACK_DEBIAN_SERVER_FILE_NAME petaricons-server_${PROJECT_VERSION}_${deb_arch}.deb)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "")  # the libraries only, from dpkg-shlibdeps
  set(CPACK_DEBIAN_SERVER_DESCRIPTION "server for the petaricons duel in the browser
One small service that serves the petaricons web game (the page, its
WebAssembly program and its tune) and pairs two players in a room for a
duel over WebSockets, relaying their messages. It limits what each client
may take, reports its state for Prometheus, and runs as a hardened systemd
service with its options in /etc/default/petaricons-server.")
  set(petari_conffiles ${CMAKE_BINARY_DIR}/server-conffiles/conffiles)
  file(WRITE ${petari_conffiles} "/etc/default/petaricons-server\n")
  set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${petari_conffiles})
endif()
