# The Debian package of the kit: `cpack -G DEB` in a build folder packs what
# the install rules of every folder install (the kit folder under
# /usr/lib/q9kit, desktop entries, icons, help), plus links to the kit's
# programs in /usr/bin. Its dependencies come from dpkg-shlibdeps, that is,
# from the Qt libraries the programs link.
set(CPACK_PACKAGE_NAME q9kit)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Q9")
# The maintainer's name and address: in the package's control data, its
# changelog and its copyright file. The address is a placeholder in the
# reserved .invalid domain until the kit's maker names a real one.
set(Q9_DEB_MAINTAINER "Q9 macro kit <q9kit@q9.invalid>")
set(CPACK_PACKAGE_CONTACT "${Q9_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "development kit for the macros of a CAD host")
set(CPACK_PACKAGE_DESCRIPTION "A macro is a source file in a small subset of C that the CAD host runs.
The kit preprocesses (q9cpp), compiles (q9cc) and binds (q9bind) it with its
16-colour thumbnail into the package the host loads, runs a package without
the host (q9run) and lists one (q9dis). q9dev is the window to write a macro
in, lay out its dialog bar, draw its thumbnail and build it. The kit's header
of the system functions, examples, manual pages and language guide come
with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# The programs on the PATH: a relative link in bin/ for every q9 program the
# kit folder holds at install time (programs only: q9kit.mk is a make
# fragment, found through pkg-config's kitdir). The setup program stays in
# the kit folder (its name is too general for /usr/bin).
install(CODE "
  set(kit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${Q9_INSTALL_DIR}\")
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(GLOB programs RELATIVE \"\${kit}\" \"\${kit}/q9*\")
  file(MAKE_DIRECTORY \"\${bin}\")
  foreach(p \${programs})
    if(NOT IS_DIRECTORY \"\${kit}/\${p}\" AND NOT p MATCHES \"[.]\")
      file(CREATE_LINK \"../${Q9_INSTALL_DIR}/\${p}\" \"\${bin}/\${p}\" SYMBOLIC)
      message(STATUS \"Linking: \${bin}/\${p}\")
    endif()
  endforeach()
")
# What Debian asks of every package besides its files: the copyright file and
# the changelog in its documentation folder, the changelog compressed with
# gzip -9n (no name or time stamp inside, so two builds give the same bytes).
# A version without a Debian revision makes a native package, whose changelog
# is changelog.gz.
set(q9_debian ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${q9_debian}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${q9_debian}/changelog @ONLY)
install(FILES ${q9_debian}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
find_program(Q9_GZIP gzip)
if(Q9_GZIP)
  add_custom_command(OUTPUT ${q9_debian}/changelog.gz
    COMMAND ${Q9_GZIP} -9 -n -c ${q9_debian}/changelog > ${q9_debian}/changelog.gz
    DEPENDS ${q9_debian}/changelog
    COMMENT "Debian changelog.gz")
  add_custom_target(q9changelog ALL DEPENDS ${q9_debian}/changelog.gz)
  install(FILES ${q9_debian}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  message(WARNING "gzip not found: the package's changelog is installed uncompressed")
  install(FILES ${q9_debian}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# q9cc is linked statically on purpose (compiler/CMakeLists.txt says why);
# lintian is told so, only when it is.
if(TARGET q9cc)
  get_target_property(q9cc_link_options q9cc LINK_OPTIONS)
  if(q9cc_link_options AND "-static" IN_LIST q9cc_link_options)
    install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
  endif()
endif()
include(CPack)
