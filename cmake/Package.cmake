# The Debian package of the kit: `cpack -G DEB` in a build folder packs what
# the install rules of every folder install (the kit folder under
# /usr/lib/q9kit, desktop entries, icons, help), plus links to the kit's
# programs in /usr/bin. Its dependencies come from dpkg-shlibdeps, that is,
# from the Qt libraries the programs link.
set(CPACK_PACKAGE_NAME q9kit)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Q9")
set(CPACK_PACKAGE_CONTACT "Q9 macro kit <q9kit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Q9 macro kit: compiler, preprocessor, binder and development environment for CAD host macros")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# The programs on the PATH: a relative link in bin/ for every q9 program the
# kit folder holds at install time. The setup program stays in the kit
# folder (its name is too general for /usr/bin).
install(CODE "
  set(kit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${Q9_INSTALL_DIR}\")
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(GLOB programs RELATIVE \"\${kit}\" \"\${kit}/q9*\")
  file(MAKE_DIRECTORY \"\${bin}\")
  foreach(p \${programs})
    if(NOT IS_DIRECTORY \"\${kit}/\${p}\")
      file(CREATE_LINK \"../${Q9_INSTALL_DIR}/\${p}\" \"\${bin}/\${p}\" SYMBOLIC)
      message(STATUS \"Linking: \${bin}/\${p}\")
    endif()
  endforeach()
")
include(CPack)
