# Run as the changelog is installed, by cmake --install and by cpack alike:
# the changelog signed by the package's maintainer (packaging/maintainer.sh,
# in the environment of the install), or by the developers where no one is
# given, and compressed as Debian keeps it, without a name or a time inside.
# Given: CHANGELOG_SOURCE (this folder), CHANGELOG_SOURCES (the sources'),
# CHANGELOG_OUT (a file to write) and CHANGELOG_DOCDIR.
execute_process(COMMAND sh ${CHANGELOG_SOURCE}/maintainer.sh ${CHANGELOG_SOURCES}
                OUTPUT_VARIABLE maintainer RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(failed)
  set(maintainer "The Daybreak developers")
endif()
file(READ ${CHANGELOG_SOURCE}/changelog changelog)
string(REPLACE "@MAINTAINER@" "${maintainer}" changelog "${changelog}")
file(MAKE_DIRECTORY ${CHANGELOG_OUT})
file(WRITE ${CHANGELOG_OUT}/changelog "${changelog}")
execute_process(COMMAND gzip -9nf ${CHANGELOG_OUT}/changelog COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${CHANGELOG_DOCDIR}" TYPE FILE FILES ${CHANGELOG_OUT}/changelog.gz)
