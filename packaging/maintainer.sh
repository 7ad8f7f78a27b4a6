#!/bin/sh
# Prints the package's maintainer, "Name <address>", found as dch finds its
# own: DEBFULLNAME (else NAME) with DEBEMAIL (else EMAIL, which may be
# "Name <address>" too), else git's user.name and user.email for the sources
# in folder $1. An address at a reserved or placeholder domain, at a host
# that is no domain, or root's, is nobody's to write to and is passed over,
# and so is a name that would break the field. With no maintainer left it
# says what to set, on standard error, and exits 1.
set -eu

# True when the name and the address make a maintainer lintian takes.
usable() {
  [ -n "$1" ] && [ "$1" != root ] && [ -n "$2" ] || return 1
  [ "$(printf '%s%s' "$1" "$2" | LC_ALL=C tr -d '[:cntrl:]<>"')" = "$1$2" ] || return 1
  printf '%s\n' "$2" | grep -Eqx '[A-Za-z0-9._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z0-9-]+' || return 1
  case "$(printf '%s' ".$2" | tr 'A-Z' 'a-z')" in
    .root@* | *.example | *.invalid | *.test | *.localhost | *.local | *@example.com | *@example.org | *@example.net | \
      *.example.com | *.example.org | *.example.net) return 1 ;;
  esac
}

# From the environment: the address alone, or "Name <address>".
name=${DEBFULLNAME:-${NAME:-}}
address=${DEBEMAIL:-${EMAIL:-}}
case "$address" in
  *"<"*">")
    [ -n "$name" ] || name=$(printf '%s' "${address%%<*}" | sed 's/[[:space:]]*$//')
    address=${address##*<}
    address=${address%>} ;;
esac
if usable "$name" "$address"; then
  printf '%s <%s>\n' "$name" "$address"
  exit 0
fi

name=$(git -C "${1:-.}" config user.name 2>/dev/null || true)
address=$(git -C "${1:-.}" config user.email 2>/dev/null || true)
if usable "$name" "$address"; then
  printf '%s <%s>\n' "$name" "$address"
  exit 0
fi

echo "The package needs a maintainer: set DEBFULLNAME and DEBEMAIL (as for dch), or git's user.name and user.email, to a name and an address at a real domain" >&2
exit 1
