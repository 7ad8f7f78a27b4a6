# Run as the changelog is installed, by cmake --install and by cpack alike:
# the changelog signed by the package's maintainer (packaging/maintainer.sh,
# in the environment of the install), or by the developers where no one is
# given, and compressed as Debian keeps it, without a name or a time inside.
# Given: PACKAGING_DIR (this folder), TOP_SOURCE_DIR (the sources'),
# CHANGELOG_OUT (a folder to write in) and CHANGELOG_DOCDIR.
execute_process(COMMAND sh ${PACKAGING_DIR}/maintainer.sh ${TOP_SOURCE_DIR}
                OUTPUT_VARIABLE maintainer RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(failed)
  set(maintainer "The Daybreak developers")
endif()
file(READ ${PACKAGING_DIR}/changelog changelog)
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
