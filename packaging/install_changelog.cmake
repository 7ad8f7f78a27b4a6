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
# A folder of its own for each place installed to: cpack's runs side by side
# each install into a staging folder of their own.
string(MD5 place "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(out ${CHANGELOG_OUT}/${place})
file(MAKE_DIRECTORY ${out})
file(WRITE ${out}/changelog "${changelog}")
execute_process(COMMAND gzip -9nf ${out}/changelog COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${CHANGELOG_DOCDIR}" TYPE FILE FILES ${out}/changelog.gz)
file(REMOVE_RECURSE ${out})
