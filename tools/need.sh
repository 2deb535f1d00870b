#!/bin/sh
# need.sh COMMAND_OR_FILE PACKAGE: installs a Debian package unless what it provides is there.
if command -v "$1" >/dev/null || [ -e "$1" ]; then
    exit 0
fi
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive exec apt-get install -y -qq --no-install-recommends "$2"
fi
echo "$1 is missing. On Debian: sudo apt-get install $2" >&2
exit 1
