# The AppStream id, the desktop entry and the metainfo files, from the
# templates beside this file, the changelog and what a packager gives:
# included by the configure, or run as cmake -P with the variables given
# (-DPACKAGING_OUT=DIR -DPROJECT_VERSION=V and any of INTRO_ID_DOMAIN,
# INTRO_HOMEPAGE, INTRO_BUG_TRACKER, INTRO_SCREENSHOT). Sets APP_ID and
# ID_DOMAIN.
cmake_policy(VERSION 3.20)
set(here ${CMAKE_CURRENT_LIST_DIR})
if(NOT DEFINED INTRO_ID_DOMAIN)
  set(INTRO_ID_DOMAIN org.daybreak_intro)
endif()

# No placeholder's domain ever ships: example.com, .org and .net, and the
# top-level names kept for tests and examples.
set(PLACEHOLDER_DOMAIN "(^|\\.)(example|invalid|test|localhost|local)$|(^|\\.)example\\.(com|org|net)$")
string(REPLACE "." ";" id_host "${INTRO_ID_DOMAIN}")
list(REVERSE id_host)
list(JOIN id_host "." id_host)
if(NOT INTRO_ID_DOMAIN MATCHES "^[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+$" OR id_host MATCHES "${PLACEHOLDER_DOMAIN}")
  message(FATAL_ERROR "INTRO_ID_DOMAIN: \"${INTRO_ID_DOMAIN}\" is no domain of a packager's, in reverse order "
                      "and in lower case (io.github.NAME for NAME.github.io)")
endif()
set(APP_ID ${INTRO_ID_DOMAIN}.daybreak)
set(ID_DOMAIN ${INTRO_ID_DOMAIN})

# The addresses go into XML and into the package's control file: https, one
# word, and & written as XML writes it.
set(URLS)
foreach(url "INTRO_HOMEPAGE;homepage" "INTRO_BUG_TRACKER;bugtracker" "INTRO_SCREENSHOT;screenshot")
  list(GET url 0 variable)
  list(GET url 1 type)
  set(address "${${variable}}")
  if(address STREQUAL "")
    continue()
  endif()
  if(NOT address MATCHES "^https://([A-Za-z0-9.-]+)(:[0-9]+)?(/[^][ \t\r\n\"'<>\\\\]*)?$")
    message(FATAL_ERROR "${variable}: \"${address}\" is not an https:// address")
  endif()
  string(TOLOWER "${CMAKE_MATCH_1}" host)
  if(host MATCHES "${PLACEHOLDER_DOMAIN}")
    message(FATAL_ERROR "${variable}: ${host} is a placeholder's domain; give the real address or none")
  endif()
  string(REPLACE "&" "&amp;" xml "${address}")
  if(NOT type STREQUAL screenshot)
    string(APPEND URLS "  <url type=\"${type}\">${xml}</url>\n")
  else()
    string(CONCAT SCREENSHOTS "  <screenshots>\n    <screenshot type=\"default\">\n"
                  "      <caption>Sixteen frames of the show, from the opening to the end</caption>\n"
                  "      <image>${xml}</image>\n    </screenshot>\n  </screenshots>\n")
  endif()
endforeach()

# The releases, from the changelog: each entry's version, the date of its
# closing line and its items.
file(READ ${here}/changelog changelog)
string(REPLACE ";" "@SEMICOLON@" changelog "${changelog}")
string(REPLACE "\n" ";" changelog "${changelog}")
set(RELEASES)
set(items)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS changelog)
  if(line MATCHES "^daybreak \\(([^)]+)\\)")
    set(version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  \\* (.*)")
    list(APPEND items "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    (.*)" AND items)
    list(POP_BACK items item)
    list(APPEND items "${item} ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${month}" digits)
    if(digits EQUAL 1)
      set(month 0${month})
    endif()
    string(APPEND RELEASES "    <release version=\"${version}\" date=\"${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1}\">\n"
                           "      <description>\n        <ul>\n")
    foreach(item IN LISTS items)
      string(REPLACE "&" "&amp;" item "${item}")
      string(REPLACE "<" "&lt;" item "${item}")
      string(REPLACE ">" "&gt;" item "${item}")
      string(APPEND RELEASES "          <li>${item}</li>\n")
    endforeach()
    string(APPEND RELEASES "        </ul>\n      </description>\n    </release>\n")
    set(items)
  endif()
endforeach()
string(REPLACE "@SEMICOLON@" ";" RELEASES "${RELEASES}")
if(NOT RELEASES MATCHES "^    <release version=\"${PROJECT_VERSION}\" ")
  message(FATAL_ERROR "packaging/changelog: its newest entry is not for version ${PROJECT_VERSION}")
endif()

configure_file(${here}/daybreak.desktop.in ${PACKAGING_OUT}/${APP_ID}.desktop @ONLY)
configure_file(${here}/daybreak.metainfo.xml.in ${PACKAGING_OUT}/${APP_ID}.metainfo.xml @ONLY)
configure_file(${here}/modplay.metainfo.xml.in ${PACKAGING_OUT}/${ID_DOMAIN}.modplay.metainfo.xml @ONLY)
